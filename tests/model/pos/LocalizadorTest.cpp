/*
 * Checks table locators on the company database and in memory. GetSiguienteCodigo is asked for the
 * next free code of a type, from the stored rows and, when a room is given, also from the locators
 * that room holds. Insert, Update, Select, Delete and Exists are run on single rows to see what is
 * stored and read back, including font style, visibility and room, and which over-long texts are
 * refused. The last test needs no database and looks at the defaults and at Clear.
 */
#include "model/pos/Localizador.h"

#include <gtest/gtest.h>

#include <string>

#include "model/core/ConjuntoDocsVenta.h"
#include "model/pos/Salon.h"
#include "tests/model/CompanyDbFixture.h"

namespace {

class LocalizadorDbTest : public company_db_fixture::CompanyDbFixture {
protected:
  // The type defaults to MESA, whose codes start with M.
  void Guardar(const std::string& codigo, const std::string& tipo = "MESA") {
    TLocalizador l;
    l.SetLocalizador(codigo);
    l.SetTipo(tipo);
    ASSERT_EQ(l.Insert(sql_), 1);
  }
  // Without a room only the stored codes are looked at.
  std::string Siguiente(const char* tipo, TSalon* salon = nullptr) {
    TLocalizador l;
    l.SetTipo(tipo);
    l.SetSalon(salon);
    return l.GetSiguienteCodigo(query_).AsString();
  }
};

TEST_F(LocalizadorDbTest, TheNextCodeIsTheFirstGapOfItsType) {
  // MESA codes start with M and BARRA codes with B; another type, or an empty one, gets no code.
  EXPECT_EQ(Siguiente("MESA"), "M01");
  EXPECT_EQ(Siguiente("BARRA"), "B01");
  EXPECT_EQ(Siguiente("TERRAZA"), "");
  EXPECT_EQ(Siguiente(""), "");

  // M03 is the first missing number; MXY is not a number and does not count.
  for (const char* codigo : {"M01", "M02", "M04", "MXY", "B01"}) Guardar(codigo);
  EXPECT_EQ(Siguiente("MESA"), "M03");
  EXPECT_EQ(Siguiente("BARRA"), "B02");

  // A code the room already holds is passed over as well.
  TLocalizador enSala;
  enSala.SetLocalizador("M03");
  TSalon salon;
  // M03 is held by the room in memory and M04 is stored, so M05 is next.
  salon.localizadores.push_back(&enSala);
  EXPECT_EQ(Siguiente("MESA", &salon), "M05");
}

TEST_F(LocalizadorDbTest, AfterB99TheNextBarCodeIsB100) {
  // B02 to B99 are stored with two digits, leaving only B01 free.
  for (int i = 2; i <= 99; ++i) {
    const std::string n = std::to_string(i);
    Run("INSERT INTO LOCALIZADOR (LOCALIZADOR_, TIPO) VALUES ('B" + std::string(i < 10 ? "0" : "") +
        n + "', 'BARRA')");
  }
  EXPECT_EQ(Siguiente("BARRA"), "B01");
  Guardar("B01", "BARRA");
  // With B01 to B99 all taken, the number grows to three digits.
  EXPECT_EQ(Siguiente("BARRA"), "B100");
}

TEST_F(LocalizadorDbTest, ALowerCaseCodeIsStoredInCapitalsAndTheObjectFollowsTheRow) {
  TLocalizador l;
  l.SetLocalizador("m05");
  l.SetTipo("MESA");
  l.SetDescLoc("Ventana");
  l.SetNComensales(4);
  EXPECT_EQ(l.Insert(sql_), 1);
  // Insert also puts the capitalised code back into the object.
  EXPECT_EQ(l.GetLocalizador(), "M05");
  EXPECT_FALSE(l.GetNuevo());
  // Insert leaves the object neither new nor loaded; only Select sets GetCargado.
  EXPECT_FALSE(l.GetCargado());
  EXPECT_TRUE(l.Exists(query_));

  l.SetDescLoc("Terraza");
  l.SetLeft(10);
  l.SetAngle(90);
  EXPECT_EQ(l.Update(sql_), 1);
  EXPECT_EQ(l.Select(query_), 1);
  // Once there is a description, GetNombre gives it.
  EXPECT_EQ(l.GetNombre(), "Terraza");
  TLocalizador leido;
  leido.SetLocalizador("M05");
  EXPECT_EQ(leido.Select(query_), 1);
  EXPECT_EQ(leido.GetNombre(), "Terraza");
  EXPECT_EQ(leido.GetLeft(), 10);
  EXPECT_EQ(leido.GetAngle(), 90);
  EXPECT_EQ(leido.GetNComensales(), 4);
  // A tariff never set is stored as "1".
  EXPECT_EQ(leido.GetTarifa(), "1");
  EXPECT_TRUE(leido.GetCargado());
  // No room was given, so SALON is stored as NULL.
  EXPECT_EQ(Count("LOCALIZADOR", "SALON IS NULL"), 1);

  EXPECT_EQ(l.Delete(sql_), 1);
  EXPECT_FALSE(l.Exists(query_));
}

TEST_F(LocalizadorDbTest, FontStylesAndVisibilityReadBackAsStored) {
  struct Caso {
    const char* codigo;
    uint8_t estilo;
    bool visible;
  };
  const Caso casos[] = {
      {"M01", TFuenteBoton::fsBold | TFuenteBoton::fsItalic, true},
      {"M02", TFuenteBoton::fsItalic, false},
      {"M03", TFuenteBoton::fsUnderline | TFuenteBoton::fsStrikeOut, true},
      {"M04", 0, true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.codigo);
    TLocalizador l;
    l.SetLocalizador(caso.codigo);
    // Colour and size are passed through unchanged and compared whole with the font read back.
    l.GetFuente() = {"Arial", -16777208, 12, caso.estilo};
    l.SetVisible(caso.visible);
    ASSERT_EQ(l.Insert(sql_), 1);
    TLocalizador leido;
    leido.SetLocalizador(caso.codigo);
    ASSERT_EQ(leido.Select(query_), 1);
    EXPECT_EQ(leido.GetFuente(), l.GetFuente());
    EXPECT_EQ(leido.GetVisible(), caso.visible);
  }
  // Italic alone is stored as 2, and a style of 0 as NULL.
  EXPECT_EQ(
      Row("SELECT FONT_STYLE FROM LOCALIZADOR WHERE LOCALIZADOR_ = 'M02'")["FONT_STYLE"].AsInt64(),
      2);
  EXPECT_TRUE(
      Row("SELECT FONT_STYLE FROM LOCALIZADOR WHERE LOCALIZADOR_ = 'M04'")["FONT_STYLE"].IsNull());

  // Any value but 0 is visible; only the low byte of the style counts.
  Run("UPDATE LOCALIZADOR SET LOCVISIBLE = 7, FONT_STYLE = 257 WHERE LOCALIZADOR_ = 'M02'");
  TLocalizador leido;
  leido.SetLocalizador("M02");
  ASSERT_EQ(leido.Select(query_), 1);
  EXPECT_TRUE(leido.GetVisible());
  // 257 has a low byte of 1, which reads back as bold.
  EXPECT_EQ(leido.GetFuente().estilo, TFuenteBoton::fsBold);
}

TEST_F(LocalizadorDbTest, TheRoomIsWrittenAndReadOnlyThroughAGivenRoom) {
  Run("INSERT INTO SALON (SALON_, NOMBRE, CODIMAGEN_) VALUES (3, 'Comedor', 8)");
  Run("INSERT INTO IMAGENES_SALON (CODIMAGEN_) VALUES (5)");
  // The room's code, name and image: 3, "Comedor" and 8.
  TSalon comedor{3, "Comedor", 8, {}};
  TLocalizador l;
  l.SetLocalizador("M01");
  l.SetCodImagen(5);
  l.SetSalon(&comedor);
  ASSERT_EQ(l.Insert(sql_), 1);
  EXPECT_EQ(Count("LOCALIZADOR", "SALON = 3"), 1);

  TSalon leidoSalon;
  TLocalizador leido;
  leido.SetLocalizador("M01");
  leido.SetSalon(&leidoSalon);
  ASSERT_EQ(leido.Select(query_), 1);
  EXPECT_EQ(leido.GetCodImagen(), 5);
  // The secondary name is the image code as text.
  EXPECT_EQ(leido.GetNombreSecundario(), "5");
  // Reading through a room fills that room from its SALON row.
  EXPECT_EQ(leidoSalon.salon, 3);
  EXPECT_EQ(leidoSalon.nombre, "Comedor");
  EXPECT_EQ(leidoSalon.codImagen, 8);

  // A room without a code above 0 is no room for the update.
  TSalon sinCodigo;
  l.SetSalon(&sinCodigo);
  ASSERT_EQ(l.Update(sql_), 1);
  EXPECT_EQ(Count("LOCALIZADOR", "SALON IS NULL"), 1);

  // A row without IMAGENLOC still loads; without a room no room column is read.
  TLocalizador parcial;
  query_.SetSQL(
      "SELECT LOCALIZADOR_, TIPO, DESCLOC, TARIFA, NCOMENSALES, PIXELS_LEFT, PIXELS_TOP, "
      "PIXELS_WIDTH, PIXELS_HEIGHT, FONT_NAME, FONT_COLOR, FONT_SIZE, FONT_STYLE, LOCVISIBLE, "
      "LOCANGLE FROM LOCALIZADOR");
  query_.Open();
  EXPECT_NO_THROW(parcial.SetDatos(query_));
  EXPECT_EQ(parcial.GetLocalizador(), "M01");
  TSalon otro;
  parcial.SetSalon(&otro);
  // With a room set, SetDatos also reads room columns, which this query lacks, so it throws.
  EXPECT_ANY_THROW(parcial.SetDatos(query_));
  query_.Close();
}

TEST_F(LocalizadorDbTest, TooLongTextsAreRefusedNamingTheFieldAndLookupsFindNothing) {
  struct Caso {
    const char* codigo;
    std::string descripcion;
    const char* campo;
  };
  const Caso casos[] = {
      {"M100", "", "LOCALIZADOR_"},
      {"M01", std::string(51, 'd'), "DESCLOC"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.campo);
    TLocalizador l;
    l.SetLocalizador(caso.codigo);
    l.SetDescLoc(caso.descripcion);
    try {
      l.Insert(sql_);
      ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(caso.campo), std::string::npos) << e.what();
    }
  }
  // Neither refused row was written.
  EXPECT_EQ(Count("LOCALIZADOR", "1=1"), 0);
  TLocalizador largo;
  largo.SetLocalizador("M100");
  // Lookups with the over-long code give false or 0 instead of throwing.
  EXPECT_FALSE(largo.Exists(query_));
  EXPECT_EQ(largo.Select(query_), 0);
  EXPECT_EQ(largo.Update(sql_), 0);
}

TEST(LocalizadorTest, ClearKeepsCodeAndTypeAndTheNameFallsBackToTheCode) {
  TLocalizador l;
  // A new locator has tariff "1" and is visible.
  EXPECT_EQ(l.GetTarifa(), "1");
  EXPECT_TRUE(l.GetVisible());
  l.SetLocalizador("B07");
  l.SetTipo("BARRA");
  // Without a description the name is the code.
  EXPECT_EQ(l.GetNombre(), "B07");
  l.SetDescLoc("Barra 7");
  EXPECT_EQ(l.GetNombre(), "Barra 7");
  l.SetTarifa("2");
  l.SetVisible(false);
  l.SetCodImagen(4);
  l.GetFuente().estilo = TFuenteBoton::fsBold;
  TSalon salon;
  l.SetSalon(&salon);
  l.SetNuevo(false);
  // Clear keeps code and type but resets description, tariff, visibility, image, font and room,
  // and flags the locator new.
  l.Clear();
  EXPECT_EQ(l.GetLocalizador(), "B07");
  EXPECT_EQ(l.GetTipo(), "BARRA");
  EXPECT_EQ(l.GetNombre(), "B07");
  EXPECT_EQ(l.GetTarifa(), "1");
  EXPECT_TRUE(l.GetVisible());
  EXPECT_EQ(l.GetCodImagen(), 0);
  EXPECT_EQ(l.GetFuente(), TFuenteBoton::PorDefecto());
  EXPECT_EQ(l.GetSalon(), nullptr);
  EXPECT_TRUE(l.GetNuevo());
}

}  // namespace

/*
 * Tests TTipoVenta as a plain value and against a company database. The equality cases show codes
 * compared exactly as written, while descriptions match once outer blanks and control characters
 * are trimmed but still differ by case. Assignment copies only code and description, and Clear
 * resets the flags and the object's title, object code and code width. The database cases use the
 * fixture's sql_, query_ and Count: Insert upper-cases the code, Update and Select set the loaded
 * flag, and texts that are too long are refused before any row is written.
 */
#include "model/pos/TipoVenta.h"

#include <gtest/gtest.h>

#include "tests/model/CompanyDbFixture.h"

namespace {

// Builds an unsaved sales type with only code and description set, so the equality cases differ in
// nothing else.
TTipoVenta Tipo(const char* codigo, const char* descripcion) {
  TTipoVenta tipo;
  tipo.SetTipoVenta(codigo);
  tipo.SetDescripcion(descripcion);
  return tipo;
}

TEST(TipoVentaTest, EqualityComparesCodesAsTheyAreAndDescriptionsTrimmed) {
  struct Caso {
    const char* nombre;
    const char* codigoA;
    const char* descA;
    const char* codigoB;
    const char* descB;
    bool iguales;
  };
  const Caso casos[] = {
      {"same code and description", "TV1", "Barra", "TV1", "Barra", true},
      {"description differs in case", "TV1", "Barra", "TV1", "BARRA", false},
      {"description with trailing spaces", "TV1", "Barra", "TV1", "Barra  ", true},
      {"description with outer blanks and control characters", "TV1", "Barra", "TV1",
       " \tBarra\r\n", true},
      {"code with a trailing space", "TV1", "Barra", "TV1 ", "Barra", false},
      {"code differs in case", "TV1", "Barra", "tv1", "Barra", false},
      {"both empty", "", "", "", "", true},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    const TTipoVenta a = Tipo(caso.codigoA, caso.descA);
    const TTipoVenta b = Tipo(caso.codigoB, caso.descB);
    // Each case checks ==, != and the reversed order, so a comparison that was not symmetric would
    // fail even where a == b alone passes.
    EXPECT_EQ(a == b, caso.iguales);
    EXPECT_EQ(a != b, !caso.iguales);
    EXPECT_EQ(b == a, caso.iguales);
  }
}

TEST(TipoVentaTest, CopyTakesCodeAndDescriptionAndLeavesTheFlags) {
  TTipoVenta origen;
  origen.SetTipoVenta("TV1");
  origen.SetDescripcion("Barra");
  origen.SetModificado(true);
  TTipoVenta destino;
  destino.SetNuevo(false);
  destino.SetCargado(true);
  // Assignment copies values only: destino keeps nuevo false and cargado true from before, and
  // modificado stays false although origen's was true.
  destino = origen;
  EXPECT_EQ(destino.GetTipoVenta(), "TV1");
  EXPECT_EQ(destino.GetDescripcion(), "Barra");
  EXPECT_FALSE(destino.GetNuevo());
  EXPECT_FALSE(destino.GetModificado());
  EXPECT_TRUE(destino.GetCargado());

  // Clear empties the code and returns the object to new and not loaded; the title, object code
  // and width of 8 are what it reports afterwards.
  destino.Clear();
  EXPECT_EQ(destino.GetTipoVenta(), "");
  EXPECT_TRUE(destino.GetNuevo());
  EXPECT_FALSE(destino.GetCargado());
  EXPECT_EQ(destino.GetTitulo(), "Tipo venta");
  EXPECT_EQ(destino.GetCodigoObjeto(), "TIPVEN");
  EXPECT_EQ(destino.GetLongitudCodigo(), 8);
}

class TipoVentaDbTest : public company_db_fixture::CompanyDbFixture {};

TEST_F(TipoVentaDbTest, ALowerCaseCodeIsStoredUpperCaseAndTheObjectFollowsTheRow) {
  TTipoVenta tipo = Tipo("tv1", "Barra");
  // Insert stores "tv1" as "TV1" and changes the object's own code to match; cargado stays false,
  // and only Update and Select set it here.
  EXPECT_EQ(tipo.Insert(sql_), 1);
  EXPECT_EQ(tipo.GetTipoVenta(), "TV1");
  EXPECT_FALSE(tipo.GetNuevo());
  EXPECT_FALSE(tipo.GetCargado());

  tipo.SetDescripcion("Terraza");
  EXPECT_EQ(tipo.Update(sql_), 1);
  EXPECT_TRUE(tipo.GetCargado());

  TTipoVenta leido;
  leido.SetTipoVenta("TV1");
  EXPECT_EQ(leido.Select(query_), 1);
  EXPECT_EQ(leido.GetDescripcion(), "Terraza");
  EXPECT_TRUE(leido.GetCargado());
  EXPECT_FALSE(leido.GetNuevo());
  // Equal although leido came from Select and tipo from Insert and Update, because the flags take
  // no part in the comparison.
  EXPECT_TRUE(leido == tipo);

  EXPECT_EQ(tipo.Delete(sql_), 1);
  EXPECT_EQ(Count("TIPOVENTA", "1=1"), 0);
}

TEST_F(TipoVentaDbTest, AMissingCodeIsNeitherLoadedNorUpdatedIntoARow) {
  // NOHAY has no row, and MUYLARGO9 is nine characters against a width of 8, so it cannot match
  // one; neither lookup throws.
  for (const char* codigo : {"NOHAY", "MUYLARGO9"}) {
    SCOPED_TRACE(codigo);
    TTipoVenta tipo = Tipo(codigo, "Nada");
    tipo.SetModificado(true);
    EXPECT_EQ(tipo.Select(query_), 0);
    EXPECT_EQ(tipo.GetDescripcion(), "Nada");
    EXPECT_TRUE(tipo.GetNuevo());
    EXPECT_TRUE(tipo.GetModificado());
    EXPECT_FALSE(tipo.GetCargado());
    // Updating a missing code reports 0 rows and creates none, as the Count below shows.
    EXPECT_EQ(tipo.Update(sql_), 0);
    EXPECT_EQ(Count("TIPOVENTA", "1=1"), 0);
  }
}

TEST_F(TipoVentaDbTest, ALongerTextIsRefusedNamingTheFieldAndWritesNothing) {
  TTipoVenta largo = Tipo("MUYLARGO9", "Barra");
  try {
    largo.Insert(sql_);
    FAIL() << "no error";
  } catch (const std::exception& e) {
    // The error text must name the column TIPOVENTA_.
    EXPECT_NE(std::string(e.what()).find("TIPOVENTA_"), std::string::npos) << e.what();
  }
  // A 51-character description is refused as well; the Count shows that neither failed insert left
  // a row.
  TTipoVenta descLarga = Tipo("TV2", std::string(51, 'x').c_str());
  EXPECT_ANY_THROW(descLarga.Insert(sql_));
  EXPECT_EQ(Count("TIPOVENTA", "1=1"), 0);
}

}  // namespace

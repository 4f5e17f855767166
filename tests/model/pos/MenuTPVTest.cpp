/*
 * Checks menu kits: a menu holds groups, each group a list of dishes held as articles, plus the
 * article that stands for the whole menu. The first tests need no database and look at the default
 * menu article, at Clear and at CalculaCoste, which adds up each group's mean dish cost. The
 * others read header rows with SetDatos and SetDatosCabecera and, through the article fixture,
 * load a menu from MENU and ARTMENU rows laid out by hand, store it back with Update, create it
 * with Insert and remove it with Delete, checking both those rows and the menu article in
 * ARTICULO.
 */
#include "model/pos/MenuTPV.h"

#include <gtest/gtest.h>

#include "model/articles/Articulo.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/Desglose.h"
#include "model/articles/Familia.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/articles/SubFamilia.h"
#include "tests/model/ArticuloFixture.h"
#include "tests/model/CompanyDbFixture.h"

namespace {

// The defaults a menu article carries: no code, family MEN, subfamily MENU, VAT 10 on sale and
// purchase, unit U; Insert stores the same values.
void ExpectArticuloDeMenu(const TMenuTPV& menu) {
  const TArticulo& articulo = menu.GetArticuloKit();
  EXPECT_EQ(articulo.GetArticulo(), "");
  EXPECT_EQ(articulo.GetFamilia()->GetFamilia(), "MEN");
  EXPECT_EQ(articulo.GetSubFamilia()->GetSubFamilia(), "MENU");
  EXPECT_EQ(articulo.GetIva()->GetCodigoIva(), 10);
  EXPECT_EQ(articulo.GetIvaCompra().GetCodigoIva(), 10);
  EXPECT_EQ(articulo.GetMagnitud()->GetMagnitud(), "U");
}

TEST(MenuTPVTest, ANewOrClearedMenuHasTheMenuArticleAndNoGroups) {
  TMenuTPV menu;
  EXPECT_EQ(menu.GetNPlatos(), 0);
  EXPECT_EQ(menu.GetGruposCount(), 0);
  ExpectArticuloDeMenu(menu);

  menu.SetCodigoKit("M1");
  menu.SetNPlatos(3);
  // A group with one dish and a changed family give Clear something to reset.
  menu.AddGrupo()->NewArticulo();
  menu.GetArticuloKit().GetFamilia()->SetFamilia("BEB");
  menu.Clear();
  EXPECT_EQ(menu.GetCodigoKit(), "");
  EXPECT_EQ(menu.GetNPlatos(), 0);
  EXPECT_EQ(menu.GetGruposCount(), 0);
  ExpectArticuloDeMenu(menu);
  EXPECT_TRUE(menu.GetNuevo());
}

class MenuTPVDbTest : public company_db_fixture::CompanyDbFixture {};

TEST_F(MenuTPVDbTest, SetDatosReadsTheAliasesBeforeThePlainColumns) {
  struct Caso {
    const char* nombre;
    const char* sql;
  };
  // RDB$DATABASE has one row, so each query yields one header; in the first, the M-prefixed
  // aliases must win over MENU_, NOMBRE and NPLATOS holding other values.
  const Caso casos[] = {
      {"aliases",
       "SELECT 'M1' AS MMENU_, 'Menu' AS MNOMBRE, 2 AS MNPLATOS, 'X' AS MENU_, "
       "'Y' AS NOMBRE, 9 AS NPLATOS FROM RDB$DATABASE"},
      {"plain", "SELECT 'M1' AS MENU_, 'Menu' AS NOMBRE, 2 AS NPLATOS FROM RDB$DATABASE"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    TMenuTPV menu;
    query_.SetSQL(caso.sql);
    query_.Open();
    menu.SetDatos(query_);
    EXPECT_EQ(menu.GetCodigoKit(), "M1");
    EXPECT_EQ(menu.GetNombre(), "Menu");
    // SetDatos also gives the menu article the menu's code.
    EXPECT_EQ(menu.GetArticuloKit().GetArticulo(), "M1");
    EXPECT_EQ(menu.GetNPlatos(), 2);
    EXPECT_FALSE(menu.GetNuevo());
  }
}

TEST_F(MenuTPVDbTest, SetDatosCabeceraLeavesTheMenuArticleAlone) {
  TMenuTPV menu;
  query_.SetSQL("SELECT 'M2' AS MENU_, 'Menu dos' AS NOMBRE, 4 AS NPLATOS FROM RDB$DATABASE");
  query_.Open();
  menu.SetDatosCabecera(query_);
  EXPECT_EQ(menu.GetCodigoKit(), "M2");
  EXPECT_EQ(menu.GetNombre(), "Menu dos");
  EXPECT_EQ(menu.GetNPlatos(), 4);
  // Unlike with SetDatos, the article is left with no code and no name.
  EXPECT_EQ(menu.GetArticuloKit().GetArticulo(), "");
  EXPECT_EQ(menu.GetArticuloKit().GetNombre(), "");
  EXPECT_TRUE(menu.GetCargado());
  EXPECT_FALSE(menu.GetNuevo());
}

// A group of the menu with dishes of the given costs (factor 1 each).
void Grupo(TMenuTPV& menu, const std::string& descripcion, std::initializer_list<double> costes) {
  // Dish codes are the description plus an index, such as A0 and A1.
  TGrupo* grupo = menu.AddGrupo();
  grupo->SetDescripcion(descripcion);
  int n = 0;
  for (double coste : costes) {
    TArticulo* plato = grupo->NewArticulo();
    plato->SetArticulo(descripcion + std::to_string(n++));
    plato->SetPrecioCoste(coste);
    plato->SetFactor(1);
  }
}

// Worked: group A's dishes cost 2 and 4, a mean of 3, and group B's cost 3, so 6 in all; the empty
// group V adds nothing and the order of the groups does not matter.
TEST(MenuTPVTest, TheCostIsTheSumOfTheGroupsMeanDishCostWhateverTheirOrder) {
  for (bool alReves : {false, true}) {
    SCOPED_TRACE(alReves);
    TMenuTPV menu;
    if (alReves) {
      Grupo(menu, "B", {3});
      Grupo(menu, "V", {});
      Grupo(menu, "A", {2, 4});
    } else {
      Grupo(menu, "A", {2, 4});
      Grupo(menu, "B", {3});
    }
    EXPECT_DOUBLE_EQ(menu.CalculaCoste(), 6);
    // CalculaCoste also stores the cost as the menu article's cost price.
    EXPECT_DOUBLE_EQ(menu.GetArticuloKit().GetPrecioCoste(), 6);
  }
  TMenuTPV conFactor;
  Grupo(conFactor, "A", {2});
  conFactor.GetGrupo(0)->GetArticulo(0)->SetFactor(2.5);
  // A dish's cost is multiplied by its factor: 2 × 2.5 = 5.
  EXPECT_DOUBLE_EQ(conFactor.CalculaCoste(), 5);
}

class MenuTPVGuardarTest : public articulo_fixture::ArticuloFixture {
protected:
  void Plato(const char* menu, int ordGrupo, const char* articulo, int gordart,
             const char* extra = "") {
    // Every dish row gets INCPRECIO 0.5, MINPLATOS 1, MAXPLATOS 2 and MORDART 3; extra is spliced
    // in as the DESGLOSE_ value, NULL when empty.
    Run(std::string("INSERT INTO ARTMENU (MENU_, ORDGRUPO, ARTICULO_, CANTIDAD, DESCRIPCION, "
                    "INCPRECIO, MINPLATOS, MAXPLATOS, MORDART, GORDART, DESGLOSE_) VALUES ('") +
        menu + "', " + std::to_string(ordGrupo) + ", '" + articulo + "', 1, 'Grupo " +
        std::to_string(ordGrupo) + "', 0.5, 1, 2, 3, " + std::to_string(gordart) + ", " +
        (*extra ? extra : "NULL") + ")");
  }
  void Menu(const char* codigo) {
    // A header with two dishes, named "Menu" followed by the code.
    Run(std::string("INSERT INTO MENU (MENU_, NOMBRE, NPLATOS) VALUES ('") + codigo + "', 'Menu " +
        codigo + "', 2)");
  }
};

TEST_F(MenuTPVGuardarTest, AnUpdateRenumbersGroupsAndDishesByPositionAndStoresTheCost) {
  GuardarArticulo("SOPA", "Sopa", 2);
  GuardarArticulo("ENSALADA", "Ensalada", 4);
  GuardarArticulo("CARNE", "Carne", 3);
  GuardarArticulo("FLAN", "Flan", 1);
  Run("UPDATE ARTICULO SET FECHABAJA = '2025-01-01' WHERE ARTICULO_ = 'FLAN'");
  GuardarArticulo("DIA");
  Menu("DIA");
  // Group numbers 1, 1, 5 and 9 leave gaps; within group 1, SOPA's GORDART of 4 comes before
  // ENSALADA's 7.
  Plato("DIA", 1, "SOPA", 4);
  Plato("DIA", 1, "ENSALADA", 7);
  Plato("DIA", 5, "CARNE", 2);
  Plato("DIA", 9, "FLAN", 0);

  TMenuTPV menu;
  menu.SetCodigoKit("DIA");
  EXPECT_GT(menu.Select(query_), 0);
  ASSERT_EQ(menu.GetGruposCount(), 3);
  EXPECT_EQ(menu.GetNombre(), "Menu DIA");
  EXPECT_EQ(menu.GetNPlatos(), 2);
  // Loading keeps the stored group number 5; only storing renumbers.
  EXPECT_EQ(menu.GetGrupo(1)->GetOrdGrupo(), 5);
  const TGrupo& primero = *menu.GetGrupo(0);
  ASSERT_EQ(primero.GetArticulosCount(), 2);
  EXPECT_EQ(primero.GetDescripcion(), "Grupo 1");
  EXPECT_EQ(primero.GetMaxPlatos(), 2);
  EXPECT_EQ(primero.GetArticulo(1)->GetNombre(), "Ensalada");
  EXPECT_DOUBLE_EQ(primero.GetArticulo(1)->GetIncPrecio(), 0.5);
  // GetOrdArt is the MORDART value of 3, not the GORDART of 7.
  EXPECT_EQ(primero.GetArticulo(1)->GetOrdArt(), 3);
  // Each dish points back to the group that holds it.
  EXPECT_EQ(primero.GetArticulo(1)->GetGrupoMenu(), &primero);
  // A retired dish loads with its retirement date and is written back.
  EXPECT_GT(menu.GetGrupo(2)->GetArticulo(0)->GetFechaBaja(), 0);

  // The dish's factor is stored as its quantity and weighs its cost.
  menu.GetGrupo(0)->GetArticulo(0)->SetFactor(0.1);
  EXPECT_EQ(menu.Update(sql_), 1);
  EXPECT_TRUE(menu.GetCargado());
  const auto filas = Rows(
      "SELECT ORDGRUPO, GORDART, ARTICULO_, CANTIDAD FROM ARTMENU WHERE MENU_ = 'DIA' "
      "ORDER BY ORDGRUPO, GORDART");
  // Positions replace the stored numbers: groups 0 to 2, and dishes 0 and 1 in the first group.
  ASSERT_EQ(filas.size(), 4u);
  const char* esperados[][3] = {
      {"0", "0", "SOPA"}, {"0", "1", "ENSALADA"}, {"1", "0", "CARNE"}, {"2", "0", "FLAN"}};
  for (size_t i = 0; i < filas.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(filas[i].at("ORDGRUPO").AsString(), esperados[i][0]);
    EXPECT_EQ(filas[i].at("GORDART").AsString(), esperados[i][1]);
    EXPECT_EQ(filas[i].at("ARTICULO_").AsString(), esperados[i][2]);
  }
  EXPECT_EQ(filas[0].at("CANTIDAD").AsDouble(), 0.1);  // bound as a double
  // (2 × 0.1 + 4) / 2 + 3 + 1
  EXPECT_DOUBLE_EQ(
      Row("SELECT PRECIOCOSTE FROM ARTICULO WHERE ARTICULO_ = 'DIA'")["PRECIOCOSTE"].AsDouble(),
      6.1);
}

TEST_F(MenuTPVGuardarTest, InsertCreatesAMissingMenuArticleAndDeleteLeavesIt) {
  GuardarArticulo("SOPA", "Sopa", 2);
  TMenuTPV menu;
  menu.SetCodigoKit("NUEVO");
  menu.SetNombre("Menu nuevo");
  menu.SetPrecio(12.5);
  TGrupo* grupo = menu.AddGrupo();
  grupo->SetDescripcion("Primeros");
  grupo->SetOrdGrupo(7);
  TArticulo* plato = grupo->NewArticulo();
  plato->SetArticulo("SOPA");
  plato->SetFactor(1);
  EXPECT_EQ(menu.Insert(sql_), 1);
  EXPECT_FALSE(menu.GetNuevo());
  EXPECT_FALSE(menu.GetCargado());
  // The group number 7 is replaced by its position, 0, on insert as well.
  EXPECT_EQ(grupo->GetOrdGrupo(), 0);
  company_db_fixture::Fila articulo = Row(
      "SELECT NOMBRE, FAMILIA_, SUBFAMILIA_, IVA_, IVACOMPRA_, MAGNITUD_, TARIFA1 FROM ARTICULO "
      "WHERE ARTICULO_ = 'NUEVO'");
  ASSERT_FALSE(articulo.empty());
  EXPECT_EQ(articulo["NOMBRE"].AsString(), "Menu nuevo");
  EXPECT_EQ(articulo["FAMILIA_"].AsString(), "MEN");
  EXPECT_EQ(articulo["SUBFAMILIA_"].AsString(), "MENU");
  EXPECT_EQ(articulo["IVA_"].AsInt64(), 10);
  EXPECT_EQ(articulo["IVACOMPRA_"].AsInt64(), 10);
  EXPECT_EQ(articulo["MAGNITUD_"].AsString(), "U");
  // The menu's price goes into TARIFA1 of the new article.
  EXPECT_DOUBLE_EQ(articulo["TARIFA1"].AsDouble(), 12.5);
  // A dish with no variant stores DESGLOSE_ as NULL.
  EXPECT_EQ(Count("ARTMENU", "MENU_ = 'NUEVO' AND DESGLOSE_ IS NULL"), 1);
  EXPECT_TRUE(menu.Exists(query_));

  EXPECT_EQ(menu.Delete(sql_), 1);
  // Delete also empties the groups held in memory.
  EXPECT_EQ(menu.GetGruposCount(), 0);
  EXPECT_FALSE(menu.Exists(query_));
  EXPECT_EQ(Count("ARTMENU", "MENU_ = 'NUEVO'"), 0);
  // The menu and its dishes are gone, but the menu article is kept.
  EXPECT_EQ(Count("ARTICULO", "ARTICULO_ = 'NUEVO'"), 1);
}

TEST_F(MenuTPVGuardarTest, AMenuWithoutDishesLoadsItsHeaderAndAnUnknownOneNothing) {
  Menu("VACIO");
  TMenuTPV menu;
  menu.SetCodigoKit("VACIO");
  // A menu with no dish rows still loads its header, and Select returns 1.
  EXPECT_EQ(menu.Select(query_), 1);
  EXPECT_EQ(menu.GetNombre(), "Menu VACIO");
  EXPECT_EQ(menu.GetGruposCount(), 0);
  EXPECT_TRUE(menu.GetCargado());

  TMenuTPV otro;
  // An unknown code and a code of 16 characters both give 0 rather than an error, and the menu
  // stays new.
  for (const char* codigo : {"NOHAY", "CODIGOMUYLARGO15"}) {
    otro.SetCodigoKit(codigo);
    EXPECT_EQ(otro.Select(query_), 0);
    EXPECT_TRUE(otro.GetNuevo());
  }
}

TEST_F(MenuTPVGuardarTest, ATooLongTextIsRefusedNamingTheFieldBeforeAnyStatement) {
  TMenuTPV menu;
  menu.SetCodigoKit("LARGO");
  menu.AddGrupo()->SetDescripcion(std::string(61, 'x'));
  try {
    menu.Insert(sql_);
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("DESCRIPCION"), std::string::npos) << e.what();
  }
  // The menu article was not created either, so the refusal comes before any statement.
  EXPECT_EQ(Count("ARTICULO", "ARTICULO_ = 'LARGO'"), 0);
}

TEST_F(MenuTPVGuardarTest, ADishStandingForAVariantLoadsOnceWithItsValuesInItsName) {
  GuardarArticulo("CAFE", "Cafe", 1);
  GuardarArticulo("TE", "Te", 1);
  Run("INSERT INTO PROPIEDAD (PROPIEDAD_, NOMBRE) VALUES ('COLOR', 'Color')");
  Run("INSERT INTO PROPIEDAD (PROPIEDAD_, NOMBRE) VALUES ('TALLA', 'Talla')");
  Run("INSERT INTO VALOR_PROP (PROPIEDAD_, VALOR, DESCRIPCION) VALUES ('COLOR', 'N', 'Negro')");
  Run("INSERT INTO VALOR_PROP (PROPIEDAD_, VALOR, DESCRIPCION) VALUES ('TALLA', 'G', 'Grande')");
  Run("INSERT INTO ART_PROP (ARTICULO_, PROPIEDAD_) VALUES ('CAFE', 'COLOR')");
  Run("INSERT INTO ART_PROP (ARTICULO_, PROPIEDAD_) VALUES ('CAFE', 'TALLA')");
  Run("INSERT INTO DESGLOSE (DESGLOSE_, ARTICULO_, FACTOR) VALUES (3, 'CAFE', 1)");
  Run("INSERT INTO DESG_PROP_VAL (PROPIEDAD_, VALOR_, DESGLOSE_, ARTICULO_) VALUES ('COLOR', "
      "'N', 3, 'CAFE')");
  Run("INSERT INTO DESG_PROP_VAL (PROPIEDAD_, VALOR_, DESGLOSE_, ARTICULO_) VALUES ('TALLA', "
      "'G', 3, 'CAFE')");
  // TE has no properties, though its variant has values.
  Run("INSERT INTO DESG_PROP_VAL (PROPIEDAD_, VALOR_, DESGLOSE_, ARTICULO_) VALUES ('COLOR', "
      "'N', 2, 'TE')");
  Run("INSERT INTO DESG_PROP_VAL (PROPIEDAD_, VALOR_, DESGLOSE_, ARTICULO_) VALUES ('TALLA', "
      "'G', 2, 'TE')");
  Menu("CAFES");
  Plato("CAFES", 0, "CAFE", 0, "3");
  Plato("CAFES", 0, "CAFE", 1, "3");  // the same dish again: a row of its own
  Plato("CAFES", 0, "TE", 2, "2");

  TMenuTPV menu;
  menu.SetCodigoKit("CAFES");
  ASSERT_GT(menu.Select(query_), 0);
  ASSERT_EQ(menu.GetGruposCount(), 1);
  const TGrupo& grupo = *menu.GetGrupo(0);
  // Three dishes, one for each ARTMENU row, though CAFE's variant has two property values.
  ASSERT_EQ(grupo.GetArticulosCount(), 3);
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    const TArticulo& cafe = *grupo.GetArticulo(i);
    // The value descriptions follow the name, joined by ", ".
    EXPECT_EQ(cafe.GetNombre(), "Cafe Negro, Grande");
    const TDesglose* elegido = cafe.GetDesgloses().GetDesgloseSeleccionado();
    ASSERT_NE(elegido, nullptr);
    EXPECT_EQ(elegido->GetDesglose(), 3);
    EXPECT_EQ(elegido->GetValoresCount(), 2);
    EXPECT_EQ(elegido->GetValor(0)->GetPropiedad()->GetNombrePropiedad(), "Color");
  }
  const TArticulo& te = *grupo.GetArticulo(2);
  EXPECT_EQ(te.GetNombre(), "Te");
  // The values stored for variant 2 give TE no variant and no suffix.
  EXPECT_EQ(te.GetDesgloses().GetDesgloseSeleccionado(), nullptr);

  // Stored back, the dishes keep their variant.
  EXPECT_EQ(menu.Update(sql_), 1);
  // Both CAFE rows keep variant 3.
  EXPECT_EQ(Count("ARTMENU", "MENU_ = 'CAFES' AND DESGLOSE_ = 3"), 2);
}

}  // namespace

#include "model/pos/MenuTPV.h"

#include <gtest/gtest.h>

#include "model/articles/Articulo.h"
#include "model/articles/Familia.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/articles/SubFamilia.h"
#include "tests/model/CompanyDbFixture.h"

namespace {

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
    EXPECT_EQ(menu.GetArticuloKit().GetArticulo(), "M1");
    EXPECT_EQ(menu.GetNPlatos(), 2);
    EXPECT_FALSE(menu.GetNuevo());
  }
}

}  // namespace

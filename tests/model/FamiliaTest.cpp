/*
 * Tests TFamilia against the company schema. They cover insert, select and update, with the code
 * upper-cased on insert and empty accounts stored as empty text. They then cover loading
 * subfamilies into the family's list and reaching them through TConjuntoBaseClass, and SetDatos
 * reading each value from an alias or a plain column. The Row helper flattens the first row of a
 * select into one "|"-joined text.
 */
#include "model/articles/Familia.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::TestDatabase;
using Textos = std::vector<std::string>;

class FamiliaTest : public company_db_fixture::CompanyDbFixture {
protected:
  // The first row of a select, columns joined with "|"; NULL shows as "<null>".
  std::string Row(const std::string& select) {
    query_.SetSQL(select);
    query_.Open();
    std::string out;
    // The Eof check sits in the loop condition, so a select with no rows yields an empty string.
    for (int i = 0; !query_.Eof() && i < query_.FieldCount(); ++i) {
      if (i > 0) out += "|";
      out += query_.Fields(i).IsNull() ? "<null>" : query_.Fields(i).AsString();
    }
    query_.Close();
    return out;
  }
};

TEST_F(FamiliaTest, InsertedCodeIsUpperCasedAndSelectReadsTheAliases) {
  TFamilia bebidas;
  // Stored and read back as "ABC".
  bebidas.SetFamilia("abc");
  bebidas.SetNombre("Bebidas");
  bebidas.SetCtaConVentas("7000000001");
  EXPECT_EQ(bebidas.Insert(sql_), 1);
  EXPECT_EQ(bebidas.GetFamilia(), "ABC");
  EXPECT_FALSE(bebidas.GetNuevo());
  // Empty accounts are stored as empty texts.
  EXPECT_EQ(Row("SELECT FAMILIA_, NOMBRE, CTACON, CTACON_COMPRAS FROM FAMILIA"),
            "ABC|Bebidas|7000000001|");

  TFamilia leida;
  // Set beforehand to show that Select overwrites it with the stored empty text.
  leida.SetCtaConCompras("previa");
  leida.SetCodigo(Variant("ABC"));
  ASSERT_EQ(leida.Select(query_), 1);
  EXPECT_EQ(leida.GetNombre(), "Bebidas");
  EXPECT_EQ(leida.GetCtaConVentas(), "7000000001");
  EXPECT_EQ(leida.GetCtaConCompras(), "");
  EXPECT_EQ(leida.GetNombreSecundario(), "");
  EXPECT_FALSE(leida.GetNuevo());

  leida.SetCtaConCompras("6000000001");
  EXPECT_EQ(leida.Update(sql_), 1);
  EXPECT_EQ(Row("SELECT CTACON_COMPRAS FROM FAMILIA WHERE FAMILIA_ = 'ABC'"), "6000000001");

  TFamilia otra;
  // Lower-case "abc", a longer code and an empty code all find nothing, and the object stays new.
  for (const char* codigo : {"abc", "ABCD", ""}) {
    otra.SetFamilia(codigo);
    EXPECT_EQ(otra.Select(query_), 0) << codigo;
  }
  EXPECT_TRUE(otra.GetNuevo());
  otra.SetFamilia("ABC");
  EXPECT_THROW(otra.Insert(sql_), Exception);  // the key is taken
  otra.SetFamilia("WXYZ");
  EXPECT_THROW(otra.Insert(sql_), Exception);  // longer than the column
}

TEST_F(FamiliaTest, LoadListaAppendsEverySubfamilyOfTheTableByCode) {
  // The rows are inserted out of code order, and only two belong to family A. LoadLista still
  // loads all three, sorted by code.
  Run("INSERT INTO SUBFAMILIA VALUES ('S2', 'A', 'Dos', 'v2', 'c2', 'f')");
  Run("INSERT INTO SUBFAMILIA VALUES ('S1', 'B', 'Uno', 'v1', 'c1', 'f')");
  Run("INSERT INTO SUBFAMILIA VALUES ('S3', 'A', 'Tres', 'v3', 'c3', 'f')");
  TFamilia familia;
  familia.SetFamilia("A");
  EXPECT_EQ(familia.LoadLista(query_), 3);
  // A second call appends the same three again, giving six items.
  EXPECT_EQ(familia.LoadLista(query_), 3);
  Textos codigos;
  for (int i = 0; i < familia.GetCount(); ++i)
    codigos.push_back(familia.GetItem(i)->GetSubFamilia());
  EXPECT_EQ(codigos, (Textos{"S1", "S2", "S3", "S1", "S2", "S3"}));

  const TSubFamilia* s1 = familia.GetSubFamilia(0);
  EXPECT_EQ(s1->GetNombre(), "Uno");
  EXPECT_EQ(s1->GetCtaConVentas(), "v1");
  EXPECT_EQ(s1->GetCtaConCompras(), "c1");
  EXPECT_EQ(s1->GetFormulaStock(), "");
  // A loaded subfamily has no link back to the family.
  EXPECT_EQ(s1->GetFamilia(), nullptr);
  // Index 6 is one past the last of the six items, so it raises.
  EXPECT_THROW(familia.GetSubFamilia(6), Exception);

  // Seen as a collection.
  TConjuntoBaseClass& conjunto = familia;
  EXPECT_EQ(conjunto.GetItem(5)->GetCodigo().AsString(), "S3");
  conjunto.ClearLista();
  EXPECT_EQ(familia.GetCount(), 0);

  familia.LoadLista(query_);
  // Clear empties the list and also resets the code and the new flag.
  familia.Clear();
  EXPECT_EQ(familia.GetCount(), 0);
  EXPECT_EQ(familia.GetFamilia(), "");
  EXPECT_TRUE(familia.GetNuevo());
}

// Each value comes from the family's alias, or from the plain column when the
// row lacks the alias; a row without either, or without FAMILIA_, raises.
TEST_F(FamiliaTest, SetDatosReadsTheAliasOrThePlainColumn) {
  struct Caso {
    const char* columnas;
    const char* esperado;  // name|sales|purchases, or null when it raises
  } casos[] = {
      {"'F' AS FAMILIA_, 'alias' AS NOMFAM, 'plano' AS NOMBRE, 'v' AS CTACONF_VENTAS, "
       "'x' AS CTACON, 'c' AS CTACONF_COMPRAS, 'y' AS CTACON_COMPRAS",
       "alias|v|c"},
      {"'F' AS FAMILIA_, 'plano' AS NOMBRE, 'x' AS CTACON, 'y' AS CTACON_COMPRAS", "plano|x|y"},
      {"'F' AS FAMILIA_, 'n' AS NOMFAM, 'x' AS CTACON", nullptr},
      {"'n' AS NOMFAM, 'v' AS CTACONF_VENTAS, 'c' AS CTACONF_COMPRAS", nullptr},
  };
  for (const Caso& c : casos) {
    // Each case selects constants from RDB$DATABASE, Firebird's one-row system table. This yields
    // one row with exactly the columns under test.
    query_.SetSQL(std::string("SELECT ") + c.columnas + " FROM RDB$DATABASE");
    query_.Open();
    TFamilia familia;
    if (c.esperado) {
      familia.SetDatos(query_);
      EXPECT_EQ(familia.GetFamilia(), "F");
      EXPECT_EQ(
          familia.GetNombre() + "|" + familia.GetCtaConVentas() + "|" + familia.GetCtaConCompras(),
          c.esperado)
          << c.columnas;
      EXPECT_FALSE(familia.GetNuevo());
    } else {
      // A row without any column for the sales account, or without FAMILIA_, must raise.
      EXPECT_THROW(familia.SetDatos(query_), Exception) << c.columnas;
    }
    query_.Close();
  }
}

}  // namespace

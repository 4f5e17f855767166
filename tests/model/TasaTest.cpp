/*
 * Exercises TTasa, the levy record, against the company database: a full insert, select, update,
 * assign, delete and clear cycle, then how SetDatos, SetCodigo and the browse cursor fill it. The
 * fixture's IvasGuardados reads the stored VAT codes and the included flag back through the shared
 * query_, and shows that unset (-1) and cleared (0) VAT types are stored as NULL. Two rules recur.
 * The included flag is true only for a capital 'S', and a row's VAT numbers replace the codes
 * while leaving the percentages already held. The last test breaks a column in a database of its
 * own to see Select fail.
 */
#include "model/articles/Tasa.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::TestDatabase;

class TasaTest : public company_db_fixture::CompanyDbFixture {
protected:
  // The row's VAT columns as "sale|purchase", NULL shown as "<null>".
  std::string IvasGuardados(int tasa) {
    query_.SetSQL(
        "SELECT IVAVENTA_TASA_, IVACOMPRA_TASA_, TASA_INCLUIDA FROM TASAS WHERE TASA_ = " +
        std::to_string(tasa));
    query_.Open();
    auto text = [this](int i) {
      return query_.Fields(i).IsNull() ? std::string("<null>") : query_.Fields(i).AsString();
    };
    const std::string out = text(0) + "|" + text(1) + "|" + text(2);
    // Closes query_ before returning, since the tests reuse the same query for Select right after.
    query_.Close();
    return out;
  }
};

TEST_F(TasaTest, StoredAndReadBack) {
  TTasa tasa;
  // A new levy's sale VAT type starts at code -1.
  EXPECT_EQ(tasa.GetIvaVenta().GetCodigoIva(), -1);
  tasa.SetTasa(1);
  tasa.SetNombre("Envase retornable");
  tasa.SetPorcentaje(2.5);
  tasa.SetImporte(0.10);
  tasa.SetIncluida(true);
  tasa.SetCtaConVentas("7050000000");
  tasa.SetCtaConCompras("6050000000");
  tasa.GetIvaVenta().SetCodigoIva(3);
  tasa.GetIvaVenta().SetIva(21);
  EXPECT_EQ(tasa.Insert(sql_), 1);
  EXPECT_FALSE(tasa.GetNuevo());
  // The purchase VAT type was never set and is stored as NULL; Incluida true is stored as 'S'.
  EXPECT_EQ(IvasGuardados(1), "3|<null>|S");

  TTasa leida;
  // Percentages set before the load show which parts Select overwrites.
  leida.GetIvaVenta().SetIva(10);
  leida.GetIvaVenta().SetRec(1.4);
  leida.SetCodigo(Variant(1));
  ASSERT_EQ(leida.Select(query_), 1);
  EXPECT_EQ(leida.GetNombre(), "Envase retornable");
  EXPECT_DOUBLE_EQ(leida.GetPorcentaje(), 2.5);
  EXPECT_DOUBLE_EQ(leida.GetImporte(), 0.10);
  EXPECT_TRUE(leida.GetIncluida());
  EXPECT_EQ(leida.GetCtaConVentas(), "7050000000");
  EXPECT_EQ(leida.GetCtaConCompras(), "6050000000");
  // The numbers come from the row, the percentages stay.
  EXPECT_EQ(leida.GetIvaVenta().GetCodigoIva(), 3);
  EXPECT_DOUBLE_EQ(leida.GetIvaVenta().GetIva(), 10);
  EXPECT_DOUBLE_EQ(leida.GetIvaVenta().GetRec(), 1.4);
  EXPECT_EQ(leida.GetIvaCompra().GetCodigoIva(), 0);  // NULL
  EXPECT_FALSE(leida.GetNuevo());
  EXPECT_EQ(leida.GetCodigo().AsInteger(), 1);

  // Cleared VAT types (number 0) are stored as NULL too.
  leida.GetIvaVenta().Clear();
  leida.SetIncluida(false);
  EXPECT_EQ(leida.Update(sql_), 1);
  EXPECT_EQ(IvasGuardados(1), "<null>|<null>|N");

  TTasa copia;
  // Assign copies the values into copia's own VAT objects, so editing one levy's VAT type does not
  // touch the other's.
  copia.Assign(tasa);
  EXPECT_EQ(copia.GetTasa(), 1);
  EXPECT_EQ(copia.GetNombre(), "Envase retornable");
  EXPECT_EQ(copia.GetIvaVenta().GetCodigoIva(), 3);
  EXPECT_DOUBLE_EQ(copia.GetIvaVenta().GetIva(), 21);
  EXPECT_NE(&copia.GetIvaVenta(), &tasa.GetIvaVenta());

  EXPECT_EQ(tasa.Delete(sql_), 1);
  // After the delete, Select finds nothing and leaves the loaded fields as they were.
  EXPECT_EQ(leida.Select(query_), 0);
  EXPECT_EQ(leida.GetNombre(), "Envase retornable");

  // Clear zeroes the code, the name and both VAT codes, and marks the levy as new again.
  leida.Clear();
  EXPECT_EQ(leida.GetTasa(), 0);
  EXPECT_EQ(leida.GetNombre(), "");
  EXPECT_EQ(leida.GetIvaVenta().GetCodigoIva(), 0);
  EXPECT_EQ(leida.GetIvaCompra().GetCodigoIva(), 0);
  EXPECT_TRUE(leida.GetNuevo());
}

TEST_F(TasaTest, IncludedOnlyForCapitalS) {
  const struct {
    const char* valor;
    bool incluida;
  } casos[] = {{"'S'", true}, {"'s'", false}, {"'N'", false}, {"NULL", false}};
  for (const auto& c : casos) {
    Run(std::string("INSERT INTO TASAS (TASA_, TASA_INCLUIDA) VALUES (7, ") + c.valor + ")");
    TTasa tasa;
    // Each case starts with the opposite value, so a Select that left the field alone would fail.
    tasa.SetIncluida(!c.incluida);
    tasa.SetTasa(7);
    ASSERT_EQ(tasa.Select(query_), 1) << c.valor;
    EXPECT_EQ(tasa.GetIncluida(), c.incluida) << c.valor;
    // Removing the row lets the next case reuse key 7.
    Run("DELETE FROM TASAS WHERE TASA_ = 7");
  }
}

// Rows that join the levy's VAT types carry their percentages under IVA3,
// REC3 (sale) and IVA2, REC2 (purchase); columns a row lacks keep the field.
TEST_F(TasaTest, SetDatosTakesWhatTheRowCarries) {
  TTasa tasa;
  tasa.SetNombre("previo");
  tasa.SetCtaConVentas("cv");
  tasa.SetCtaConCompras("cc");
  tasa.SetPorcentaje(4);
  // The row has no name, account or percentage columns, so the values set above must survive.
  query_.SetSQL(
      "SELECT 5 AS TASA_, 2 AS ivaventa_tasa_, 21 AS IVA3, 5.2 AS REC3, 4 AS ivacompra_tasa_, "
      "10 AS IVA2, 1.4 AS REC2 FROM RDB$DATABASE");
  query_.Open();
  tasa.SetDatos(query_);
  query_.Close();
  EXPECT_EQ(tasa.GetTasa(), 5);
  EXPECT_EQ(tasa.GetNombre(), "previo");
  EXPECT_EQ(tasa.GetCtaConVentas(), "cv");
  EXPECT_EQ(tasa.GetCtaConCompras(), "cc");
  EXPECT_DOUBLE_EQ(tasa.GetPorcentaje(), 4);
  EXPECT_EQ(tasa.GetIvaVenta().GetCodigoIva(), 2);
  EXPECT_DOUBLE_EQ(tasa.GetIvaVenta().GetIva(), 21);
  EXPECT_DOUBLE_EQ(tasa.GetIvaVenta().GetRec(), 5.2);
  EXPECT_EQ(tasa.GetIvaCompra().GetCodigoIva(), 4);
  EXPECT_DOUBLE_EQ(tasa.GetIvaCompra().GetIva(), 10);
  EXPECT_DOUBLE_EQ(tasa.GetIvaCompra().GetRec(), 1.4);
  EXPECT_FALSE(tasa.GetNuevo());

  // A row that carries only NOMBRE_TASA, without TASA_, makes SetDatos throw.
  query_.SetSQL("SELECT 'x' AS NOMBRE_TASA FROM RDB$DATABASE");
  query_.Open();
  EXPECT_THROW(tasa.SetDatos(query_), Exception);
  query_.Close();
}

// The browse operations hand the key column's text to SetCodigo.
TEST_F(TasaTest, CodeFromTheKeyColumnsText) {
  TTasa tasa;
  // Both the key column's text and an integer variant set the numeric code.
  tasa.SetCodigo(Variant("12"));
  EXPECT_EQ(tasa.GetTasa(), 12);
  tasa.SetCodigo(Variant(int64_t{3}));
  EXPECT_EQ(tasa.GetTasa(), 3);

  Run("INSERT INTO TASAS (TASA_, NOMBRE_TASA) VALUES (40, 'Cuarenta')");
  Run("INSERT INTO TASAS (TASA_, NOMBRE_TASA) VALUES (41, 'Cuarenta y una')");
  db::Query browse(db_, tr_);
  browse.SetSQL("SELECT TASA_ FROM TASAS WHERE TASA_ IN (40, 41) ORDER BY TASA_");
  browse.Open();
  // Last and First move the browse cursor and take the code from its TASA_ column. Select then
  // loads the full row for that code.
  tasa.SetBrowse(&browse);
  ASSERT_TRUE(tasa.Last());
  EXPECT_EQ(tasa.GetTasa(), 41);
  ASSERT_TRUE(tasa.First());
  EXPECT_EQ(tasa.GetTasa(), 40);
  ASSERT_EQ(tasa.Select(query_), 1);
  EXPECT_EQ(tasa.GetNombre(), "Cuarenta");
}

// A row that cannot be read still leaves the levy not new and not modified,
// and the error reaches the caller. The column is broken in a database of its
// own.
TEST(TasaStored, SelectClearsTheFlagsWhenFillingFails) {
  db::Database database;
  // A fresh database keeps the altered table away from the fixture's shared one.
  TestDatabase::OpenEmbedded(database, TestDatabase::Get().NewCompanyDatabase());
  // Retyping PORCENTAJE_TASA as text lets 'mucho' be stored, so reading it as the levy's
  // percentage fails.
  TestDatabase::RunScript(database,
                          "ALTER TABLE TASAS DROP PORCENTAJE_TASA;\n"
                          "ALTER TABLE TASAS ADD PORCENTAJE_TASA VARCHAR(10);\n");
  db::Transaction tr(database);
  db::Query q(database, tr);
  db::Statement sql(database, tr);
  sql.SetSQL("INSERT INTO TASAS (TASA_, PORCENTAJE_TASA) VALUES (1, 'mucho')");
  sql.ExecQuery();

  TTasa tasa;
  tasa.SetTasa(1);
  // Modificado is set first so the test can see Select clear it despite the throw.
  tasa.SetModificado(true);
  EXPECT_THROW(tasa.Select(q), Exception);
  EXPECT_FALSE(tasa.GetNuevo());
  EXPECT_FALSE(tasa.GetModificado());
}

}  // namespace

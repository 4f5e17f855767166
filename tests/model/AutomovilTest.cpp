/*
 * Checks how TAutomovil maps its owner, dates and texts to and from AUTOMOVIL rows, what Assign
 * and Clear do with the optional sub-account, and how the generic delete handles a quoted plate
 * and a locked row. The owner is either the vehicle's own customer or a TSubcuenta, and both share
 * the CLIENTE_ and NUMERO columns. The fixture tests work in the fixture's transaction tr_. The
 * delete test opens its own transactions and commits, so it removes its rows itself.
 */
#include "model/parties/Automovil.h"

#include <string>

#include <gtest/gtest.h>

#include "model/parties/Cliente.h"
#include "model/parties/Subcuenta.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace {

class AutomovilTest : public company_db_fixture::CompanyDbFixture {
protected:
  testing_support::ScriptedDialogs dialogs_;  // any box fails the test

  company_db_fixture::Fila Fila(const std::string& matricula) {
    return Row("SELECT * FROM AUTOMOVIL WHERE MATRICULA_ = '" + matricula + "'");
  }
};

TEST_F(AutomovilTest, TheOwnerIsWrittenAsCustomerAloneOrAsSubAccount) {
  struct Caso {
    const char* nombre;
    int cliente;       // the vehicle's own customer code
    int subcuenta[2];  // customer and number; {0, 0}: none
    Variant esperadoCliente;
    Variant esperadoNumero;
  };
  // A zero customer with no sub-account must leave both columns NULL. The last case also sets
  // customer 40, yet the row still gets 12 and 3, so a sub-account wins over the vehicle's own
  // code.
  const Caso casos[] = {
      {"nobody", 0, {0, 0}, Variant(), Variant()},
      {"customer 12", 12, {0, 0}, Variant(12), Variant()},
      {"sub-account (12, 3)", 0, {12, 3}, Variant(12), Variant(3)},
      {"sub-account over its own code", 40, {12, 3}, Variant(12), Variant(3)},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // A savepoint per case, rolled back at its end, lets every case insert the same plate 1234ABC
    // again.
    db::PuntoGuardado punto(tr_);
    TAutomovil coche;
    coche.SetMatricula("1234ABC");
    coche.GetCliente().SetCliente(caso.cliente);
    // Only a nonzero number creates a sub-account, so {0, 0} leaves the vehicle without one.
    if (caso.subcuenta[1] != 0) {
      TSubcuenta& s = coche.CrearSubcuenta();
      s.GetCliente().SetCliente(caso.subcuenta[0]);
      s.SetNumero(caso.subcuenta[1]);
    }
    // The same object is inserted and then updated, so both statements must write the owner
    // columns the same way and each must touch exactly one row.
    for (bool update : {false, true}) {
      SCOPED_TRACE(update ? "update" : "insert");
      ASSERT_EQ(update ? coche.Update(sql_) : coche.Insert(sql_), 1);
      auto fila = Fila("1234ABC");
      EXPECT_EQ(fila["CLIENTE_"].IsNull(), caso.esperadoCliente.IsNull());
      EXPECT_EQ(fila["NUMERO"].IsNull(), caso.esperadoNumero.IsNull());
      if (!caso.esperadoCliente.IsNull()) {
        EXPECT_EQ(fila["CLIENTE_"].AsInteger(), caso.esperadoCliente.AsInteger());
      }
      if (!caso.esperadoNumero.IsNull()) {
        EXPECT_EQ(fila["NUMERO"].AsInteger(), caso.esperadoNumero.AsInteger());
      }
      // Dates left at 0 are no date, on insert and on update.
      EXPECT_TRUE(fila["FECHACOMPRA"].IsNull());
      EXPECT_TRUE(fila["FECHA_INI_GARANTIA"].IsNull());
      EXPECT_TRUE(fila["FECHA_FIN_GARANTIA"].IsNull());
    }
    punto.Rollback();
  }
}

TEST_F(AutomovilTest, SelectFillsTheSubAccountFromTheSameRowOrTheCustomerAlone) {
  Run("INSERT INTO AUTOMOVIL (MATRICULA_, CLIENTE_, NUMERO, MODELO, FECHACOMPRA, "
      "TEXTO_GARANTIA) VALUES ('S-1', 12, 3, 'Furgoneta', '2023-04-05', NULL)");
  Run("INSERT INTO AUTOMOVIL (MATRICULA_, CLIENTE_, NUMERO, MODELO) VALUES ('C-1', 12, NULL, "
      "'Turismo')");
  TAutomovil coche;
  // The stale text is set before the read, so the row's NULL TEXTO_GARANTIA must clear it to an
  // empty string rather than leave "vieja".
  coche.GetDatos().TEXTO_GARANTIA = "vieja";
  coche.SetCodigo(Variant(std::string("S-1")));
  ASSERT_EQ(coche.Select(query_), 1);
  EXPECT_EQ(coche.GetNombre(), "Furgoneta");
  EXPECT_EQ(coche.GetDatos().TEXTO_GARANTIA, "");
  EXPECT_EQ(coche.GetDatos().FECHACOMPRA, EncodeDate(2023, 4, 5));
  ASSERT_NE(coche.GetSubcuenta(), nullptr);
  EXPECT_EQ(coche.GetSubcuenta()->GetCliente().GetCliente(), 12);
  EXPECT_EQ(coche.GetSubcuenta()->GetNumero(), 3);
  // With NUMERO present, the row's CLIENTE_ goes only to the sub-account and the vehicle's own
  // customer stays 0.
  EXPECT_EQ(coche.GetCliente().GetCliente(), 0);
  EXPECT_TRUE(coche.GetCargado());
  EXPECT_FALSE(coche.GetNuevo());

  coche.SetCodigo(Variant(std::string("C-1")));
  ASSERT_EQ(coche.Select(query_), 1);
  // With NUMERO NULL, CLIENTE_ becomes the vehicle's customer and the sub-account built by the
  // previous read is gone.
  EXPECT_EQ(coche.GetSubcuenta(), nullptr);
  EXPECT_EQ(coche.GetCliente().GetCliente(), 12);

  // A row with neither column leaves no owner at all.
  coche.CrearSubcuenta().SetNumero(9);
  query_.SetSQL("SELECT MATRICULA_, MODELO FROM AUTOMOVIL WHERE MATRICULA_ = 'S-1'");
  ASSERT_TRUE(query_.OpenFirst());
  coche.SetDatos(query_);
  query_.Close();
  EXPECT_EQ(coche.GetSubcuenta(), nullptr);
  EXPECT_EQ(coche.GetCliente().GetCliente(), 0);

  coche.SetCodigo(Variant(std::string("NO-EXISTE")));
  // A missing plate returns 0 and keeps the earlier fields, so the model name read from S-1
  // remains.
  EXPECT_EQ(coche.Select(query_), 0);
  EXPECT_EQ(coche.GetNombre(), "Furgoneta");
}

TEST(Automovil, ClearDropsTheSubAccountAndAssignCarriesOnlyItsKey) {
  TAutomovil origen;
  origen.SetMatricula("1234ABC");
  origen.SetModelo("Furgoneta");
  origen.GetDatos().ASEGURADORA = "Seguros";
  origen.GetDatos().FECHACOMPRA = EncodeDate(2023, 4, 5);
  origen.GetCliente().SetCliente(7);
  TSubcuenta& s = origen.CrearSubcuenta();
  s.GetCliente().SetCliente(12);
  s.SetNumero(3);
  s.GetDatos().DESCRIPCION = "Local";
  origen.SetCargado(true);

  TAutomovil copia;
  // Assign copies the data and the vehicle's customer but builds a separate sub-account holding
  // only its customer and number. DESCRIPCION therefore arrives empty, and the copy is not marked
  // loaded.
  copia.Assign(origen);
  EXPECT_EQ(copia.GetDatos().MATRICULA_, "1234ABC");
  EXPECT_EQ(copia.GetDatos().ASEGURADORA, "Seguros");
  EXPECT_EQ(copia.GetDatos().FECHACOMPRA, EncodeDate(2023, 4, 5));
  EXPECT_EQ(copia.GetCliente().GetCliente(), 7);
  ASSERT_NE(copia.GetSubcuenta(), nullptr);
  EXPECT_NE(copia.GetSubcuenta(), origen.GetSubcuenta());
  EXPECT_EQ(copia.GetSubcuenta()->GetCliente().GetCliente(), 12);
  EXPECT_EQ(copia.GetSubcuenta()->GetNumero(), 3);
  EXPECT_EQ(copia.GetSubcuenta()->GetDatos().DESCRIPCION, "");
  EXPECT_FALSE(copia.GetCargado());

  origen.Clear();
  EXPECT_EQ(origen.GetSubcuenta(), nullptr);
  EXPECT_EQ(origen.GetCliente().GetCliente(), 0);
  EXPECT_EQ(origen.GetNombre(), "");
  EXPECT_TRUE(origen.GetNuevo());
  EXPECT_FALSE(origen.GetCargado());
}

// The generic delete binds the plate, quote and all, and shows its box when
// the database refuses.
TEST(AutomovilDelete, ThePlateIsBoundAndARefusalShowsTheDeleteBox) {
  // The lock needs two transactions open at once, so this test opens them on the company database
  // itself. Its rows are committed and have to be deleted at the end.
  db::Database& db = testing_support::TestDatabase::Get().Company();
  auto ejecutar = [&](db::Transaction& tr, const std::string& texto) {
    db::Statement s(db, tr);
    s.SetSQL(texto);
    s.ExecQuery();
    s.Close();
  };
  {
    db::Transaction alta(db);
    ejecutar(alta, "INSERT INTO AUTOMOVIL (MATRICULA_, MODELO) VALUES ('AB''12', 'Moto')");
    // 'AB' is the plate cut at the quote. It must survive the delete of AB'12, which shows the
    // whole plate reaches the statement.
    ejecutar(alta, "INSERT INTO AUTOMOVIL (MATRICULA_, MODELO) VALUES ('AB', 'Otra')");
    alta.Commit();
  }
  testing_support::ScriptedDialogs dialogs;
  TAutomovil coche;
  coche.SetMatricula("AB'12");
  {
    db::Transaction otra(db, {"read_committed", "rec_version", "nowait"});
    // The uncommitted update holds a lock on the AB'12 row. With nowait, the delete in tr fails at
    // once instead of waiting.
    ejecutar(otra, "UPDATE AUTOMOVIL SET MODELO = 'Bloqueada' WHERE MATRICULA_ = 'AB''12'");
    db::Transaction tr(db, {"read_committed", "rec_version", "nowait"});
    db::Statement sql(db, tr);
    dialogs.Expect(ui::ModalResult::OK);
    EXPECT_EQ(coche.Delete(sql), 0);
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].caption, "Error");
    // rfind from position 0 can only match at the start, so this checks that the box text begins
    // with the operation title and a blank line.
    EXPECT_EQ(dialogs.Calls()[0].text.rfind("Eliminar - Automóvil\n\n", 0), 0u);
    sql.Close();
    // Both transactions are rolled back so the lock is gone before the delete in limpia.
    tr.Rollback();
    otra.Rollback();
  }
  db::Transaction limpia(db);
  db::Statement sql(db, limpia);
  EXPECT_EQ(coche.Delete(sql), 1);
  db::Query q(db, limpia);
  q.SetSQL("SELECT COUNT(*) AS N FROM AUTOMOVIL WHERE MATRICULA_ = 'AB'");
  ASSERT_TRUE(q.OpenFirst());
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 1);
  q.Close();
  ejecutar(limpia, "DELETE FROM AUTOMOVIL WHERE MATRICULA_ = 'AB'");
  limpia.Commit();
}

}  // namespace

/*
 * Tests the loyalty-card model, whose values live in the TFIDE_ columns of a CLIENTE row, with its
 * type read from FIDE_TIPO_TARJETA and the type's rules from FIDE_DETALLE_TIPO_TARJETA. Cargar
 * feeds one-row selects into SetDatosConResultado to test column reading without any table.
 * Clientes seeds one type and two customers for the Select, Update and Delete tests. Update and
 * Delete need an owning customer, find the row by card number, and write into the customer's row.
 */
#include "model/pos/TarjetaFidelizacion.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "model/parties/Cliente.h"
#include "model/pos/DetalleTjtaFidelizacion.h"
#include "model/pos/TipoTarjetaFidelizacion.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "tests/model/CompanyDbFixture.h"

namespace {

class TarjetaFidelizacionTest : public company_db_fixture::CompanyDbFixture {
protected:
  // Appending FROM RDB$DATABASE turns a bare select list into a one-row result; the value returned
  // is SetDatosConResultado's, 1 when loaded and 0 when a column could not be read.
  int Cargar(TTarjetaFidelizacion& tarjeta, const std::string& select) {
    db::Query q(db_, tr_);
    q.SetSQL(select + " FROM RDB$DATABASE");
    q.Open();
    const int resultado = tarjeta.SetDatosConResultado(q);
    q.Close();
    return resultado;
  }

  // Two customers, each with its card; 5's of type 4, which has one rule.
  void Clientes() {
    Run("INSERT INTO FIDE_TIPO_TARJETA (FIDE_TT_TIPO_, FIDE_TT_DESCRIPCION, FIDE_TT_PUNTOS_ACUM, "
        "FIDE_TT_TODOS_ART) VALUES (4, 'Oro', 3, 'N')");
    Run("INSERT INTO FIDE_DETALLE_TIPO_TARJETA (FIDE_TT_TIPO_, FIDE_TT_MARCA_, FIDE_TT_PTOS_ACUM) "
        "VALUES (4, 'MK1', 2)");
    // Customer 5 owns card T-5 of type 4, balance 10, consolidated 8; SINCRONIZADO starts at 'S'
    // so the tests can see Update reset it.
    Run("INSERT INTO CLIENTE (CLIENTE_, SINCRONIZADO, TFIDE_NUMERO_, TFIDE_TIPO_, TFIDE_SALDO, "
        "TFIDE_ACTIVA, TFIDE_SALDO_CONSOL, TFIDE_FECHA_CONSOL) "
        "VALUES (5, 'S', 'T-5', 4, 10, 'S', 8, '2024-01-02 10:00:00')");
    // Customer 6 has no type and a NULL active flag, which Select must turn into an empty type and
    // an inactive card.
    Run("INSERT INTO CLIENTE (CLIENTE_, SINCRONIZADO, TFIDE_NUMERO_, TFIDE_TIPO_, TFIDE_SALDO, "
        "TFIDE_ACTIVA) VALUES (6, 'S', 'T-6', NULL, 60, NULL)");
  }

  company_db_fixture::Fila FilaCliente(int codigo) {
    return Row("SELECT * FROM CLIENTE WHERE CLIENTE_=" + std::to_string(codigo));
  }
};

TEST_F(TarjetaFidelizacionTest, LoadsBalancesAndCustomerAndANullFlagIsInactive) {
  TTarjetaFidelizacion tarjeta;
  EXPECT_EQ(Cargar(tarjeta,
                   "SELECT 'T1' AS TFIDE_NUMERO_, 30 AS TFIDE_SALDO, 20 AS TFIDE_SALDO_CONSOL, "
                   "CAST('2024-02-01' AS TIMESTAMP) AS TFIDE_FECHA_CONSOL, "
                   "CAST(NULL AS VARCHAR(1)) AS TFIDE_ACTIVA, 7 AS CLIENTE_, 2 AS TFIDE_TIPO_"),
            1);
  EXPECT_EQ(tarjeta.GetNumero(), "T1");
  EXPECT_EQ(tarjeta.GetSaldo(), 30);
  EXPECT_EQ(tarjeta.GetSaldoConsolidado(), 20);
  EXPECT_GT(tarjeta.GetFechaConsolidado(), 0);
  EXPECT_FALSE(tarjeta.GetActiva());
  EXPECT_EQ(tarjeta.GetCodigoCliente(), 7);
  EXPECT_EQ(tarjeta.GetTipoTarjeta().GetTipo(), 2);
  EXPECT_TRUE(tarjeta.GetCargado());

  TTarjetaFidelizacion copia;
  // Assign copies the values and the type but not the loaded flag.
  copia.Assign(tarjeta);
  EXPECT_EQ(copia.GetSaldo(), 30);
  EXPECT_EQ(copia.GetTipoTarjeta().GetTipo(), 2);
  EXPECT_FALSE(copia.GetCargado());

  tarjeta.Clear();
  EXPECT_EQ(tarjeta.GetNumero(), "");
  EXPECT_EQ(tarjeta.GetSaldo(), 0);
  // Clear sets the active flag back to true, the type to 0 and marks the card as new.
  EXPECT_TRUE(tarjeta.GetActiva());
  EXPECT_EQ(tarjeta.GetCodigoCliente(), 0);
  EXPECT_EQ(tarjeta.GetTipoTarjeta().GetTipo(), 0);
  EXPECT_TRUE(tarjeta.GetNuevo());
}

TEST_F(TarjetaFidelizacionTest, AValueThatCannotBeReadGivesZeroAndKeepsTheFlags) {
  TTarjetaFidelizacion tarjeta;
  // 'mucho' cannot be read as a balance: the result is 0, the number read before it stays, and
  // neither flag is set.
  EXPECT_EQ(Cargar(tarjeta, "SELECT 'T2' AS TFIDE_NUMERO_, 'mucho' AS TFIDE_SALDO"), 0);
  EXPECT_EQ(tarjeta.GetNumero(), "T2");
  EXPECT_TRUE(tarjeta.GetNuevo());
  EXPECT_FALSE(tarjeta.GetCargado());
}

TEST_F(TarjetaFidelizacionTest, SelectLoadsTheCardByNumberWithItsTypeAndRules) {
  Clientes();
  TTarjetaFidelizacion tarjeta;
  EXPECT_EQ(tarjeta.GetTitulo(), "Tarjeta fidelización");
  EXPECT_EQ(tarjeta.GetCodigoObjeto(), "TARFID");
  // With no number or customer set, Insert returns 0.
  EXPECT_EQ(tarjeta.Insert(sql_), 0);
  tarjeta.SetCodigo(Variant(std::string("T-5")));
  EXPECT_EQ(tarjeta.Select(query_), 1);
  // Select closes the query it was given once the card is loaded.
  EXPECT_FALSE(query_.Active());
  EXPECT_FALSE(tarjeta.GetNuevo());
  EXPECT_EQ(tarjeta.GetCodigoCliente(), 5);
  EXPECT_EQ(tarjeta.GetSaldo(), 10);
  EXPECT_TRUE(tarjeta.GetActiva());
  const TTipoTarjetaFidelizacion& tipo = tarjeta.GetTipoTarjeta();
  EXPECT_EQ(tipo.GetTipo(), 4);
  EXPECT_EQ(tipo.GetNombre(), "Oro");
  EXPECT_EQ(tipo.GetPuntosAcum(), 3);
  ASSERT_EQ(tipo.GetDetalles().Count(), 1);
  EXPECT_EQ(tipo.GetDetalles().Get(0)->GetPtosAcum(), 2);

  // Without a type the card's type keeps the empty join's values.
  TTarjetaFidelizacion sinTipo;
  // The preset type 9 must be overwritten, since customer 6's NULL type joins to no type row.
  sinTipo.GetTipoTarjeta().SetTipo(9);
  sinTipo.SetNumero("T-6");
  EXPECT_EQ(sinTipo.Select(query_), 1);
  EXPECT_FALSE(sinTipo.GetActiva());
  EXPECT_EQ(sinTipo.GetTipoTarjeta().GetTipo(), 0);
  EXPECT_EQ(sinTipo.GetTipoTarjeta().GetNombre(), "");
  EXPECT_EQ(sinTipo.GetTipoTarjeta().GetImporteAcum(), 0);
  EXPECT_FALSE(sinTipo.GetTipoTarjeta().GetTodosArt());
  EXPECT_FALSE(sinTipo.GetTipoTarjeta().GetCanjeDto());

  TTarjetaFidelizacion ninguna;
  ninguna.SetNumero("NO-EXISTE");
  EXPECT_EQ(ninguna.Select(query_), 0);
  // A 31-character number gives 0 rather than an exception.
  ninguna.SetNumero(std::string(31, '9'));
  EXPECT_EQ(ninguna.Select(query_), 0);
}

TEST_F(TarjetaFidelizacionTest, UpdateAndDeleteWriteOnlyTheOwningCustomersCard) {
  Clientes();
  TCliente cliente;
  cliente.SetCliente(5);
  TTarjetaFidelizacion tarjeta;
  // The customer's code, 5, chooses the CLIENTE row that Update and Delete write into.
  tarjeta.SetCliente(&cliente);
  tarjeta.SetNumero("T-5");
  tarjeta.GetTipoTarjeta().SetTipo(7);
  tarjeta.SetSaldo(25);
  tarjeta.SetSaldoConsolidado(12);
  tarjeta.SetActiva(false);
  // A consolidation date without a day is stored as none.
  tarjeta.SetFechaConsolidado(0.5);
  EXPECT_EQ(tarjeta.Update(sql_), 1);
  EXPECT_TRUE(tarjeta.GetCargado());
  EXPECT_FALSE(tarjeta.GetNuevo());
  auto fila = FilaCliente(5);
  EXPECT_EQ(fila["TFIDE_NUMERO_"].AsString(), "T-5");
  EXPECT_EQ(fila["TFIDE_TIPO_"].AsInt64(), 7);
  EXPECT_EQ(fila["TFIDE_SALDO"].AsInt64(), 25);
  EXPECT_EQ(fila["TFIDE_SALDO_CONSOL"].AsInt64(), 12);
  EXPECT_EQ(fila["TFIDE_ACTIVA"].AsString(), "N");
  EXPECT_TRUE(fila["TFIDE_FECHA_CONSOL"].IsNull());
  // Any Update also sets SINCRONIZADO to 'N'.
  EXPECT_EQ(fila["SINCRONIZADO"].AsString(), "N");

  // Any other date is written with its time.
  const TDateTime fecha = EncodeDate(2024, 5, 6) + 0.75;
  tarjeta.SetFechaConsolidado(fecha);
  EXPECT_EQ(tarjeta.Update(sql_), 1);
  // A tolerance of 1e-6 days is about 0.09 seconds, enough for a stored timestamp to round-trip.
  EXPECT_NEAR(FilaCliente(5)["TFIDE_FECHA_CONSOL"].AsDateTime(), fecha, 1e-6);

  // The number selects the row: another number writes nothing.
  tarjeta.SetNumero("T-6");
  EXPECT_EQ(tarjeta.Update(sql_), 0);
  // Customer 5's row still holds T-5, so the failed update left it alone.
  EXPECT_EQ(FilaCliente(5)["TFIDE_NUMERO_"].AsString(), "T-5");

  // Delete sets the six card columns to NULL in the customer's row, which remains, and clears the
  // loaded flag.
  EXPECT_EQ(tarjeta.Delete(sql_), 1);
  EXPECT_FALSE(tarjeta.GetCargado());
  EXPECT_EQ(tarjeta.GetSaldo(), 25);  // the card in memory stays
  fila = FilaCliente(5);
  for (const char* c : {"TFIDE_NUMERO_", "TFIDE_TIPO_", "TFIDE_SALDO", "TFIDE_SALDO_CONSOL",
                        "TFIDE_FECHA_CONSOL", "TFIDE_ACTIVA"}) {
    SCOPED_TRACE(c);
    EXPECT_TRUE(fila[c].IsNull());
  }

  // The other customer's row was never touched.
  fila = FilaCliente(6);
  EXPECT_EQ(fila["TFIDE_NUMERO_"].AsString(), "T-6");
  EXPECT_EQ(fila["TFIDE_SALDO"].AsInt64(), 60);
  EXPECT_EQ(fila["SINCRONIZADO"].AsString(), "S");
}

TEST_F(TarjetaFidelizacionTest, WithoutOwningCustomerNothingIsWritten) {
  Clientes();
  TTarjetaFidelizacion tarjeta;
  tarjeta.SetNumero("T-5");
  tarjeta.SetSaldo(99);
  // Update then Delete: each must throw the same message and leave customer 5's balance and
  // SINCRONIZADO as seeded.
  for (int paso = 0; paso < 2; ++paso) {
    SCOPED_TRACE(paso == 0 ? "Update" : "Delete");
    try {
      if (paso == 0)
        tarjeta.Update(sql_);
      else
        tarjeta.Delete(sql_);
      FAIL() << "no error";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "La tarjeta de fidelización no tiene cliente asignado.");
    }
    EXPECT_EQ(FilaCliente(5)["TFIDE_SALDO"].AsInt64(), 10);
    EXPECT_EQ(FilaCliente(5)["SINCRONIZADO"].AsString(), "S");
  }
}

TEST_F(TarjetaFidelizacionTest, SetDatosLetsAReadingErrorPass) {
  TTarjetaFidelizacion tarjeta;
  db::Query q(db_, tr_);
  q.SetSQL("SELECT 'T2' AS TFIDE_NUMERO_, 'mucho' AS TFIDE_SALDO FROM RDB$DATABASE");
  q.Open();
  // SetDatos lets the reading error through where SetDatosConResultado returns 0, and still leaves
  // the card not loaded.
  EXPECT_ANY_THROW(tarjeta.SetDatos(q));
  EXPECT_FALSE(tarjeta.GetCargado());
}

}  // namespace

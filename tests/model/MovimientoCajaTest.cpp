/*
 * Checks till movements TMovimientoCaja that hang from a shift TTurno, which supplies the till,
 * series and warehouse. A movement is numbered by the first gap in its series, and Insert writes
 * the movement row, its payment-method rows and its portfolio movements. Insert also moves the
 * series counter inside the caller's transaction. Refusals come before any write, Select reloads
 * the child lists, and Update finds its row by the shift key. The file ends with defaults for a
 * new shift and with the insert, select, update and delete cycle and code exhaustion of
 * TConceptoMovimientoCaja.
 */
#include "model/pos/MovimientoCaja.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/articles/Almacen.h"
#include "model/core/Serie.h"
#include "model/parties/Cliente.h"
#include "model/pos/Caja.h"
#include "model/pos/ConceptoMovimientoCaja.h"
#include "model/pos/ConjuntoMovimientosCaja.h"
#include "model/pos/RecuentoSaldoFinal.h"
#include "model/pos/Turno.h"
#include "model/treasury/ConjuntoImportesFP.h"
#include "model/treasury/MovimientoCartera.h"
#include "model/treasury/VencimientoTPV.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/db/Transaction.h"
#include "tests/model/CompanyDbFixture.h"

namespace {

using company_db_fixture::CompanyDbFixture;
using company_db_fixture::Fila;

// Series that every fixture row uses; kSerie + 1 serves as an unrelated series.
constexpr int kSerie = 930;

// A shift of till 3 in series 930, warehouse "A1", with concept 5 and three
// payment methods stored.
class MovimientoCajaTest : public CompanyDbFixture {
protected:
  // The shift owns the movement set, and every movement built by Nuevo reaches its till, series
  // and warehouse through it.
  TTurno turno_;

  // Each test starts with series 930, concept 5 of type 2, payment methods 81 to 83 with their own
  // accounts, and shift 2 on till 3 in warehouse "A1".
  void SetUp() override {
    Run("INSERT INTO SERIE (SERIE_) VALUES (" + std::to_string(kSerie) + ")");
    Run("INSERT INTO CONCEPTOMOVIMIENTOCAJA (CONCEPTO_, TIPOMOVIMIENTO, DESCRIPCIONCONCEPTO, "
        "CTACONTABLE) VALUES (5, 2, 'Entrada', '5700')");
    Run("INSERT INTO FORMAPAGO (FORMAPAGO_, DESCRIPCION, CTACONTABLE) VALUES (81, 'Bizum', "
        "'5721')");
    Run("INSERT INTO FORMAPAGO (FORMAPAGO_, DESCRIPCION, CTACONTABLE) VALUES (82, 'Vale', "
        "'5722')");
    Run("INSERT INTO FORMAPAGO (FORMAPAGO_, DESCRIPCION, CTACONTABLE) VALUES (83, 'Cheque', "
        "'5723')");
    turno_.SetTurno(2);
    turno_.SetFechaApertura(EncodeDate(2024, 5, 6) + EncodeTime(8, 30, 0, 0));
    turno_.GetCaja().SetCaja(3);
    turno_.GetCaja().GetAlmacen().SetAlmacen("A1");
    turno_.GetCaja().GetSerie().SetSerie(kSerie);
  }

  // The shift's list owns the new movement, so the returned reference stays valid for the test;
  // concept 5 and amount 30 are enough for Insert to go through.
  TMovimientoCaja& Nuevo() {
    auto* m = turno_.GetMovimientos().Add(std::make_unique<TMovimientoCaja>());
    m->GetConcepto().SetConcepto(5);
    m->SetImporte(30);
    return *m;
  }

  // Inserts bare movement rows so that these numbers are taken in the given series.
  void Numeros(const std::vector<int>& numeros, int serie = kSerie) {
    for (int n : numeros)
      Run("INSERT INTO MOVIMIENTOCAJA (SERIE_, MOVIMIENTO_, CONCEPTO_) VALUES (" +
          std::to_string(serie) + ", " + std::to_string(n) + ", 5)");
  }

  // Adds the payment method's stored row to the split, its account replaced.
  void Pago(TMovimientoCaja& m, int formaPago, double importe, const std::string& cuenta) {
    // A parameter cast to VARCHAR(20) stands in for the stored account, so AddImporte reads the
    // payment method as if it had that account; empty and blank accounts come in this way too.
    db::Query q(db_, tr_);
    q.SetSQL(
        "SELECT FORMAPAGO_, DESCRIPCION, CAST(:C AS VARCHAR(20)) AS CTACONTABLE "
        "FROM FORMAPAGO WHERE FORMAPAGO_ = :F");
    q.ParamByName("C").SetString(cuenta);
    q.ParamByName("F").SetInteger(formaPago);
    ASSERT_TRUE(q.OpenFirst());
    m.GetOtrasFP().AddImporte(q, importe);
    q.Close();
  }

  // Reads the series row's SIGMOVIMIENTOCAJA counter straight from the database, not from any
  // object.
  int Contador() {
    return static_cast<int>(Row("SELECT SIGMOVIMIENTOCAJA FROM SERIE WHERE SERIE_ = " +
                                std::to_string(kSerie))["SIGMOVIMIENTOCAJA"]
                                .AsInt64());
  }
};

TEST_F(MovimientoCajaTest, TheNextNumberIsTheFirstGapOfTheTillsSeries) {
  const struct {
    std::vector<int> usados;
    int siguiente;
  } casos[] = {{{1, 2, 4}, 3}, {{1, 2, 3}, 4}, {{}, 1}, {{2, 3}, 1}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(testing::PrintToString(caso.usados));
    // Each case runs inside a savepoint that is rolled back, so its rows never reach the next
    // case.
    db::PuntoGuardado punto(tr_);
    Numeros(caso.usados);
    // Filling 1 to 5 in the next series changes no answer, so the gap is looked for in the till's
    // own series only.
    Numeros({1, 2, 3, 4, 5}, kSerie + 1);  // another series counts for nothing
    EXPECT_EQ(Nuevo().GetSiguienteCodigo(query_).AsInteger(), caso.siguiente);
    punto.Rollback();
  }
}

TEST_F(MovimientoCajaTest, AnInsertTakesTheGapAndMovesTheCounterInTheCallersTransaction) {
  Numeros({1, 2, 4});
  const int antes = Contador();
  db::PuntoGuardado punto(tr_);
  TMovimientoCaja& m = Nuevo();
  // With 1, 2 and 4 taken, Insert takes 3 and sets the counter to 4, one past the number taken,
  // both in the table and in the series object in memory.
  ASSERT_EQ(m.Insert(sql_), 1);
  EXPECT_EQ(m.GetMovimientoCaja(), 3);
  EXPECT_EQ(Contador(), 4);
  EXPECT_EQ(turno_.GetCaja().GetSerie().GetContador(TSerie::Contador::SIGMOVIMIENTOCAJA), 4);
  // After Insert the movement is neither new, modified nor loaded.
  EXPECT_FALSE(m.GetNuevo() || m.GetModificado() || m.GetCargado());

  // The row takes its till, shift, warehouse and opening from the shift, writes both flags as 'N'
  // and leaves the customer NULL when there is none.
  Fila fila = Row("SELECT * FROM MOVIMIENTOCAJA WHERE SERIE_ = 930 AND MOVIMIENTO_ = 3");
  EXPECT_EQ(fila["CAJA_"].AsInt64(), 3);
  EXPECT_EQ(fila["TURNO_"].AsInt64(), 2);
  EXPECT_EQ(fila["ALMACEN_"].AsString(), "A1");
  EXPECT_DOUBLE_EQ(fila["FECHA_APERTURA_"].AsDouble(), turno_.GetFechaApertura());
  EXPECT_EQ(fila["SINCRONIZADO"].AsString(), "N");
  EXPECT_EQ(fila["CONTABILIZADO"].AsString(), "N");
  EXPECT_TRUE(fila["CLIENTE_"].IsNull());

  // The counter goes with the caller's rollback.
  punto.Rollback();
  EXPECT_EQ(Contador(), antes);
  EXPECT_EQ(Count("MOVIMIENTOCAJA", "SERIE_ = 930 AND MOVIMIENTO_ = 3"), 0);
}

TEST_F(MovimientoCajaTest, PaymentRowsAreNumberedFromZeroAndABlankAccountShowsTheMethodsOwn) {
  TMovimientoCaja& m = Nuevo();
  m.SetContado(10);
  m.SetTarjeta(5);
  m.GetRecuento().SetCant050E(2);
  m.GetRecuento().SetCant001C(7);
  m.SetContabilizado(true);
  auto cliente = std::make_unique<TCliente>();
  cliente->SetCliente(4410);
  m.SetCliente(std::move(cliente));
  // Payment rows are numbered 0, 1 and 2 in the order they were added. An empty or all-blank
  // account is stored as NULL, and a given account is stored as written.
  Pago(m, 81, 6, "");
  Pago(m, 82, 4, "  ");
  Pago(m, 83, 5, "5799");
  ASSERT_EQ(m.Insert(sql_), 1);
  const int numero = m.GetMovimientoCaja();
  ASSERT_EQ(numero, 1);

  std::vector<Fila> filas =
      Rows("SELECT * FROM MOVIMIENTOCAJA_FP WHERE SERIE_ = 930 ORDER BY NUMERO");
  ASSERT_EQ(filas.size(), 3u);
  const char* cuentas[] = {nullptr, nullptr, "5799"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(filas[i]["NUMERO"].AsString(), std::to_string(i));
    EXPECT_EQ(filas[i]["FORMAPAGO_"].AsInt64(), 81 + i);
    if (cuentas[i])
      EXPECT_EQ(filas[i]["CTACONTABLEFP"].AsString(), cuentas[i]);
    else
      EXPECT_TRUE(filas[i]["CTACONTABLEFP"].IsNull());
  }
  Fila fila = Row("SELECT * FROM MOVIMIENTOCAJA WHERE SERIE_ = 930 AND MOVIMIENTO_ = 1");
  // OTRASFP holds the sum of the split: 6 + 4 + 5 = 15.
  EXPECT_DOUBLE_EQ(fila["OTRASFP"].AsDouble(), 15);
  EXPECT_EQ(fila["CLIENTE_"].AsInt64(), 4410);
  EXPECT_EQ(fila["CONTABILIZADO"].AsString(), "S");
  EXPECT_EQ(fila["CANT050E"].AsInt64(), 2);

  // Loading it back: the payment method's own account where none was stored.
  Run("UPDATE FORMAPAGO SET CTACONTABLE = '5729' WHERE FORMAPAGO_ = 82");
  TMovimientoCaja& leido = Nuevo();
  leido.SetMovimientoCaja(numero);
  ASSERT_EQ(leido.Select(query_), 1);
  ASSERT_EQ(leido.GetOtrasFP().Count(), 3);
  EXPECT_EQ(leido.GetOtrasFP().GetItem(0)->formaPago.GetCtaContable(), "5721");
  EXPECT_EQ(leido.GetOtrasFP().GetItem(1)->formaPago.GetCtaContable(), "5729");
  EXPECT_EQ(leido.GetOtrasFP().GetItem(2)->formaPago.GetCtaContable(), "5799");
  EXPECT_EQ(leido.GetOtrasFP().GetItem(1)->formaPago.GetDescripcion(), "Vale");
  EXPECT_DOUBLE_EQ(leido.GetOtrasFP().GetTotal(), 15);
  EXPECT_DOUBLE_EQ(leido.GetContado(), 10);
  EXPECT_DOUBLE_EQ(leido.GetTarjeta(), 5);
  EXPECT_TRUE(leido.GetContabilizado());
  // The count set as Cant001C comes back at index 0 and Cant050E at index 11.
  EXPECT_EQ(leido.GetRecuento().GetCantidad(0), 7);
  EXPECT_EQ(leido.GetRecuento().GetCantidad(11), 2);
  EXPECT_EQ(leido.GetConcepto().GetDescripcionConcepto(), "Entrada");
  EXPECT_EQ(leido.GetTipoMovimiento(), 2);
  ASSERT_NE(leido.GetCliente(), nullptr);
  EXPECT_EQ(leido.GetCliente()->GetCliente(), 4410);
}

TEST_F(MovimientoCajaTest, PortfolioMovementsAreNumberedWithinTheirDueAndPointBack) {
  // The due already has movement 1, so the two new portfolio movements are numbered 2 and 3 within
  // that due.
  Run("INSERT INTO VENCIMIENTO (VENCIMIENTO_, TIPO) VALUES (9301, 'T')");
  Run("INSERT INTO MOVIMIENTOCARTERA (VENCIMIENTO_, NUMERO, DEBE) VALUES (9301, 1, 20)");
  TVencimientoTPV due;
  due.SetVencimiento(9301);
  TMovimientoCaja& m = Nuevo();
  for (double haber : {8.0, 12.0}) {
    auto mc = std::make_unique<TMovimientoCartera>();
    mc->SetVencimiento(&due);
    mc->SetHaber(haber);
    m.AddMovimientoCartera(std::move(mc));
  }
  ASSERT_EQ(m.Insert(sql_), 1);

  std::vector<Fila> filas = Rows(
      "SELECT * FROM MOVIMIENTOCARTERA WHERE VENCIMIENTO_ = 9301 AND NUMERO > 1 ORDER BY NUMERO");
  ASSERT_EQ(filas.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(filas[i]["NUMERO"].AsInt64(), 2 + i);
    // Each portfolio row points back to its till movement through the series and the movement
    // number.
    EXPECT_EQ(filas[i]["SERIE_MOV_"].AsInt64(), kSerie);
    EXPECT_EQ(filas[i]["MOVIMIENTOCAJA_"].AsInt64(), m.GetMovimientoCaja());
  }

  TMovimientoCaja& leido = Nuevo();
  leido.SetMovimientoCaja(m.GetMovimientoCaja());
  ASSERT_EQ(leido.Select(query_), 1);
  ASSERT_EQ(leido.GetMovimientosCartera().Count(), 2);
  for (int i = 0; i < 2; ++i) {
    TMovimientoCartera* mc = leido.GetMovimientosCartera().Get(i);
    EXPECT_EQ(mc->GetNumero(), 2 + i);
    ASSERT_NE(mc->GetVencimiento(), nullptr);
    EXPECT_EQ(mc->GetVencimiento()->GetVencimiento(), 9301);
    // On reload, every portfolio movement points to its due and back to the movement that loaded
    // it.
    EXPECT_EQ(mc->GetMovimientoCaja(), &leido);
  }
  EXPECT_DOUBLE_EQ(leido.GetMovimientosCartera().Get(1)->GetHaber(), 12);
}

TEST_F(MovimientoCajaTest, RefusalsComeBeforeAnyStatementAndLeaveNothing) {
  Run("INSERT INTO VENCIMIENTO (VENCIMIENTO_, TIPO) VALUES (9302, 'T')");
  TVencimientoTPV due;
  due.SetVencimiento(9302);
  const int antes = Contador();

  // Insert must throw an exception whose text contains the given words. Afterwards no movement,
  // payment or portfolio row exists, and the counter is unchanged, which shows the check ran
  // before any write.
  auto probar = [&](TMovimientoCaja& m, const std::string& texto) {
    SCOPED_TRACE(texto);
    try {
      m.Insert(sql_);
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_NE(std::string(e.what()).find(texto), std::string::npos) << e.what();
    }
    EXPECT_EQ(Count("MOVIMIENTOCAJA", "1 = 1"), 0);
    EXPECT_EQ(Count("MOVIMIENTOCAJA_FP", "1 = 1"), 0);
    EXPECT_EQ(Count("MOVIMIENTOCARTERA", "VENCIMIENTO_ = 9302"), 0);
    EXPECT_EQ(Contador(), antes);
  };

  // Observations longer than their column: the field is named.
  TMovimientoCaja& largo = Nuevo();
  // 101 characters exceed the column, and the refusal names the field even though a payment and a
  // portfolio movement are waiting to be written.
  largo.SetDescripcion(std::string(101, 'x'));
  Pago(largo, 81, 6, "");
  auto mc = std::make_unique<TMovimientoCartera>();
  mc->SetVencimiento(&due);
  largo.AddMovimientoCartera(std::move(mc));
  probar(largo, "DESCRIPCION");

  // A movement outside any shift, or in a set without one.
  TMovimientoCaja suelto;
  // A movement outside any set, and one in a set with no shift, are both refused for the missing
  // shift.
  probar(suelto, "turno");
  TConjuntoMovimientosCaja sinTurno;
  TMovimientoCaja enSetSinTurno(&sinTurno);
  probar(enSetSinTurno, "turno");

  // A till whose series has no row.
  TTurno otro;
  otro.GetCaja().GetSerie().SetSerie(939);
  TMovimientoCaja sinSerie(&otro.GetMovimientos());
  sinSerie.GetConcepto().SetConcepto(5);
  // A till whose series has no row is refused with the series number in the message.
  probar(sinSerie, "No existe la serie 939 de la caja.");
}

TEST_F(MovimientoCajaTest, ANumberNotStoredSelectsNothingAndStillReloadsTheLists) {
  TMovimientoCaja& m = Nuevo();
  Pago(m, 81, 6, "");
  TVencimientoTPV due;
  auto mc = std::make_unique<TMovimientoCartera>();
  mc->SetVencimiento(&due);
  m.AddMovimientoCartera(std::move(mc));
  m.SetMovimientoCaja(77);
  m.SetDescripcion("antes");
  // Number 77 is not stored, so Select returns 0. The payment split, its total and the portfolio
  // list are emptied anyway, while the description keeps its earlier value.
  EXPECT_EQ(m.Select(query_), 0);
  EXPECT_EQ(m.GetOtrasFP().Count(), 0);
  EXPECT_DOUBLE_EQ(m.GetOtrasFP().GetTotal(), 0);
  EXPECT_EQ(m.GetMovimientosCartera().Count(), 0);
  EXPECT_EQ(m.GetDescripcion(), "antes");
}

TEST_F(MovimientoCajaTest, ARowWithoutCardDataOrCustomerKeepsWhatTheMovementHeld) {
  Run("INSERT INTO MOVIMIENTOCAJA (SERIE_, MOVIMIENTO_, CONCEPTO_, DESCRIPCION, IMPORTE, "
      "CONTADO, TARJETA, CONTABILIZADO, CTACONTABLE, FECHAHORA) VALUES (930, 8, 5, 'Cambio', 12, "
      "2, 3, 'N', '570', '2024-05-06 10:00:00')");
  std::string cantidades;
  // The recount columns come from kColumnas, so the query carries every column that SetDatos reads
  // for the counts.
  for (const char* c : TRecuentoSaldoFinal::kColumnas) cantidades += std::string(", M.") + c;
  db::Query q(db_, tr_);
  q.SetSQL(
      "SELECT M.MOVIMIENTO_, M.FECHAHORA, M.CONCEPTO_, CM.TIPOMOVIMIENTO, "
      "CM.DESCRIPCIONCONCEPTO, M.CTACONTABLE, M.DESCRIPCION, M.REFERENCIA, M.IMPORTE, "
      "M.CONTADO, M.TARJETA, M.CONTABILIZADO, M.CLIENTE_, C.NIF, C.NOMBRE" +
      cantidades +
      " FROM MOVIMIENTOCAJA M JOIN CONCEPTOMOVIMIENTOCAJA CM ON CM.CONCEPTO_ = M.CONCEPTO_ "
      "LEFT JOIN CLIENTE C ON C.CLIENTE_ = M.CLIENTE_ WHERE M.SERIE_ = 930");
  ASSERT_TRUE(q.OpenFirst());

  TMovimientoCaja& m = Nuevo();
  // The card-terminal data and the customer are set before loading, to show that a row without
  // them does not wipe them.
  m.SetTpvpcCecabank("datos del datáfono");
  auto cliente = std::make_unique<TCliente>();
  cliente->SetCliente(51);
  m.SetCliente(std::move(cliente));
  m.SetDatos(q);
  q.Close();
  EXPECT_EQ(m.GetMovimientoCaja(), 8);
  EXPECT_EQ(m.GetDescripcion(), "Cambio");
  EXPECT_DOUBLE_EQ(m.GetImporte(), 12);
  EXPECT_DOUBLE_EQ(m.GetTarjeta(), 3);
  EXPECT_EQ(m.GetCtaContable(), "570");
  EXPECT_DOUBLE_EQ(m.GetFechaHora(), EncodeDate(2024, 5, 6) + EncodeTime(10, 0, 0, 0));
  // The row has no terminal data and a NULL customer, so both keep what the movement held before
  // SetDatos.
  EXPECT_EQ(m.GetTpvpcCecabank(), "datos del datáfono");
  ASSERT_NE(m.GetCliente(), nullptr);
  EXPECT_EQ(m.GetCliente()->GetCliente(), 51);
}

TEST_F(MovimientoCajaTest, AnUpdateFindsItsRowByTheSixColumnsAndRewritesThePaymentRows) {
  TMovimientoCaja& m = Nuevo();
  Pago(m, 81, 6, "");
  Pago(m, 82, 4, "");
  ASSERT_EQ(m.Insert(sql_), 1);

  m.SetDescripcion("Corregido");
  // Clearing the split and adding method 83 makes Update replace the two stored payment rows with
  // a single one.
  m.GetOtrasFP().Clear();
  Pago(m, 83, 9, "");
  ASSERT_EQ(m.Update(sql_), 1);
  EXPECT_TRUE(m.GetCargado());
  EXPECT_EQ(
      Row("SELECT DESCRIPCION FROM MOVIMIENTOCAJA WHERE SERIE_ = 930")["DESCRIPCION"].AsString(),
      "Corregido");
  std::vector<Fila> filas = Rows("SELECT * FROM MOVIMIENTOCAJA_FP WHERE SERIE_ = 930");
  ASSERT_EQ(filas.size(), 1u);
  EXPECT_EQ(filas[0]["FORMAPAGO_"].AsInt64(), 83);

  // Another opening date-time is another shift's row.
  turno_.SetFechaApertura(turno_.GetFechaApertura() + 1);
  EXPECT_EQ(m.Update(sql_), 0);
}

TEST_F(MovimientoCajaTest, ClearResetsTheAmountButKeepsTheCashAndCardParts) {
  TMovimientoCaja& m = Nuevo();
  m.SetContado(7);
  m.SetTarjeta(8);
  m.SetDescripcion("x");
  m.SetMovimientoCaja(4);
  // Clear sets the number to -1, the amount to 0 and the description and concept to empty, but the
  // movement stays in the shift's set.
  m.Clear();
  EXPECT_EQ(m.GetMovimientoCaja(), -1);
  EXPECT_DOUBLE_EQ(m.GetImporte(), 0);
  EXPECT_EQ(m.GetDescripcion(), "");
  EXPECT_EQ(m.GetConcepto().GetConcepto(), 0);
  EXPECT_EQ(m.GetConjunto(), &turno_.GetMovimientos());
  m.GetConcepto().SetConcepto(5);
  // Cash and card survived Clear and are written by the next Insert, while the amount goes in as
  // 0.
  ASSERT_EQ(m.Insert(sql_), 1);
  Fila fila = Row("SELECT * FROM MOVIMIENTOCAJA WHERE SERIE_ = 930");
  EXPECT_DOUBLE_EQ(fila["CONTADO"].AsDouble(), 7);
  EXPECT_DOUBLE_EQ(fila["TARJETA"].AsDouble(), 8);
  EXPECT_DOUBLE_EQ(fila["IMPORTE"].AsDouble(), 0);
}

TEST(TurnoTest, ANewShiftHasNumberZeroOpeningZeroAndATillWithCodeZero) {
  TTurno turno;
  EXPECT_EQ(turno.GetTurno(), 0);
  EXPECT_EQ(turno.GetFechaApertura(), 0);
  EXPECT_EQ(turno.GetCaja().GetCaja(), 0);
  // The shift's own movement set points back to it, while the till's set has no shift.
  EXPECT_EQ(turno.GetMovimientos().GetTurno(), &turno);
  EXPECT_EQ(turno.GetMovimientos().Count(), 0);
  EXPECT_EQ(turno.GetRecuento1().GetCantidad(14), 0);
  EXPECT_EQ(turno.GetCaja().GetMovimientos().GetTurno(), nullptr);
}

// ---------------------------------------------------------------------------
// Concepts

class ConceptoMovimientoCajaTest : public CompanyDbFixture {};

TEST_F(ConceptoMovimientoCajaTest, InsertSelectUpdateAndDeleteRoundTrip) {
  TConceptoMovimientoCaja c;
  c.SetConcepto(61);
  c.SetTipoMovimiento(1);
  c.SetDescripcionConcepto("Retirada");
  c.SetCtaContable("5701");
  ASSERT_EQ(c.Insert(sql_), 1);
  // Right after Insert the concept is neither new nor loaded; only the Select below marks the
  // fresh object as loaded.
  EXPECT_FALSE(c.GetNuevo() || c.GetCargado());

  TConceptoMovimientoCaja leido;
  leido.SetConcepto(61);
  ASSERT_EQ(leido.Select(query_), 1);
  EXPECT_TRUE(leido.GetCargado());
  EXPECT_EQ(leido.GetTipoMovimiento(), 1);
  EXPECT_EQ(leido.GetNombre(), "Retirada");
  EXPECT_EQ(leido.GetCtaContable(), "5701");
  // The code is set by loading only.
  leido.SetCodigo(Variant(5));
  EXPECT_EQ(leido.GetCodigo().AsInteger(), 61);

  leido.SetDescripcionConcepto("Retirada a banco");
  ASSERT_EQ(leido.Update(sql_), 1);
  EXPECT_EQ(Row("SELECT DESCRIPCIONCONCEPTO FROM CONCEPTOMOVIMIENTOCAJA WHERE CONCEPTO_ = 61")
                ["DESCRIPCIONCONCEPTO"]
                    .AsString(),
            "Retirada a banco");

  ASSERT_EQ(leido.Delete(sql_), 1);
  // Delete clears the loaded mark, and a new lookup of code 61 finds nothing.
  EXPECT_FALSE(leido.GetCargado());
  TConceptoMovimientoCaja otro;
  otro.SetConcepto(61);
  EXPECT_EQ(otro.Select(query_), 0);
}

TEST_F(ConceptoMovimientoCajaTest, TheNextCodeIsTheFirstGapAndAFullTableIsRefused) {
  Run("INSERT INTO CONCEPTOMOVIMIENTOCAJA (CONCEPTO_) VALUES (1)");
  Run("INSERT INTO CONCEPTOMOVIMIENTOCAJA (CONCEPTO_) VALUES (2)");
  Run("INSERT INTO CONCEPTOMOVIMIENTOCAJA (CONCEPTO_) VALUES (4)");
  TConceptoMovimientoCaja c;
  // With 1, 2 and 4 taken, the first gap 3 is handed out.
  EXPECT_EQ(c.GetSiguienteCodigo(query_).AsInteger(), 3);

  // Every code up to the last one taken: no code in use is handed out.
  Run("EXECUTE BLOCK AS DECLARE I INTEGER = 5; BEGIN "
      "INSERT INTO CONCEPTOMOVIMIENTOCAJA (CONCEPTO_) VALUES (3); "
      "WHILE (I <= 999998) DO BEGIN "
      "INSERT INTO CONCEPTOMOVIMIENTOCAJA (CONCEPTO_) VALUES (:I); I = I + 1; END END");
  // With every code up to 999998 taken, the next code is 999999.
  EXPECT_EQ(c.GetSiguienteCodigo(query_).AsInteger(), 999999);
  Run("INSERT INTO CONCEPTOMOVIMIENTOCAJA (CONCEPTO_) VALUES (999999)");
  try {
    // Once 999999 is taken no code is left, and the call throws with this message instead of
    // handing out a code already in use.
    c.GetSiguienteCodigo(query_);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "No quedan códigos libres para conceptos de caja.");
  }
}

}  // namespace

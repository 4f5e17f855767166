// Dues and their portfolio movements over the real company schema: the order
// of the statements, the numbering, the balances and the guarded deletes.
#include "model/treasury/Vencimiento.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "model/core/EntradaAlmacen.h"
#include "model/core/Numeracion.h"
#include "model/core/SalidaAlmacen.h"
#include "model/core/Serie.h"
#include "model/invoices/FacturaEntradaAlmacen.h"
#include "model/invoices/FacturaSalidaAlmacen.h"
#include "model/parties/Cliente.h"
#include "model/parties/Proveedor.h"
#include "model/parties/Vendedor.h"
#include "model/pos/Caja.h"
#include "model/pos/FacturaTPV.h"
#include "model/pos/MovimientoCaja.h"
#include "model/pos/Ticket.h"
#include "model/pos/Turno.h"
#include "model/treasury/ConceptoCartera.h"
#include "model/treasury/MvtoCarteraCobro.h"
#include "model/treasury/MvtoCarteraPago.h"
#include "model/treasury/VencimientoCobro.h"
#include "model/treasury/VencimientoPago.h"
#include "model/treasury/VencimientoTPV.h"
#include "model/treasury/VtoAnticipoCobro.h"
#include "model/treasury/VtoAnticipoPago.h"
#include "platform/core/Exception.h"
#include "platform/db/DbError.h"
#include "platform/db/Monitor.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace {

using company_db_fixture::CompanyDbFixture;
using company_db_fixture::Fila;
using testing_support::ScriptedDialogs;
using testing_support::TestDatabase;

// The statements the company database executes while it is installed.
class Registro : public db::Monitor {
public:
  // Saves the connection's current trace flags, then traces only executed queries and installs
  // this object as the monitor. From then on, each statement the database runs reaches OnEvent
  // until the destructor runs.
  explicit Registro(db::Database& database) : db_(database), flags_(database.TraceFlags()) {
    db_.SetTraceFlags(db::tfQExecute);
    db_.SetMonitor(this);
  }
  // Detaches the monitor before restoring the saved flags. Later tests on the same connection then
  // trace exactly as they did before this recorder existed.
  ~Registro() override {
    db_.SetMonitor(nullptr);
    db_.SetTraceFlags(flags_);
  }
  // Keeps only statements that contain "INSERT INTO" and appends each target table in execution
  // order. The first test compares that order against a fixed list.
  void OnEvent(db::TraceFlag, const std::string& text, TDateTime) override {
    if (text.find("INSERT INTO") != std::string::npos) inserts.push_back(Tabla(text));
  }
  std::vector<std::string> inserts;  // the tables, in order

private:
  // Skips the twelve characters of "INSERT INTO " and cuts at the first space or opening
  // parenthesis. For example, "INSERT INTO VENCIMIENTO (VENCIMIENTO_, TIPO) VALUES ..." yields
  // "VENCIMIENTO".
  static std::string Tabla(const std::string& text) {
    const size_t inicio = text.find("INSERT INTO ") + 12;
    return text.substr(inicio, text.find_first_of(" (", inicio) - inicio);
  }
  db::Database& db_;
  unsigned flags_;
};

// Reports whether the named column of a fetched row holds SQL NULL.
bool Nulo(const Fila& fila, const std::string& columna) { return fila.at(columna).IsNull(); }
// Spells a null column as "<NULL>", so the case tables can expect a null subtype or series as an
// ordinary string.
std::string Texto(const Fila& fila, const std::string& columna) {
  return fila.at(columna).IsNull() ? std::string("<NULL>") : fila.at(columna).AsString();
}
double Doble(const Fila& fila, const std::string& columna) { return fila.at(columna).AsDouble(); }

class VencimientoTest : public CompanyDbFixture {
protected:
  // Each test scripts the one box it expects with Expect before the call that should show it, and
  // clears the record between cases.
  ScriptedDialogs dialogs_;  // an unscripted box fails the test

  // A sales due of the amount on sales invoice serie/numero.
  std::unique_ptr<TVencimientoCobro> Cobro(double importe, TFacturaSalidaAlmacen* factura) {
    // Every due built here shares the date, concept, instalment 1 and customer 7, so tests differ
    // only in amount and invoice. A null factura gives a due with no invoice, which
    // ASalesDueWritesNoInvoiceKeyWithoutOne writes and checks.
    auto v = std::make_unique<TVencimientoCobro>();
    v->SetFecha(EncodeDate(2024, 5, 10));
    v->SetConcepto("Factura 1/1");
    v->SetImporte(importe);
    v->SetNumero(1);
    v->GetCliente().SetCliente(7);
    v->SetFactura(factura);
    return v;
  }

  // Builds a customer advance dated 1 May 2024 and hands the document's address to SetDocumento.
  // Callers keep the order built by Pedido alive for the whole test.
  std::unique_ptr<TVtoAnticipoCobro> Anticipo(double importe, TSalidaAlmacen& documento) {
    auto a = std::make_unique<TVtoAnticipoCobro>();
    a->SetFecha(EncodeDate(2024, 5, 1));
    a->SetConcepto("Anticipo Pedido 0001/0000003");
    a->SetImporte(importe);
    a->SetDocumento(&documento);
    return a;
  }

  // Writes a portfolio movement straight through SQL, bypassing the model classes, so tests can
  // lay down exact debit, credit and subtype values. A null subtipo binds SQL NULL. The statement
  // is closed afterwards so sql_ can be reused.
  void Movimiento(int32_t vencimiento, int numero, char tipo, double debe, double haber,
                  const char* subtipo = nullptr) {
    sql_.SetSQL(
        "INSERT INTO MOVIMIENTOCARTERA (VENCIMIENTO_, NUMERO, TIPO_, DEBE, HABER, SUBTIPO) "
        "VALUES (:V, :N, :T, :D, :H, :S)");
    sql_.ParamByName("V").SetInteger(vencimiento);
    sql_.ParamByName("N").SetInteger(numero);
    sql_.ParamByName("T").SetString(std::string(1, tipo));
    sql_.ParamByName("D").SetDouble(debe);
    sql_.ParamByName("H").SetDouble(haber);
    if (subtipo)
      sql_.ParamByName("S").SetString(subtipo);
    else
      sql_.ParamByName("S").SetNull();
    sql_.ExecQuery();
    sql_.Close();
  }

  // Inserts a bare due with only its number and kind letter. The tests use 'C' and 'P', plus 'A'
  // for advances and 'T' for point of sale.
  void Vencimiento(int32_t numero, char tipo) {
    Run("INSERT INTO VENCIMIENTO (VENCIMIENTO_, TIPO) VALUES (" + std::to_string(numero) + ", '" +
        std::string(1, tipo) + "')");
  }

  // Builds a sales document of type 9, number 3, series 1 and customer 7. The advance tests read
  // these exact values back from the advance's own rows.
  static std::unique_ptr<TSalidaAlmacen> Pedido() {
    auto pedido = std::make_unique<TSalidaAlmacen>();
    pedido->SetTipo(9);
    pedido->SetNumero(3);
    pedido->GetSerie().SetSerie(1);
    pedido->GetCliente().SetCliente(7);
    return pedido;
  }

  // Checks one recorded message box: caption, text, a warning icon and a single OK button. Every
  // guard message in these tests has that shape.
  void Caja(const ScriptedDialogs::Call& call, const std::string& caption,
            const std::string& text) {
    EXPECT_EQ(call.caption, caption);
    EXPECT_EQ(call.text, text);
    EXPECT_EQ(call.icon, ui::MsgIcon::Warning);
    EXPECT_EQ(call.buttons, ui::mbOK);
  }
};

// Creates the recorder only after the invoice and due are built, just before Insert, so it
// captures exactly the statements Insert runs. The destructor detaches it at the end of the test.
TEST_F(VencimientoTest, ASalesDueIsWrittenDueThenOpeningMovementThenItsRow) {
  TFacturaSalidaAlmacen factura;
  factura.GetSerie().SetSerie(1);
  factura.SetNumero(1);
  auto v = Cobro(50.00, &factura);
  Registro registro(db_);
  // Insert reports one written due as 1. The due number is assigned during this call, which is why
  // it is read only afterwards.
  ASSERT_EQ(v->Insert(sql_), 1);
  EXPECT_EQ(registro.inserts,
            (std::vector<std::string>{"VENCIMIENTO", "MOVIMIENTOCARTERA", "VENCIMIENTOCOBRO"}));
  const int32_t n = v->GetVencimiento();
  ASSERT_GT(n, 0);
  const std::string donde = " WHERE VENCIMIENTO_=" + std::to_string(n);
  Fila due = Row("SELECT * FROM VENCIMIENTO" + donde);
  EXPECT_EQ(Texto(due, "TIPO"), "C");
  EXPECT_EQ(Texto(due, "ESTADO"), "N");
  EXPECT_TRUE(Nulo(due, "VENDEDOR_"));
  Fila mov = Row("SELECT * FROM MOVIMIENTOCARTERA" + donde);
  // A receivable opens with movement number 1 carrying the whole amount on the debit side.
  // Concept, subtype and counterpart are left null.
  EXPECT_EQ(mov["NUMERO"].AsInt64(), 1);
  EXPECT_DOUBLE_EQ(Doble(mov, "DEBE"), 50.0);
  EXPECT_DOUBLE_EQ(Doble(mov, "HABER"), 0.0);
  EXPECT_TRUE(Nulo(mov, "CONCEPTO_"));
  EXPECT_TRUE(Nulo(mov, "SUBTIPO"));
  EXPECT_TRUE(Nulo(mov, "CONTRAPARTIDA"));
  EXPECT_EQ(Texto(mov, "TIPO_"), "C");
  Fila fila = Row("SELECT * FROM VENCIMIENTOCOBRO" + donde);
  EXPECT_EQ(Texto(fila, "COBRADO"), "N");
  EXPECT_EQ(fila["SERIE_"].AsInt64(), 1);
  EXPECT_EQ(fila["FACTURA_"].AsInt64(), 1);
  EXPECT_EQ(v->GetMovimientos().Count(), 1);
  // After a successful insert, the in-memory object counts as neither new, modified nor loaded.
  EXPECT_FALSE(v->GetNuevo() || v->GetModificado() || v->GetCargado());
}

TEST_F(VencimientoTest, EachKindOpensWithItsSideAndSubtype) {
  auto pedido = Pedido();
  auto anticipo = Anticipo(30, *pedido);
  ASSERT_EQ(anticipo->Insert(sql_), 1);

  TTicket ticket;
  ticket.SetNumero(4);
  ticket.GetTurno().GetCaja().SetCaja(2);
  ticket.GetTurno().GetCaja().GetSerie().SetSerie(5);
  // A point-of-sale due tied to a ticket rather than an invoice. The ticket's number, cash box and
  // series become the key columns of its own row.
  TVencimientoTPV tpv;
  tpv.SetImporte(20);
  tpv.SetTicket(&ticket);
  ASSERT_EQ(tpv.Insert(sql_), 1);

  TVencimientoPago pago;
  pago.SetImporte(40);
  pago.GetProveedor().SetProveedor("P1");
  ASSERT_EQ(pago.Insert(sql_), 1);

  // Receivables open on DEBE, with subtype A for an advance and T for point of sale. A payable
  // opens on HABER with no subtype, written here as "<NULL>" to match Texto.
  struct Caso {
    const char* que;
    int32_t vencimiento;
    const char* tipo;
    double debe, haber;
    const char* subtipo;
  } casos[] = {
      {"customer advance", anticipo->GetVencimiento(), "C", 30, 0, "A"},
      {"point of sale", tpv.GetVencimiento(), "C", 20, 0, "T"},
      {"payable", pago.GetVencimiento(), "P", 0, 40, "<NULL>"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    Fila mov =
        Row("SELECT * FROM MOVIMIENTOCARTERA WHERE VENCIMIENTO_=" + std::to_string(c.vencimiento));
    EXPECT_EQ(Texto(mov, "TIPO_"), c.tipo);
    EXPECT_DOUBLE_EQ(Doble(mov, "DEBE"), c.debe);
    EXPECT_DOUBLE_EQ(Doble(mov, "HABER"), c.haber);
    EXPECT_EQ(Texto(mov, "SUBTIPO"), c.subtipo);
  }
  // The point-of-sale row takes ticket 4, box 2 and series 5 from the ticket and its shift.
  // FACTURA_ stays null because no invoice was given.
  Fila t = Row("SELECT * FROM VENCIMIENTOTPV WHERE VENCIMIENTO_=" +
               std::to_string(tpv.GetVencimiento()));
  EXPECT_EQ(t["TICKET_"].AsInt64(), 4);
  EXPECT_EQ(t["CAJA_"].AsInt64(), 2);
  EXPECT_EQ(t["SERIE_"].AsInt64(), 5);
  EXPECT_TRUE(Nulo(t, "FACTURA_"));
  Fila va = Row("SELECT * FROM VTOANTICOBRO WHERE VENCIMIENTO_=" +
                std::to_string(anticipo->GetVencimiento()));
  // The advance row copies type 9, number 3 and customer 7 from the order built by Pedido.
  EXPECT_EQ(va["TIPO_"].AsInt64(), 9);
  EXPECT_EQ(va["NUMEROSALIDA_"].AsInt64(), 3);
  EXPECT_EQ(va["CLIENTE_"].AsInt64(), 7);
}

TEST_F(VencimientoTest, DuesTakeTheLowestFreeNumberAndKeepAFreeOneGiven) {
  // Empties the due table so that 1, 2 and 5 are the only numbers in use. The lowest free number
  // is then 3, not 6.
  Run("DELETE FROM VENCIMIENTO");
  for (int n : {1, 2, 5}) Vencimiento(n, 'C');
  auto v = Cobro(10, nullptr);
  // GetSiguienteCodigo fills the lowest gap: with 1, 2 and 5 stored it returns 3.
  EXPECT_EQ(v->GetSiguienteCodigo(query_).AsInteger(), 3);

  v->SetVencimiento(2);  // stored already: renumbered
  ASSERT_EQ(v->Insert(sql_), 1);
  // Number 2 was taken, so Insert replaced it with the lowest free number, 3.
  EXPECT_EQ(v->GetVencimiento(), 3);

  auto libre = Cobro(10, nullptr);
  // Number 9 is free, so Insert keeps it instead of renumbering.
  libre->SetVencimiento(9);
  ASSERT_EQ(libre->Insert(sql_), 1);
  EXPECT_EQ(libre->GetVencimiento(), 9);
  EXPECT_EQ(Count("VENCIMIENTOCOBRO", "VENCIMIENTO_ IN (3, 9)"), 2);
  // Instalments count within the invoice: 1 and 2 used give 3.
  TFacturaSalidaAlmacen factura;
  factura.GetSerie().SetSerie(2);
  factura.SetNumero(60);
  // Stores instalments 1 and 2 of invoice 2/60 as separate dues, so the next instalment number can
  // be computed within that invoice.
  for (int numero : {1, 2}) {
    auto plazo = Cobro(10, &factura);
    plazo->SetNumero(numero);
    ASSERT_EQ(plazo->Insert(sql_), 1);
  }
  auto tercero = Cobro(10, &factura);
  EXPECT_EQ(tercero->GetNumerosVencimiento(query_), 3);
}

TEST_F(VencimientoTest, APurchaseDueLoadsItsSupplierAndInvoiceThroughTheView) {
  // The supplier and the purchase invoice are written directly, so Select can fill them only from
  // the joined view columns.
  Run("INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE, CTACON) VALUES ('PV97', 'Cervezas', "
      "'400000097')");
  Run("INSERT INTO FACTURACOMPRA (SERIEFAC_, FACTURA_, FECHA, REFERENCIA) VALUES (2, 15, "
      "'2024-04-20', 'F-77')");
  TFacturaEntradaAlmacen factura;
  factura.GetSerie().SetSerie(2);
  factura.SetNumero(15);
  TVencimientoPago pago;
  pago.SetImporte(120);
  pago.SetConcepto("Compra");
  pago.GetProveedor().SetProveedor("PV97");
  pago.SetFactura(&factura);
  ASSERT_EQ(pago.Insert(sql_), 1);

  TVencimientoPago leido;
  leido.SetVencimiento(pago.GetVencimiento());
  // Select returns the number of rows it read, here 1, and fills the supplier and a new invoice
  // object from the view.
  ASSERT_EQ(leido.Select(query_), 1);
  EXPECT_EQ(leido.GetPagado(), 'N');
  EXPECT_EQ(leido.GetConcepto(), "Compra");
  EXPECT_EQ(leido.GetProveedor().GetProveedor(), "PV97");
  // The supplier's account comes from the PROVEEDOR row inserted above, not from anything set on
  // the due.
  EXPECT_EQ(leido.GetProveedor().GetDatos().CTACON, "400000097");
  ASSERT_NE(leido.GetFactura(), nullptr);
  EXPECT_EQ(leido.GetFactura()->GetReferencia(), "F-77");
  EXPECT_DOUBLE_EQ(leido.GetFactura()->GetFecha(), EncodeDate(2024, 4, 20));
  EXPECT_EQ(leido.GetFactura()->GetProveedor().GetNombre(), "Cervezas");

  // An update rewrites the row but leaves the remitted flag to the
  // remittances.
  leido.SetImporte(130);
  leido.SetRemesado(true);
  // Update writes the new amount of 130. REMESADO in the table stays 'N' even though the object
  // says remitted.
  ASSERT_EQ(leido.Update(sql_), 1);
  Fila fila =
      Row("SELECT * FROM VENCIMIENTO WHERE VENCIMIENTO_=" + std::to_string(pago.GetVencimiento()));
  EXPECT_DOUBLE_EQ(Doble(fila, "IMPORTE"), 130);
  EXPECT_EQ(Texto(fila, "REMESADO"), "N");
  // The object is still marked as loaded after the update.
  EXPECT_TRUE(leido.GetCargado());

  // A supplier code longer than the column is refused naming it, and nothing
  // is left behind.
  const int antes = Count("VENCIMIENTO", "1=1");
  TVencimientoPago largo;
  largo.GetProveedor().SetProveedor("PROVEEDOR123");
  EXPECT_THROW(largo.Insert(sql_), Exception);
  EXPECT_EQ(Count("VENCIMIENTO", "1=1"), antes);
}

TEST_F(VencimientoTest, AnAdvanceAppliedToAnInvoiceDueSettlesAndCollectsIt) {
  auto pedido = Pedido();
  auto anticipo = Anticipo(50, *pedido);
  ASSERT_EQ(anticipo->Insert(sql_), 1);
  auto v = Cobro(50, nullptr);
  ASSERT_EQ(v->Insert(sql_), 1);
  // With only the opening debit of 50, the due is not yet settled.
  EXPECT_FALSE(v->IsSaldado(query_));

  // The advance's opening movement (number 1) is the source of the credit applied to the invoice
  // due.
  const TMovimientoCartera& origen = *anticipo->GetMovimientos().Get(0);
  // Writes movement 2 on the due: 50 on HABER, referencing the advance's due number and movement
  // 1, with subtype F. The balance of 50 − 50 = 0 then marks the due settled and sets COBRADO to
  // 'S'.
  v->AddMovimiento(query_, origen, 50.00);
  const std::string donde = " WHERE VENCIMIENTO_=" + std::to_string(v->GetVencimiento());
  Fila mov = Row("SELECT * FROM MOVIMIENTOCARTERA" + donde + " AND NUMERO=2");
  ASSERT_FALSE(mov.empty());
  EXPECT_DOUBLE_EQ(Doble(mov, "HABER"), 50.0);
  EXPECT_DOUBLE_EQ(Doble(mov, "DEBE"), 0.0);
  EXPECT_EQ(mov["VTO_REF"].AsInt64(), anticipo->GetVencimiento());
  EXPECT_EQ(mov["NUM_REF"].AsInt64(), 1);
  EXPECT_EQ(Texto(mov, "SUBTIPO"), "F");
  EXPECT_TRUE(v->IsSaldado(query_));
  EXPECT_EQ(Texto(Row("SELECT COBRADO FROM VENCIMIENTOCOBRO" + donde), "COBRADO"), "S");
  EXPECT_EQ(v->GetMovimientos().Count(), 2);

  // A due without movements loaded takes nothing.
  TVencimientoCobro vacio;
  vacio.SetVencimiento(v->GetVencimiento());
  // This due object has no movements loaded, so AddMovimiento writes nothing. The row count stays
  // at 2.
  vacio.AddMovimiento(query_, origen, 1);
  // substr(7) drops the leading " WHERE " (seven characters), leaving only the condition that
  // Count expects.
  EXPECT_EQ(Count("MOVIMIENTOCARTERA", donde.substr(7)), 2);
}

TEST_F(VencimientoTest, SelectFillsTheDueAndTheInvoiceItOwns) {
  // Writes the customer and invoice rows directly, so the invoice Select builds must take its
  // customer, account and cash box from these rows.
  Run("INSERT INTO CLIENTE (CLIENTE_, NOMBRE, CTACONTABLE) VALUES (9701, 'Bar Uno', '430009701')");
  Run("INSERT INTO FACTURA (SERIE_, FACTURA_, FECHACIERRE, CAJA_) VALUES (3, 44, "
      "'2024-05-02 10:00:00', 6)");
  TFacturaSalidaAlmacen factura;
  factura.GetSerie().SetSerie(3);
  factura.SetNumero(44);
  auto v = Cobro(80, &factura);
  v->GetCliente().SetCliente(9701);
  v->GetVendedor().SetVendedor("V1");
  ASSERT_EQ(v->Insert(sql_), 1);

  TVencimientoCobro leido;
  leido.SetVencimiento(v->GetVencimiento());
  // This salesperson is set before Select and survives it, because the view supplies none.
  leido.GetVendedor().SetVendedor("V9");
  ASSERT_EQ(leido.Select(query_), 1);
  EXPECT_DOUBLE_EQ(leido.GetImporte(), 80);
  EXPECT_EQ(leido.GetCobrado(), 'N');
  EXPECT_EQ(leido.GetVendedor().Vendedor, "V9");  // the view carries none
  ASSERT_NE(leido.GetFactura(), nullptr);
  // Select builds its own invoice object rather than reusing the one passed at insert time.
  EXPECT_NE(leido.GetFactura(), &factura);
  EXPECT_EQ(leido.GetFactura()->GetNumero(), 44);
  EXPECT_EQ(leido.GetFactura()->GetSerieCodigo(), 3);
  EXPECT_EQ(leido.GetFactura()->GetCliente().GetCliente(), 9701);
  EXPECT_EQ(leido.GetFactura()->GetCliente().GetNombre(), "Bar Uno");
  EXPECT_EQ(leido.GetFactura()->GetCliente().GetDatos().CTACONTABLE, "430009701");
  EXPECT_EQ(leido.GetFactura()->GetTurno().GetCaja().GetCaja(), 6);
  EXPECT_DOUBLE_EQ(leido.GetFactura()->FECHACIERRE, EncodeDate(2024, 5, 2));
  EXPECT_EQ(leido.GetCliente().GetDatos().CTACONTABLE, "430009701");
  EXPECT_FALSE(leido.GetNuevo() || leido.GetModificado());

  TVencimientoCobro ninguno;
  // For a number with no due, Select returns 0 and leaves no invoice attached.
  ninguno.SetVencimiento(999999);
  EXPECT_EQ(ninguno.Select(query_), 0);
  EXPECT_EQ(ninguno.GetFactura(), nullptr);
}

TEST_F(VencimientoTest, APointOfSaleDueLoadsTwiceAndKeepsItsFlags) {
  TFacturaTPV factura;
  factura.SetNumero(12);
  factura.GetTurno().GetCaja().SetCaja(2);
  factura.GetTurno().GetCaja().GetSerie().SetSerie(5);
  factura.GetCliente().SetCliente(7);
  TVencimientoTPV tpv;
  tpv.SetImporte(15);
  tpv.SetRemesado(true);
  tpv.SetFacturaTPV(&factura);
  // The due is stored with the remitted flag set in memory. The reload below expects REMESADO to
  // come back false.
  ASSERT_EQ(tpv.Insert(sql_), 1);

  TVencimientoTPV leido;
  leido.SetVencimiento(tpv.GetVencimiento());
  // Select reports two rows for this point-of-sale due. The amount, flags and invoice are checked
  // after it.
  EXPECT_EQ(leido.Select(query_), 2);
  EXPECT_DOUBLE_EQ(leido.GetImporte(), 15);
  EXPECT_FALSE(leido.GetRemesado());
  EXPECT_FALSE(leido.GetContabilizado());
  ASSERT_NE(leido.GetFacturaTPV(), nullptr);
  EXPECT_EQ(leido.GetFacturaTPV()->GetNumero(), 12);
  EXPECT_EQ(leido.GetFacturaTPV()->GetTurno().GetCaja().GetCaja(), 2);
  // Loaded through its invoice, the due has no ticket.
  EXPECT_EQ(leido.GetTicket(), nullptr);
}

TEST_F(VencimientoTest, APointOfSaleDueWithoutDocumentWritesNothing) {
  const int antes = Count("VENCIMIENTO", "1=1");
  TVencimientoTPV tpv;
  tpv.SetVencimiento(77);
  // Without a ticket or invoice, Insert throws. The due number is padded to seven digits (77
  // becomes 0000077), and the row count below shows nothing was written.
  try {
    tpv.Insert(sql_);
    FAIL() << "insertado sin documento";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "El vencimiento 0000077 no tiene factura ni ticket.");
  }
  EXPECT_EQ(Count("VENCIMIENTO", "1=1"), antes);
}

TEST_F(VencimientoTest, TheBalanceRoundsEachSumAndTakesTheKindsSide) {
  // For a payable, the balance is credit minus debit: 100 − 40 = 60.
  Vencimiento(801, 'P');
  Movimiento(801, 1, 'P', 0, 100.00);
  Movimiento(801, 2, 'P', 40.00, 0);
  TVencimientoPago pago;
  pago.SetVencimiento(801);
  EXPECT_DOUBLE_EQ(pago.GetSumasDebeHaber(query_), 60.00);

  // For a receivable, the balance is debit minus credit: 100 − 40 = 60. The same movement amounts
  // give the same result from the opposite side.
  Vencimiento(802, 'C');
  Movimiento(802, 1, 'C', 100.00, 0);
  Movimiento(802, 2, 'C', 0, 40.00);
  TVencimientoCobro cobro;
  cobro.SetVencimiento(802);
  EXPECT_DOUBLE_EQ(cobro.GetSumasDebeHaber(query_), 60.00);
}

TEST_F(VencimientoTest, SettledComparesTheSumsToTheCent) {
  // Due 811 has a debit of 100.004 against a credit of 100.00, which match once rounded to the
  // cent. Due 812 has only a debit, and due 813 has no movements.
  Vencimiento(811, 'C');
  Movimiento(811, 1, 'C', 100.004, 0);
  Movimiento(811, 2, 'C', 0, 100.00);
  Vencimiento(812, 'C');
  Movimiento(812, 1, 'C', 100.00, 0);
  Vencimiento(813, 'C');
  TVencimientoCobro v;
  // One object is reused, changing only its number, so each query depends on the number alone. A
  // due with no movements is not reported as settled.
  for (auto [numero, saldado] : {std::pair{811, true}, {812, false}, {813, false}}) {
    SCOPED_TRACE(numero);
    v.SetVencimiento(numero);
    EXPECT_EQ(v.IsSaldado(query_), saldado);
  }
}

TEST_F(VencimientoTest, DeleteGuardsComeInOrderAndWriteNothing) {
  // Each case sets every later condition as well, so exactly one box must appear and it must
  // belong to the first guard that applies: collected, then invoiced, then remitted, then posted.
  Vencimiento(42, 'C');
  TFacturaSalidaAlmacen factura;
  factura.GetSerie().SetSerie(1);
  factura.SetNumero(8);
  struct Caso {
    const char* que;
    char cobrado;
    bool conFactura, remesado, contabilizado;
    const char* caption;
    const char* texto;
  } casos[] = {
      {"collected", 'S', true, true, true, "Eliminar vencimiento de cobro",
       "No se puede eliminar un vencimiento cobrado (0000042)"},
      {"invoiced", 'N', true, true, true, "Eliminar vencimiento de cobro",
       "No se puede eliminar el vencimiento 0000042.\r\nEstá asociado a la factura "
       "0001/0000008"},
      {"remitted", 'N', false, true, true, "Eliminar vencimiento",
       "No se puede eliminar un vencimiento remesado (0000042)"},
      {"posted", 'N', false, false, true, "Eliminar vencimiento",
       "No se puede eliminar un vencimiento contabilizado (0000042)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    dialogs_.Clear();
    dialogs_.Expect(ui::ModalResult::OK);
    TVencimientoCobro v;
    v.SetVencimiento(42);
    v.SetCobrado(c.cobrado);
    // An invoice moves the message to the sales caption and formats the invoice as series/number:
    // series 1 and number 8 become 0001/0000008.
    v.SetFactura(c.conFactura ? &factura : nullptr);
    v.SetRemesado(c.remesado);
    v.SetContabilizado(c.contabilizado);
    EXPECT_EQ(v.Delete(sql_), 0);
    ASSERT_EQ(dialogs_.Calls().size(), 1u);
    Caja(dialogs_.Calls()[0], c.caption, c.texto);
    // Every refused delete leaves due 42 in place.
    EXPECT_EQ(Count("VENCIMIENTO", "VENCIMIENTO_=42"), 1);
  }
  dialogs_.Clear();
  TVencimientoPago pagado;
  pagado.SetVencimiento(42);
  // A payable uses its own caption and the word for paid when it refuses deletion.
  pagado.SetPagado('S');
  dialogs_.Expect(ui::ModalResult::OK);
  EXPECT_EQ(pagado.Delete(sql_), 0);
  Caja(dialogs_.Calls().at(0), "Eliminar vencimiento de pago",
       "No se puede eliminar un vencimiento pagado (0000042)");

  // Only the VENCIMIENTO delete runs: the cascade takes the rest.
  Run("INSERT INTO VENCIMIENTOCOBRO (VENCIMIENTO_, COBRADO) VALUES (42, 'N')");
  Movimiento(42, 1, 'C', 10, 0);
  TVencimientoCobro libre;
  libre.SetVencimiento(42);
  // With no guard applying, Delete reports 1. The dependent sales row and movement disappear with
  // the due.
  EXPECT_EQ(libre.Delete(sql_), 1);
  EXPECT_EQ(Count("VENCIMIENTOCOBRO", "VENCIMIENTO_=42"), 0);
  EXPECT_EQ(Count("MOVIMIENTOCARTERA", "VENCIMIENTO_=42"), 0);
}

TEST_F(VencimientoTest, MovementDeletesAreGuardedByTheirDue) {
  Vencimiento(43, 'C');
  Movimiento(43, 1, 'C', 10, 0);
  Movimiento(43, 2, 'C', 0, 5);
  // One due is reused across the cases, with its collected and remitted flags changed before each
  // movement is built on it.
  TVencimientoCobro v;
  v.SetVencimiento(43);
  struct Caso {
    const char* que;
    int numero;
    int concepto;
    char cobrado;
    bool remesado, contabilizado;
    const char* texto;  // null: deleted
  } casos[] = {
      {"opening of a collected due, posted", 1, 0, 'S', false, true,
       "No se puede eliminar un movimiento de un vencimiento cobrado (0000043)"},
      {"no concept on a remitted due", 1, 0, 'N', true, false,
       "No se puede eliminar un movimiento de un vencimiento remesado (0000043)"},
      {"posted", 2, 3, 'N', true, true, "No se puede eliminar un movimiento contabilizado"},
      {"later with a concept on a remitted due", 2, 3, 'N', true, false, nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    dialogs_.Clear();
    v.SetCobrado(c.cobrado);
    v.SetRemesado(c.remesado);
    TMvtoCarteraCobro m;
    m.SetVencimiento(&v);
    m.SetNumero(c.numero);
    m.SetConcepto(c.concepto);
    m.SetContabilizado(c.contabilizado);
    // A null text means the case expects deletion rather than a box.
    if (c.texto) {
      dialogs_.Expect(ui::ModalResult::OK);
      EXPECT_EQ(m.Delete(sql_), 0);
      Caja(dialogs_.Calls().at(0), "Eliminar movimiento", c.texto);
    } else {
      EXPECT_EQ(m.Delete(sql_), 1);
      EXPECT_EQ(Count("MOVIMIENTOCARTERA", "VENCIMIENTO_=43 AND NUMERO=2"), 0);
    }
  }
}

TEST_F(VencimientoTest, UsedAmountsFilterByDocumentAndUpdateTheCollection) {
  Vencimiento(44, 'A');
  Movimiento(44, 1, 'C', 50, 0, "A");
  Movimiento(44, 2, 'C', 0, 50, "A");
  // References: document 5 with no invoice uses 12.5, and document 6 on invoice 30 uses 20.
  Run("INSERT INTO REFERENCIASVTO (VENCIMIENTO_, TIPO_REF, SERIE_REF, NUMDOC_REF, FACTURA_REF, "
      "IMPORTE_REF, ES) VALUES (44, 10, 1, 5, NULL, 12.5, 'S')");
  Run("INSERT INTO REFERENCIASVTO (VENCIMIENTO_, TIPO_REF, SERIE_REF, NUMDOC_REF, FACTURA_REF, "
      "IMPORTE_REF, ES) VALUES (44, 10, 1, 6, 30, 20, 'S')");
  TVtoAnticipoCobro a;
  a.SetVencimiento(44);
  // With document number 5 given, only the reference for document 5 counts, giving 12.5 rather
  // than 32.5.
  EXPECT_DOUBLE_EQ(a.GetSumaUsado(query_, 10, 1, 5, 30, 'S'), 12.5);
  // With document number 0, the invoice decides: invoice 30 gives 20 and invoice 31 gives nothing.
  EXPECT_DOUBLE_EQ(a.GetSumaUsado(query_, 10, 1, 0, 30, 'S'), 20);
  EXPECT_DOUBLE_EQ(a.GetSumaUsado(query_, 10, 1, 0, 31, 'S'), 0);

  // Whichever movement it is called on, movement 2 'A' takes the sum.
  TMvtoCarteraCobro primero;
  primero.SetVencimiento(&a);
  primero.SetNumero(1);
  primero.SetUsado(5);
  // The stored USADO becomes the object's own 5 plus the 12.5 passed in, 17.5, while the object
  // keeps its in-memory 5.
  EXPECT_EQ(primero.UpdateUsado(sql_, 12.5), 1);
  EXPECT_DOUBLE_EQ(Doble(Row("SELECT USADO FROM MOVIMIENTOCARTERA WHERE VENCIMIENTO_=44 AND "
                             "NUMERO=2"),
                         "USADO"),
                   17.5);
  EXPECT_DOUBLE_EQ(primero.GetUsado(), 5);
}

TEST_F(VencimientoTest, MovementRulesOnSalespersonRemittanceAndSide) {
  Vencimiento(45, 'C');
  TVencimientoCobro v;
  v.SetVencimiento(45);
  v.GetVendedor().SetVendedor("V1");
  TMvtoCarteraCobro m;
  m.SetVencimiento(&v);
  m.SetNumero(2);
  m.SetRemesa(-1);
  // Insert takes VENDEDOR_ from the due's salesperson and writes REMESA_ −1 as given.
  ASSERT_EQ(m.Insert(sql_), 1);
  const std::string fila = "SELECT * FROM MOVIMIENTOCARTERA WHERE VENCIMIENTO_=45 AND NUMERO=2";
  EXPECT_EQ(Texto(Row(fila), "VENDEDOR_"), "V1");
  EXPECT_EQ(Row(fila)["REMESA_"].AsInt64(), -1);
  // Update, by contrast, leaves both VENDEDOR_ and REMESA_ null in the stored row.
  ASSERT_EQ(m.Update(sql_), 1);
  EXPECT_TRUE(Nulo(Row(fila), "VENDEDOR_"));
  EXPECT_TRUE(Nulo(Row(fila), "REMESA_"));
  EXPECT_TRUE(m.GetCargado());

  // A number taken meanwhile gives the next free one.
  TMvtoCarteraCobro otro;
  otro.SetVencimiento(&v);
  otro.SetNumero(2);
  // Number 2 is already stored for due 45, so Insert takes the lowest free number instead, 1.
  ASSERT_EQ(otro.Insert(sql_), 1);
  EXPECT_EQ(otro.GetNumero(), 1);

  TMvtoCarteraCobro lado;
  lado.SetDebe(3);
  lado.SetHaber(4);
  // With partida 'X', SetImporte changes neither side. With 'D', it replaces the debit (9) and
  // leaves the credit at 4.
  lado.GetConceptoCartera()->SetPartida('X');
  lado.SetImporte(9);
  EXPECT_DOUBLE_EQ(lado.GetDebe(), 3);
  EXPECT_DOUBLE_EQ(lado.GetHaber(), 4);
  lado.GetConceptoCartera()->SetPartida('D');
  lado.SetImporte(9);
  EXPECT_DOUBLE_EQ(lado.GetDebe(), 9);
  EXPECT_DOUBLE_EQ(lado.GetHaber(), 4);

  // The receivable side of an advance is 'A' even when the field holds 'F'.
  Vencimiento(46, 'A');
  TVtoAnticipoCobro a;
  a.SetVencimiento(46);
  TMvtoCarteraCobro f;
  f.SetVencimiento(&a);
  f.SetNumero(1);
  // The subtype field says 'F', yet the opening movement of an advance receivable is stored as
  // 'A'.
  f.SetSubtipo('F');
  ASSERT_EQ(f.Insert(sql_), 1);
  EXPECT_EQ(Texto(Row("SELECT SUBTIPO FROM MOVIMIENTOCARTERA WHERE VENCIMIENTO_=46"), "SUBTIPO"),
            "A");

  // A movement of neither kind keeps its bare concept code.
  TMovimientoCartera plano;
  plano.SetVencimiento(&v);
  plano.SetNumero(7);
  plano.SetConcepto(12);
  ASSERT_EQ(plano.Insert(sql_), 1);
  Fila p = Row("SELECT * FROM MOVIMIENTOCARTERA WHERE VENCIMIENTO_=45 AND NUMERO=7");
  EXPECT_EQ(p["CONCEPTO_"].AsInt64(), 12);
  EXPECT_TRUE(Nulo(p, "TIPO_"));
  EXPECT_EQ(v.LoadMovimientos(query_), 3);  // numbers 1, 2 and 7
  // Loaded movements come back ordered by number, so index 2 is movement 7. Each loaded movement
  // points back to the due that loaded it.
  EXPECT_EQ(v.GetMovimientos().Get(2)->GetConcepto(), 12);
  EXPECT_EQ(v.GetMovimientos().Get(2)->GetVencimiento(), &v);
}

TEST_F(VencimientoTest, AMovementOfACashMovementLoadsItsOwnColumnsOverTheJoins) {
  Vencimiento(48, 'T');
  // The cash movement and its concept carry their own date and concept 55. The reload below must
  // ignore both in favour of the portfolio movement's columns.
  Run("INSERT INTO MOVIMIENTOCAJA (MOVIMIENTO_, SERIE_, CONCEPTO_, FECHAHORA) VALUES (9901, 8, 55, "
      "'2020-01-01')");
  Run("INSERT INTO CONCEPTOMOVIMIENTOCAJA (CONCEPTO_, DESCRIPCIONCONCEPTO) VALUES (55, 'Caja')");
  TVencimientoTPV v;
  v.SetVencimiento(48);
  TTurno turno;
  // The cash movement is created on the shift's movement list. Its series comes from the shift's
  // cash box, series 8.
  TMovimientoCaja caja(&turno.GetMovimientos());
  caja.SetMovimientoCaja(9901);
  caja.GetTurno().GetCaja().GetSerie().SetSerie(8);
  TMvtoCarteraCobro m;
  m.SetVencimiento(&v);
  m.SetMovimientoCaja(&caja);
  m.SetNumero(2);
  m.SetFecha(EncodeDate(2024, 6, 3));
  m.SetHaber(7);
  ASSERT_EQ(m.Insert(sql_), 1);
  Fila fila = Row("SELECT * FROM MOVIMIENTOCARTERA WHERE VENCIMIENTO_=48");
  // Insert fills the cash-movement key from the box series and the movement number. A movement on
  // a point-of-sale due gets subtype T.
  EXPECT_EQ(fila["SERIE_MOV_"].AsInt64(), 8);
  EXPECT_EQ(fila["MOVIMIENTOCAJA_"].AsInt64(), 9901);
  EXPECT_EQ(Texto(fila, "SUBTIPO"), "T");

  TMvtoCarteraCobro leido;
  leido.SetVencimiento(&v);
  leido.SetNumero(2);
  EXPECT_EQ(leido.Select(query_), 1);
  // The date is the movement's own 3 June 2024, not the 2020 one of the joined cash movement.
  EXPECT_DOUBLE_EQ(leido.GetFecha(), EncodeDate(2024, 6, 3));
  // The concept is 0, not the 55 carried by the joined cash movement.
  EXPECT_EQ(leido.GetConcepto(), 0);
  EXPECT_DOUBLE_EQ(leido.GetHaber(), 7);
}

TEST_F(VencimientoTest, TheSalespersonOfALoadedRowFollowsMovVendedor) {
  TVencimientoCobro v;
  v.GetVendedor().SetVendedor("ANTES");
  db::Query q(db_, tr_);
  // A single hand-built row from the one-row system table, with MOV_VENDEDOR_ null and VENDEDOR_
  // 'V2'.
  q.SetSQL(
      "SELECT 1 AS VENCIMIENTO_, CAST('2024-01-01' AS DATE) AS FECHA, 'x' AS CONCEPTO, "
      "1.0 AS IMPORTE, '' AS TIPOPAGO, '' AS REFERENCIA, 'N' AS ESTADO, 'N' AS REMESADO, "
      "'N' AS CONTABILIZADO, 'N' AS DEVUELTO, 1 AS NUMERO, CAST(NULL AS VARCHAR(10)) AS "
      "MOV_VENDEDOR_, 'V2' AS VENDEDOR_ FROM RDB$DATABASE");
  q.Open();
  v.SetDatos(q);
  // The salesperson follows MOV_VENDEDOR_. Because that column is null, "ANTES" is kept and 'V2'
  // is ignored.
  EXPECT_EQ(v.GetVendedor().Vendedor, "ANTES");
  q.Close();
}

TEST_F(VencimientoTest, ASalesDueWritesNoInvoiceKeyWithoutOne) {
  TFacturaSalidaAlmacen cero;
  cero.GetSerie().SetSerie(4);
  struct Caso {
    const char* que;
    TFacturaSalidaAlmacen* factura;
    const char* serie;
  } casos[] = {{"without invoice", nullptr, "<NULL>"}, {"invoice numbered 0", &cero, "4"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    auto v = Cobro(5, c.factura);
    ASSERT_EQ(v->Insert(sql_), 1);
    Fila fila = Row("SELECT * FROM VENCIMIENTOCOBRO WHERE VENCIMIENTO_=" +
                    std::to_string(v->GetVencimiento()));
    EXPECT_EQ(Texto(fila, "SERIE_"), c.serie);
    EXPECT_TRUE(Nulo(fila, "FACTURA_"));
  }
}

TEST_F(VencimientoTest, AnAdvanceUsedTwiceLoadsTheFirstUseAndOwnsItsDocument) {
  Run("INSERT INTO CLIENTE (CLIENTE_, NOMBRE, CTACONANTICIPOS) VALUES (9702, 'Bar Dos', "
      "'438009702')");
  auto pedido = Pedido();
  pedido->GetCliente().SetCliente(9702);
  auto a = Anticipo(50, *pedido);
  ASSERT_EQ(a->Insert(sql_), 1);
  const std::string n = std::to_string(a->GetVencimiento());
  Movimiento(a->GetVencimiento(), 2, 'C', 0, 50, "A");
  // Two identical uses of the advance plus a credit movement 2. Select therefore reads two rows
  // and fills the reference fields from the first.
  Run("INSERT INTO REFERENCIASVTO (VENCIMIENTO_, TIPO_REF, SERIE_REF, NUMDOC_REF, IMPORTE_REF, "
      "ES) VALUES (" +
      n + ", 10, 1, 21, 10, 'S')");
  Run("INSERT INTO REFERENCIASVTO (VENCIMIENTO_, TIPO_REF, SERIE_REF, NUMDOC_REF, IMPORTE_REF, "
      "ES) VALUES (" +
      n + ", 10, 1, 21, 10, 'S')");

  TVtoAnticipoCobro leido;
  leido.SetVencimiento(a->GetVencimiento());
  EXPECT_EQ(leido.Select(query_), 2);
  EXPECT_EQ(leido.GetTipoRef(), 10);
  EXPECT_EQ(leido.GetNumDocRef(), 21);
  EXPECT_DOUBLE_EQ(leido.GetImporteRef(), 10);
  ASSERT_NE(leido.GetDocumento(), nullptr);
  // The loaded document is a new object, not the order the advance was inserted with.
  EXPECT_NE(leido.GetDocumento(), pedido.get());
  EXPECT_EQ(leido.GetDocumento()->GetNumero(), 3);
  EXPECT_EQ(leido.GetDocumento()->GetTipo(), 9);
  EXPECT_TRUE(leido.GetEsPedido());
  EXPECT_FALSE(leido.GetEsAlbaran());
  // For an advance, the customer's account is the advances account inserted as CTACONANTICIPOS.
  EXPECT_EQ(leido.GetTercero().GetDatos().CTACONTABLE, "438009702");

  // Removes the later movement 2 and reports 1, keeping the opening movement 1.
  EXPECT_EQ(leido.DeleteMovimientosPosteriores(sql_), 1);
  EXPECT_EQ(Count("MOVIMIENTOCARTERA", "VENCIMIENTO_=" + n), 1);
  EXPECT_EQ(Count("MOVIMIENTOCARTERA", "VENCIMIENTO_=" + n + " AND NUMERO=1"), 1);
}

TEST_F(VencimientoTest, ASupplierAdvanceLoadsItsPurchaseDocumentAndAdvancesAccount) {
  Run("INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE, CTACONANTICIPOS) VALUES ('PV98', 'Aguas', "
      "'407000098')");
  TEntradaAlmacen albaran;
  albaran.SetTipo(10);
  albaran.SetNumero(14);
  albaran.GetSerie().SetSerie(1);
  albaran.GetProveedor().SetProveedor("PV98");
  TVtoAnticipoPago anticipo;
  anticipo.SetImporte(25);
  anticipo.SetDocumento(&albaran);
  ASSERT_EQ(anticipo.Insert(sql_), 1);
  Fila mov = Row("SELECT * FROM MOVIMIENTOCARTERA WHERE VENCIMIENTO_=" +
                 std::to_string(anticipo.GetVencimiento()));
  // A supplier advance opens on the credit side with subtype A, like the payable side of the kinds
  // test.
  EXPECT_DOUBLE_EQ(Doble(mov, "HABER"), 25);
  EXPECT_EQ(Texto(mov, "SUBTIPO"), "A");

  TVtoAnticipoPago leido;
  leido.SetVencimiento(anticipo.GetVencimiento());
  // With no references, TipoRef reads 0. Document type 10 marks the document as a delivery note.
  EXPECT_EQ(leido.Select(query_), 1);  // no use recorded: one row
  EXPECT_EQ(leido.GetTipoRef(), 0);
  ASSERT_NE(leido.GetDocumento(), nullptr);
  EXPECT_EQ(leido.GetDocumento()->GetNumero(), 14);
  EXPECT_TRUE(leido.GetEsAlbaran());
  EXPECT_EQ(leido.GetTercero().GetProveedor(), "PV98");
  EXPECT_EQ(leido.GetTercero().GetDatos().CTACONANTICIPOS, "407000098");

  TVtoAnticipoPago sinDocumento;
  // Without a document, the supplier advance cannot be inserted.
  EXPECT_THROW(sinDocumento.Insert(sql_), Exception);
}

TEST_F(VencimientoTest, PointOfSaleRemovalKeepsOtherSubtypesAndAssignCopiesTheTicket) {
  Vencimiento(47, 'T');
  // Movements 1 and 2 carry subtype T and movement 3 carries F.
  Movimiento(47, 1, 'C', 10, 0, "T");
  Movimiento(47, 2, 'C', 0, 4, "T");
  Movimiento(47, 3, 'C', 0, 6, "F");
  TVencimientoTPV tpv;
  tpv.SetVencimiento(47);
  // Only movement 2 goes: the later movement with subtype T. Movement 3 (F) and opening movement 1
  // remain.
  EXPECT_EQ(tpv.DeleteMovimientosPosteriores(sql_), 1);
  EXPECT_EQ(Count("MOVIMIENTOCARTERA", "VENCIMIENTO_=47"), 2);

  TTicket ticket;
  ticket.SetNumero(31);
  ticket.GetCliente().SetCliente(7);
  ticket.GetTurno().GetCaja().SetCaja(2);
  ticket.GetTurno().GetCaja().GetSerie().SetSerie(5);
  tpv.SetTicket(&ticket);
  tpv.SetCobrado('S');
  tpv.SetImporte(10);
  TVencimientoTPV copia;
  // Assign builds its own ticket carrying the number, customer, box and series. It copies the
  // amount but not the collected flag, which stays 'N'.
  copia.Assign(tpv);
  ASSERT_NE(copia.GetTicket(), nullptr);
  EXPECT_NE(copia.GetTicket(), &ticket);
  EXPECT_EQ(copia.GetTicket()->GetNumero(), 31);
  EXPECT_EQ(copia.GetTicket()->GetCliente().GetCliente(), 7);
  EXPECT_EQ(copia.GetTicket()->GetTurno().GetCaja().GetCaja(), 2);
  EXPECT_EQ(copia.GetTicket()->GetTurno().GetCaja().GetSerie().GetSerie(), 5);
  EXPECT_EQ(copia.GetCobrado(), 'N');
  EXPECT_DOUBLE_EQ(copia.GetImporte(), 10);
  EXPECT_EQ(copia.GetFacturaTPV(), nullptr);
}

// Two workstations on a company database of their own.
class VencimientoConcurrenteTest : public ::testing::Test {
protected:
  // One company database file is shared by the suite's two workstations. Numbering retries drop to
  // three attempts with a no-op wait, so the conflict fails at once. The previous setting is kept
  // for TearDownTestSuite.
  static void SetUpTestSuite() {
    path_ = new std::string(TestDatabase::Get().NewCompanyDatabase());
    previos_ = TNumeracion::ReintentosPorDefecto();
    TNumeracion::Reintentos rapidos;
    rapidos.intentos = 3;
    rapidos.espera = std::chrono::milliseconds(1);
    rapidos.esperar = [](std::chrono::milliseconds) {};
    TNumeracion::SetReintentosPorDefecto(rapidos);
  }
  static void TearDownTestSuite() {
    TNumeracion::SetReintentosPorDefecto(previos_);
    delete path_;
  }
  struct Puesto {
    // Each workstation opens the same file on its own connection. With nowait, a lock held by the
    // other transaction raises at once instead of blocking.
    Puesto() {
      TestDatabase::OpenEmbedded(database, *path_);
      tr.SetParamsText("read_committed,rec_version,nowait");
    }
    // Declared before the transaction and statement, so it is built first and can be passed to
    // both.
    db::Database database;
    db::Transaction tr{database};
    db::Statement sql{database, tr};
  };
  static std::string* path_;
  static TNumeracion::Reintentos previos_;
};
std::string* VencimientoConcurrenteTest::path_ = nullptr;
TNumeracion::Reintentos VencimientoConcurrenteTest::previos_;

TEST_F(VencimientoConcurrenteTest, TheSecondWorkstationGetsTheMessageAndWritesNothing) {
  Puesto a;
  Puesto b;
  TVencimientoCobro deA;
  deA.SetImporte(10);
  // A's insert is not committed, so the number it took stays locked from B's transaction.
  ASSERT_EQ(deA.Insert(a.sql), 1);
  TVencimientoCobro deB;
  deB.SetImporte(20);
  try {
    deB.Insert(b.sql);
    FAIL() << "B guardó con el número de A sin confirmar";
  } catch (const db::DbError& e) {
    FAIL() << "error de base de datos sin traducir: " << e.what();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(),
                 "No se ha podido obtener un código libre para Vencimiento cobro. Inténtelo de "
                 "nuevo.");
  }
  db::Query qb(b.database, b.tr);
  qb.SetSQL("SELECT COUNT(*) FROM MOVIMIENTOCARTERA");
  qb.Open();
  // B's transaction sees no movements, so the failed insert wrote nothing.
  EXPECT_EQ(qb.Fields(0).AsInteger(), 0);
  qb.Close();
  a.tr.Commit();
  // B's transaction is rolled back so the retry runs in a transaction that can see A's commit.
  b.tr.Rollback();

  // Once A committed, B takes the next number.
  ASSERT_EQ(deB.Insert(b.sql), 1);
  // With A's number committed, B takes the next one.
  EXPECT_EQ(deB.GetVencimiento(), deA.GetVencimiento() + 1);
  b.tr.Commit();
}

}  // namespace

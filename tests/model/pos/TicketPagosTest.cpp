// The point-of-sale documents' payment split, receivable due, stock movement
// and rebate marking, told on the ticket.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/Desglose.h"
#include "model/articles/ExtraArticulo.h"
#include "model/articles/Grupo.h"
#include "model/articles/Magnitud.h"
#include "model/articles/Pack.h"
#include "model/articles/Propiedad.h"
#include "model/articles/SubFamilia.h"
#include "model/core/Serie.h"
#include "model/invoices/LineaVenta.h"
#include "model/parties/Cliente.h"
#include "model/pos/Caja.h"
#include "model/pos/FacturaTPV.h"
#include "model/pos/MenuTPV.h"
#include "model/pos/Ticket.h"
#include "model/pos/Turno.h"
#include "model/pricing/Rapel.h"
#include "model/treasury/ConjuntoImportesFP.h"
#include "model/treasury/VencimientoTPV.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/db/Monitor.h"
#include "platform/db/Transaction.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

using company_db_fixture::CompanyDbFixture;
using company_db_fixture::Fila;

// Customer code shared by the customer row, every due link and both rebates that the fixtures
// insert.
constexpr int32_t kCliente = 9731;

// Fails every statement whose text holds a fragment while it lives, as a
// lock conflict on the row would.
class FalloEnSentencia : public db::Monitor {
public:
  // Installs itself as the database's monitor and turns on every trace flag, so each statement's
  // execute event reaches OnEvent. It keeps the previous flags so that the destructor can restore
  // them.
  FalloEnSentencia(db::Database& database, std::string trozo)
      : database_(database), trozo_(std::move(trozo)), flags_(database.TraceFlags()) {
    database_.SetMonitor(this);
    database_.SetTraceFlags(db::tfAll);
  }
  // Detaches and restores the saved flags, so statements fail only while this object lives. Tests
  // that check rows after its scope depend on this.
  ~FalloEnSentencia() override {
    database_.SetMonitor(nullptr);
    database_.SetTraceFlags(flags_);
  }
  // Reacts only to execute events. The exception thrown here reaches whoever ran the statement, as
  // a refusal by the database would.
  void OnEvent(db::TraceFlag kind, const std::string& text, TDateTime) override {
    if (kind == db::tfQExecute && text.find(trozo_) != std::string::npos)
      throw Exception("lock conflict on no wait transaction");
  }

private:
  // Held by reference, so the database must outlive this monitor.
  db::Database& database_;
  std::string trozo_;
  // Trace flags in force before construction, restored on destruction.
  unsigned flags_;
};

// Ticket 123 of series 1 at till 2 (warehouse "W1"), for customer kCliente
// whose stored balance is DEBE 100, HABER 40.
class TicketPagosTest : public CompanyDbFixture {
protected:
  // Stores the customer's balance as DEBE 100, HABER 40, SALDO 60, so that SALDO equals DEBE minus
  // HABER. The ticket's till, series and number match the keys DueAnterior writes (CAJA_ 2, SERIE_
  // 1, TICKET_ 123). Select copies the stored customer into the ticket now, so a balance written
  // later is newer than the one in memory.
  void SetUp() override {
    Run("INSERT INTO CLIENTE (CLIENTE_, NOMBRE, DEBE, HABER, SALDO) VALUES (" +
        std::to_string(kCliente) + ", 'Cliente', 100, 40, 60)");
    ticket_.SetNumero(123);
    ticket_.GetTurno().GetCaja().SetCaja(2);
    ticket_.GetTurno().GetCaja().GetSerie().SetSerie(1);
    ticket_.GetTurno().GetCaja().GetAlmacen().SetCodigoAlmacen("W1");
    ticket_.GetCliente().SetCliente(kCliente);
    ticket_.GetCliente().Select(query_);
    // Opens at 9:00 and closes at 18:00 on the same day. The stored due's FECHA is expected to be
    // this day with no time of day.
    ticket_.FECHACIERRE = EncodeDate(2024, 5, 20) + EncodeTime(18, 0, 0);
    ticket_.FECHAAPERTURA = EncodeDate(2024, 5, 20) + EncodeTime(9, 0, 0);
  }

  // Reads the stored balance back, not the copy loaded into the ticket.
  Fila Cliente() {
    return Row("SELECT DEBE, HABER, SALDO FROM CLIENTE WHERE CLIENTE_ = " +
               std::to_string(kCliente));
  }

  // A due of the ticket stored by hand, with a movement per amount pair.
  void DueAnterior(int32_t vencimiento, std::vector<std::pair<double, double>> movimientos) {
    // The due's IMPORTE of 6 is independent of its movements; the tests check only what the
    // movements add to the balance. For example, {{10, 0}, {0, 4}} should take 10 off DEBE and 4
    // off HABER when the due is removed.
    Run("INSERT INTO VENCIMIENTO (VENCIMIENTO_, TIPO, IMPORTE) VALUES (" +
        std::to_string(vencimiento) + ", 'T', 6)");
    // Link number 1 and the fixture's till, series and ticket make this due belong to ticket_.
    Run("INSERT INTO VENCIMIENTOTPV (VENCIMIENTO_, CLIENTE_, SERIE_, CAJA_, TICKET_, NUMERO) "
        "VALUES (" +
        std::to_string(vencimiento) + ", " + std::to_string(kCliente) + ", 1, 2, 123, 1)");
    // Movements are numbered from 1 in the order given.
    int numero = 1;
    for (auto [debe, haber] : movimientos)
      Run("INSERT INTO MOVIMIENTOCARTERA (VENCIMIENTO_, NUMERO, TIPO_, DEBE, HABER) VALUES (" +
          std::to_string(vencimiento) + ", " + std::to_string(numero++) + ", 'C', " +
          std::to_string(debe) + ", " + std::to_string(haber) + ")");
  }

  // Counts due links by the ticket's full key of number, series and till.
  int DuesDelTicket() {
    return Count("VENCIMIENTOTPV", "TICKET_ = 123 AND SERIE_ = 1 AND CAJA_ = 2");
  }

  testing_support::ScriptedDialogs dialogs_;  // any box fails the test
  TTicket ticket_;
};

// Method 71 appears twice, so a split row is told apart by NUMERO and not by method. The total is
// 5 + 2.5 + 1.25 = 8.75.
TEST_F(TicketPagosTest, TheSplitIsNumberedFromZeroAndABlankAccountShowsTheMethodsOwn) {
  Run("INSERT INTO FORMAPAGO (FORMAPAGO_, DESCRIPCION, CTACONTABLE) VALUES (71, 'Tarjeta', "
      "'5720001')");
  Run("INSERT INTO FORMAPAGO (FORMAPAGO_, DESCRIPCION, CTACONTABLE) VALUES (72, 'Bizum', "
      "'5720002')");
  struct Item {
    int forma;
    std::string cuenta;
    double importe;
  };
  const Item items[] = {{71, "4300009", 5}, {72, "  ", 2.5}, {71, "", 1.25}};
  for (const Item& item : items) {
    query_.SetSQL("SELECT * FROM FORMAPAGO WHERE FORMAPAGO_ = " + std::to_string(item.forma));
    ASSERT_TRUE(query_.OpenFirst());
    // AddImporte reads the method from the open row. The account is then set on the entry just
    // added, which is always the last.
    ticket_.GetImportesFP()->AddImporte(query_, item.importe);
    query_.Close();
    ticket_.GetImportesFP()
        ->GetItem(ticket_.GetImportesFP()->Count() - 1)
        ->formaPago.SetCtaContable(item.cuenta);
  }
  // The return value is the number of rows written, one per entry.
  EXPECT_EQ(ticket_.InsertFormasPago(sql_), 3);

  const std::vector<Fila> filas =
      Rows("SELECT * FROM TICKET_FP WHERE SERIE_ = 1 AND TICKET_ = 123 ORDER BY NUMERO");
  ASSERT_EQ(filas.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(filas[i].at("NUMERO").AsInt64(), i);
    EXPECT_EQ(filas[i].at("FORMAPAGO_").AsInt64(), items[i].forma);
    EXPECT_DOUBLE_EQ(filas[i].at("IMPORTE").AsDouble(), items[i].importe);
  }
  EXPECT_EQ(filas[0].at("CTACONTABLEFP").AsString(), "4300009");
  // A blank account, whether spaces or empty, is stored as NULL rather than as text.
  EXPECT_TRUE(filas[1].at("CTACONTABLEFP").IsNull());
  EXPECT_TRUE(filas[2].at("CTACONTABLEFP").IsNull());

  // Only the number and series are set on this reader; that is enough for the split to load.
  TTicket leido;
  leido.SetNumero(123);
  leido.GetTurno().GetCaja().GetSerie().SetSerie(1);
  EXPECT_EQ(leido.LoadFormasPago(query_), 3);
  const TConjuntoImportesFP& split = *leido.GetImportesFP();
  ASSERT_EQ(split.Count(), 3);
  EXPECT_DOUBLE_EQ(split.GetTotal(), 8.75);
  EXPECT_EQ(split.GetItem(0)->formaPago.GetCtaContable(), "4300009");
  // A NULL stored account reads back as the method's own account and description, 5720002 for
  // method 72.
  EXPECT_EQ(split.GetItem(1)->formaPago.GetCtaContable(), "5720002");
  EXPECT_EQ(split.GetItem(1)->formaPago.GetDescripcion(), "Bizum");
  EXPECT_EQ(split.GetItem(2)->formaPago.GetCtaContable(), "5720001");

  // Delete returns the rows it removed. A reload then finds none and the total is 0.
  EXPECT_EQ(ticket_.DeleteFormasPago(sql_), 3);
  EXPECT_EQ(leido.LoadFormasPago(query_), 0);
  EXPECT_DOUBLE_EQ(leido.GetImportesFP()->GetTotal(), 0);
}

TEST_F(TicketPagosTest, AnUpdateOnAccountReplacesTheDueAndMovesTheBalance) {
  // The ticket is stored first, so the hand-made due below belongs to an existing ticket.
  ASSERT_EQ(ticket_.Save(sql_), 1);
  DueAnterior(88101, {{10, 0}, {0, 4}});

  ticket_.CUENTA = 25.50;
  // CUENTA 25.50 is expected to replace the old due rather than add a second one.
  ASSERT_EQ(ticket_.Update(sql_), 1);

  // The old due, its link and its movements must all go.
  EXPECT_EQ(Count("VENCIMIENTO", "VENCIMIENTO_ = 88101"), 0);
  EXPECT_EQ(Count("VENCIMIENTOTPV", "VENCIMIENTO_ = 88101"), 0);
  EXPECT_EQ(Count("MOVIMIENTOCARTERA", "VENCIMIENTO_ = 88101"), 0);
  const std::vector<Fila> enlaces =
      Rows("SELECT * FROM VENCIMIENTOTPV WHERE TICKET_ = 123 AND SERIE_ = 1 AND CAJA_ = 2");
  ASSERT_EQ(enlaces.size(), 1u);
  EXPECT_EQ(enlaces[0].at("NUMERO").AsInt64(), 1);
  EXPECT_EQ(enlaces[0].at("CLIENTE_").AsInt64(), kCliente);
  const std::string due = std::to_string(enlaces[0].at("VENCIMIENTO_").AsInt64());
  const Fila v = Row("SELECT * FROM VENCIMIENTO WHERE VENCIMIENTO_ = " + due);
  // The concept pads the till to 3 digits, the series to 4 and the number to 7: 2, 1 and 123 give
  // 002/0001/0000123.
  EXPECT_EQ(v.at("CONCEPTO").AsString(), "Vto. Ticket: 002/0001/0000123");
  EXPECT_DOUBLE_EQ(v.at("IMPORTE").AsDouble(), 25.50);
  EXPECT_DOUBLE_EQ(v.at("FECHA").AsDateTime(), EncodeDate(2024, 5, 20));
  const std::vector<Fila> movimientos =
      Rows("SELECT * FROM MOVIMIENTOCARTERA WHERE VENCIMIENTO_ = " + due);
  ASSERT_EQ(movimientos.size(), 1u);
  EXPECT_DOUBLE_EQ(movimientos[0].at("DEBE").AsDouble(), 25.50);

  const Fila c = Cliente();
  // Removing the old due takes its 10 off DEBE, and the new due adds 25.50: 100 - 10 + 25.50 =
  // 115.50.
  EXPECT_DOUBLE_EQ(c.at("DEBE").AsDouble(), 100 - 10 + 25.50);
  // Only the old due's HABER movement of 4 comes off: 40 - 4 = 36. SALDO is then 115.50 - 36 =
  // 79.50.
  EXPECT_DOUBLE_EQ(c.at("HABER").AsDouble(), 40 - 4);
  EXPECT_DOUBLE_EQ(c.at("SALDO").AsDouble(), c.at("DEBE").AsDouble() - c.at("HABER").AsDouble());

  // The stored due comes back with the ticket's header.
  TTicket leido;
  leido.SetNumero(123);
  leido.GetTurno().GetCaja().SetCaja(2);
  leido.GetTurno().GetCaja().GetSerie().SetSerie(1);
  // Needs the till as well as the series and number, and returns the count of dues found.
  EXPECT_EQ(leido.LoadVencimiento(query_), 1);
  ASSERT_NE(leido.GetVencimiento(), nullptr);
  EXPECT_DOUBLE_EQ(leido.GetVencimiento()->GetImporte(), 25.50);
  EXPECT_EQ(leido.GetVencimiento()->GetTicket()->GetNumero(), 123);
}

// The point-of-sale invoice builds its due with its own concept.
TEST_F(TicketPagosTest, EachDocumentKindNamesItsDue) {
  // The due built in memory carries the full closing time of 18:00, unlike the stored due in the
  // update test, which keeps the date only.
  ticket_.BuildVencimiento(query_, 3);
  ASSERT_NE(ticket_.GetVencimiento(), nullptr);
  EXPECT_EQ(ticket_.GetVencimiento()->GetTicket()->GetNumero(), 123);
  EXPECT_DOUBLE_EQ(ticket_.GetVencimiento()->GetFecha(), ticket_.FECHACIERRE);

  // Till 12, series 3 and number 45 give 012/0003/0000045. The due points to the invoice and
  // leaves its ticket null.
  TFacturaTPV factura;
  factura.SetNumero(45);
  factura.GetTurno().GetCaja().SetCaja(12);
  factura.GetTurno().GetCaja().GetSerie().SetSerie(3);
  factura.BuildVencimiento(query_, 7.5);
  ASSERT_NE(factura.GetVencimiento(), nullptr);
  EXPECT_EQ(factura.GetVencimiento()->GetConcepto(), "Vto. Fac TPV: 012/0003/0000045");
  EXPECT_EQ(factura.GetVencimiento()->GetNumero(), 1);
  EXPECT_DOUBLE_EQ(factura.GetVencimiento()->GetImporte(), 7.5);
  ASSERT_NE(factura.GetVencimiento()->GetFacturaTPV(), nullptr);
  EXPECT_EQ(factura.GetVencimiento()->GetFacturaTPV()->GetNumero(), 45);
  EXPECT_EQ(factura.GetVencimiento()->GetTicket(), nullptr);
}

TEST_F(TicketPagosTest, NothingOnAccountRemovesTheDuesAndCreatesNone) {
  ASSERT_EQ(ticket_.Save(sql_), 1);
  DueAnterior(88102, {{10, 0}});
  // With nothing on account, Update removes the old due and creates none.
  ticket_.CUENTA = 0;
  ticket_.Update(sql_);
  EXPECT_EQ(DuesDelTicket(), 0);
  EXPECT_EQ(Count("VENCIMIENTO", "VENCIMIENTO_ = 88102"), 0);
  // Removing the due takes its 10 off DEBE: 100 - 10 = 90.
  EXPECT_DOUBLE_EQ(Cliente().at("DEBE").AsDouble(), 90);
}

TEST_F(TicketPagosTest, DeletingDuesWithoutMovementsLeavesEveryBalance) {
  ASSERT_EQ(ticket_.Save(sql_), 1);
  // A due with no movements has nothing to subtract, so the balances stay at 100, 40 and 60.
  DueAnterior(88103, {});
  EXPECT_EQ(ticket_.Delete(sql_), 1);
  EXPECT_EQ(DuesDelTicket(), 0);
  EXPECT_EQ(Count("VENCIMIENTO", "VENCIMIENTO_ = 88103"), 0);
  const Fila c = Cliente();
  EXPECT_DOUBLE_EQ(c.at("DEBE").AsDouble(), 100);
  EXPECT_DOUBLE_EQ(c.at("HABER").AsDouble(), 40);
  EXPECT_DOUBLE_EQ(c.at("SALDO").AsDouble(), 60);
}

// The customer was loaded before another document charged it: the new
// ticket's due adds to the stored balance instead of overwriting it.
TEST_F(TicketPagosTest, AnInsertKeepsABalanceWrittenSinceTheCustomerWasLoaded) {
  // Raises the stored DEBE after SetUp loaded the customer at 100. A write from the stale copy
  // would give 120 instead of 150.
  Run("UPDATE CLIENTE SET DEBE = 130 WHERE CLIENTE_ = " + std::to_string(kCliente));
  ticket_.BuildVencimiento(query_, 20);
  ASSERT_EQ(ticket_.Save(sql_), 1);
  const Fila c = Cliente();
  // The due of 20 adds to the stored 130, giving 150, and SALDO becomes 150 - 40 = 110.
  EXPECT_DOUBLE_EQ(c.at("DEBE").AsDouble(), 150);
  EXPECT_DOUBLE_EQ(c.at("HABER").AsDouble(), 40);
  EXPECT_DOUBLE_EQ(c.at("SALDO").AsDouble(), 110);
  EXPECT_EQ(DuesDelTicket(), 1);
}

// ---------------------------------------------------------------------------
// Stock and rebates

class TicketStockTest : public TicketPagosTest {
protected:
  // Every listed code starts at 100 units in W1. Variant 31 of FIJO has FACTOR 2 and its own row
  // of 50. Codes such as PACKX, MENUX and MENUY get no stock row.
  void SetUp() override {
    TicketPagosTest::SetUp();
    for (const char* codigo : {"PLANO", "CAJA", "FIJO", "VAR", "EXTRA", "COMP1", "COMP2", "PLATO1",
                               "PLATO2", "SALSA", "PVAR"})
      Run(std::string("INSERT INTO ARTALMACEN (ALMACEN_, ARTICULO_, STOCK) VALUES ('W1', '") +
          codigo + "', 100)");
    Run("INSERT INTO DESGLOSE (DESGLOSE_, ARTICULO_, FACTOR) VALUES (31, 'FIJO', 2)");
    Run("INSERT INTO DESG_ALMACEN (ALMACEN_, DESGLOSE_, ARTICULO_, STOCK) VALUES ('W1', 31, "
        "'FIJO', 50)");
  }

  // Appends a line owned by the ticket, with the article's FACTOR set and a price of 1. Lines are
  // held by unique_ptr, so the returned reference stays valid when later calls append more lines.
  TLineaVenta& Linea(const std::string& codigo, double cantidad, double factor = 1) {
    ticket_.GetLineas()->push_back(std::make_unique<TLineaVenta>());
    TLineaVenta& linea = *ticket_.GetLineas()->back();
    linea.Owner = &ticket_;
    linea.GetArticulo().SetArticulo(codigo);
    linea.GetArticulo().SetFactor(factor);
    linea.SetCantidad(cantidad);
    linea.SetPrecio(1);
    return linea;
  }

  // A variant of the line's article whose only value is of a property with
  // variable values, or none (a fixed one).
  TDesglose& Variante(TArticulo& articulo, int32_t numero, double factor, bool variable) {
    // Builds a selected variant. A variable variant gets one value and marks the copied property 0
    // as having variable values; a fixed variant gets neither. The returned reference points into
    // the article's variant set, which now owns the variant.
    auto desglose = std::make_unique<TDesglose>();
    desglose->SetDesglose(numero);
    desglose->SetFactor(factor);
    desglose->SetSeleccionado(true);
    if (variable) {
      desglose->AddValor()->SetValor("42");
      desglose->NuevaPropiedadCopia(0)->SetValoresVariables(true);
    }
    TDesglose* d = desglose.get();
    articulo.GetDesgloses().Add(std::move(desglose));
    return *d;
  }

  // Snapshots each W1 article row, plus variant 31's row under the key "FIJO#31". Comparing two
  // snapshots shows every movement at once.
  std::map<std::string, double> Stocks() {
    std::map<std::string, double> stocks;
    for (const Fila& f : Rows("SELECT ARTICULO_, STOCK FROM ARTALMACEN WHERE ALMACEN_ = 'W1'"))
      stocks[f.at("ARTICULO_").AsString()] = f.at("STOCK").AsDouble();
    stocks["FIJO#31"] =
        Row("SELECT STOCK FROM DESG_ALMACEN WHERE DESGLOSE_ = 31").at("STOCK").AsDouble();
    return stocks;
  }
};

TEST_F(TicketStockTest, ApplyMovesEachPartAndRevertPutsEveryRowBack) {
  Linea("PLANO", 3, 2);
  TLineaVenta& caja = Linea("CAJA", 2, 6);
  caja.GetArticulo().GetMagnitud()->SetPorCajas(true);
  TLineaVenta& fijo = Linea("FIJO", 2, 5);
  // Loads the fixed variant's stored row before applying.
  Variante(fijo.GetArticulo(), 31, 2, false).LoadStock(query_);
  TLineaVenta& var = Linea("VAR", 2, 4);
  Variante(var.GetArticulo(), 32, 0, true);
  TLineaVenta& extras = Linea("PLANO", 1, 1);
  TExtraArticulo* extra = extras.GetArticulo().NewExtraArticulo();
  extra->CrearArticulo()->SetArticulo("EXTRA");
  extra->SetFactor(0.5);
  // The pack line's own code has no stock row; only its components are expected to move: COMP1 by
  // 2 × 1 and COMP2 by 2 × 3.
  TLineaVenta& pack = Linea("PACKX", 2);
  pack.Kit = std::make_unique<TPack>();
  pack.LineaKit = true;
  pack.Kit->NewArticulo()->SetArticulo("COMP1");
  TArticulo* comp2 = pack.Kit->NewArticulo();
  comp2->SetArticulo("COMP2");
  comp2->SetFactor(3);
  TLineaVenta& menu = Linea("MENUX", 2);
  menu.Menu = std::make_unique<TMenuTPV>();
  menu.LineaMenu = true;
  TGrupo* grupo = menu.Menu->AddGrupo();
  grupo->NewArticulo()->SetArticulo("PLATO1");
  TArticulo* plato2 = grupo->NewArticulo();
  plato2->SetArticulo("PVAR");
  plato2->SetFactor(2);
  Variante(*plato2, 33, 1, true);
  // The dish's extra SALSA moves a single unit, like the dish itself.
  TExtraArticulo* salsa = plato2->NewExtraArticulo();
  salsa->CrearArticulo()->SetArticulo("SALSA");
  TLineaVenta& devuelto = Linea("MENUY", -1);
  devuelto.Menu = std::make_unique<TMenuTPV>();
  devuelto.LineaMenu = true;
  devuelto.Menu->AddGrupo()->NewArticulo()->SetArticulo("PLATO2");

  const std::map<std::string, double> antes = Stocks();
  int avisos = 0;
  // Counts change notices. A single ApplyStock over eight lines is expected to notify once, not
  // once per line.
  ticket_.OnCambio = [&] { ++avisos; };
  // The return value is the number of lines handled, which is 8.
  EXPECT_EQ(ticket_.ApplyStock(sql_), 8);
  EXPECT_EQ(avisos, 1);
  const std::map<std::string, double> tras = Stocks();
  const std::map<std::string, double> movido = {
      {"PLANO", 3 * 2 + 1},  // 3 × FACTOR 2, and the extras line's own unit
      {"CAJA", 2 * 6},       // boxes × FACTOR
      {"FIJO", 2 * 2},       // q × the fixed variant's FACTOR
      {"FIJO#31", 2 * 2},
      {"VAR", 2 * 4},  // a variable variant moves the article's row, by the
                       // article's FACTOR
      {"EXTRA", 0.5},
      {"COMP1", 2},
      {"COMP2", 2 * 3},
      {"PLATO1", 1},    // a menu of 2 moves each dish once
      {"PVAR", 2 + 2},  // the dish, and its variable variant by the dish's FACTOR
      {"SALSA", 1},
      {"PLATO2", -1}};  // a menu of -1 moves each dish back once
  for (const auto& [codigo, cantidad] : movido) {
    SCOPED_TRACE(codigo);
    // The amount moved is the stock before minus the stock after, so a positive value means stock
    // taken out and -1 means one unit put back.
    EXPECT_DOUBLE_EQ(antes.at(codigo) - tras.at(codigo), cantidad);
  }

  // Revert handles the same 8 lines, sends a second notice and restores every row, including
  // variant 31's row, to exactly its earlier value.
  EXPECT_EQ(ticket_.RevertStock(sql_), 8);
  EXPECT_EQ(avisos, 2);
  EXPECT_EQ(Stocks(), antes);
}

// Customer rebate 8801 on article "RAP" from May 2024, one tier of 1 a unit.
class TicketRapelTest : public TicketStockTest {
protected:
  // Rebate 8802 is inserted first and has no tier, while 8801 has one. Both cover the same
  // customer, article and month. The test expects 8801 to be chosen.
  void SetUp() override {
    TicketStockTest::SetUp();
    Run("INSERT INTO RAPEL (RAPEL_, NOMBRE, CLIENTE_, FECHAINI, FECHAFIN, ARTICULO_, TIPO_RAPEL, "
        "IMPORTE_GENERADO, CERRADO) VALUES (8802, 'Otro', " +
        std::to_string(kCliente) + ", '2024-05-01', '2024-05-31', 'RAP', 1, 0, 'N')");
    Run("INSERT INTO RAPEL (RAPEL_, NOMBRE, CLIENTE_, FECHAINI, FECHAFIN, ARTICULO_, TIPO_RAPEL, "
        "IMPORTE_GENERADO, CERRADO) VALUES (8801, 'Rapel', " +
        std::to_string(kCliente) + ", '2024-05-01', '2024-05-31', 'RAP', 1, 0, 'N')");
    Run("INSERT INTO RAPEL_TRAMO (RAPEL_, TRAMO_, UDS_INICIAL, UDS_FINAL, CUANTIA) VALUES (8801, "
        "1, 0, 0, 1)");
  }
};

TEST_F(TicketRapelTest, ALineTakesTheLowestRebateInForceAndRevertClearsIt) {
  // The ticket of origin's stored line, which the mark reaches.
  Run("INSERT INTO LINEAVENTA (TICKET_, SERIE_, CAJA_, NUM_LIN, ARTICULO_, CANTIDAD) VALUES (77, "
      "1, "
      "2, 0, 'RAP', 1)");
  TLineaVenta& linea = Linea("RAP", 1);
  linea.NUM_TICKET = 77;
  linea.SERIE_TICKET = 1;
  linea.SetNumLin(0);
  // A line whose article has no rebate must stay unmarked.
  Linea("OTRO", 1);
  // The ticket itself is a sale the rebate counts.
  ticket_.GetTurno().SetFechaApertura(EncodeDate(2024, 5, 20));
  ASSERT_EQ(ticket_.Save(sql_), 1);

  ticket_.ApplyStock(sql_);
  TRapel rapel;
  rapel.SetRapel(8801);
  // Reloads the rebate to read the amount that ApplyStock generated. The line's own generated
  // amount must match it.
  ASSERT_EQ(rapel.Select(query_), 1);
  EXPECT_EQ(linea.GetRapelCodigo(), 8801);
  EXPECT_GT(rapel.GetImporteGenerado(), 0);
  EXPECT_DOUBLE_EQ(linea.GetRapelGenerado(), rapel.GetImporteGenerado());
  EXPECT_EQ(ticket_.GetLinea(1)->GetRapelCodigo(), 0);
  Fila guardada = Row("SELECT RAPEL_GENERADO, RAPEL_CODIGO FROM LINEAVENTA WHERE TICKET_ = 77");
  EXPECT_EQ(guardada.at("RAPEL_CODIGO").AsInt64(), 8801);
  EXPECT_DOUBLE_EQ(guardada.at("RAPEL_GENERADO").AsDouble(), rapel.GetImporteGenerado());

  // Revert clears the mark both on the line in memory and on the stored origin line.
  ticket_.RevertStock(sql_);
  EXPECT_EQ(linea.GetRapelCodigo(), 0);
  EXPECT_DOUBLE_EQ(linea.GetRapelGenerado(), 0);
  guardada = Row("SELECT RAPEL_GENERADO, RAPEL_CODIGO FROM LINEAVENTA WHERE TICKET_ = 77");
  EXPECT_EQ(guardada.at("RAPEL_CODIGO").AsInt64(), 0);
  EXPECT_DOUBLE_EQ(guardada.at("RAPEL_GENERADO").AsDouble(), 0);
}

// The caller's save: a savepoint, the insert, the stock; a failure of the
// rebate undoes all of it.
TEST_F(TicketRapelTest, AFailedRebateFailsTheSaveAndLeavesNothingOfIt) {
  Linea("RAP", 2);
  ticket_.CUENTA = 5;
  // A due of 5 is built so that the save has a balance change that a rollback must undo.
  ticket_.BuildVencimiento(query_, 5);
  const std::map<std::string, double> antes = Stocks();
  {
    // Declared before the monitor, so it is destroyed after it. The failing monitor is detached
    // before the savepoint undoes the work. Release is never reached, and the checks below expect
    // nothing since the savepoint to remain.
    db::PuntoGuardado punto(tr_);
    // Fails only the rebate lookup, which runs after the ticket, its lines, its due and its stock
    // have already been written.
    FalloEnSentencia fallo(db_, "FROM RAPEL R");
    EXPECT_THROW(
        {
          ticket_.Save(sql_);
          ticket_.ApplyStock(sql_);
          punto.Release();
        },
        Exception);
  }
  EXPECT_EQ(Count("TICKET", "TICKET_ = 123"), 0);
  EXPECT_EQ(Count("LINEAVENTA", "TICKET_ = 123"), 0);
  EXPECT_EQ(DuesDelTicket(), 0);
  EXPECT_EQ(Stocks(), antes);
  // DEBE is still 100, so the due of 5 was undone along with the ticket.
  EXPECT_DOUBLE_EQ(Cliente().at("DEBE").AsDouble(), 100);
}

}  // namespace

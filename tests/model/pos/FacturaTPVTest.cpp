// The point-of-sale invoice on the rolled-back company database.
#include "model/pos/FacturaTPV.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/ArticuloConCompanias.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/Desglose.h"
#include "model/articles/Iva.h"
#include "model/articles/Propiedad.h"
#include "model/core/Serie.h"
#include "model/invoices/LineaVenta.h"
#include "model/parties/Cliente.h"
#include "model/pos/Caja.h"
#include "model/pos/Turno.h"
#include "model/treasury/ConjuntoImportesFP.h"
#include "model/treasury/VencimientoTPV.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

using company_db_fixture::CompanyDbFixture;
using company_db_fixture::Fila;

// Customer code that SetUp inserts and the invoice is made out to; the raw SQL below splices it in
// as text.
constexpr int32_t kCliente = 9702;
// Closing time stamped on the invoice and used as its print time; TDateTime counts in days, so
// kCierre + 1 in the update is one day later.
const TDateTime kCierre = EncodeDate(2024, 5, 20) + EncodeTime(18, 0, 0);

// Invoice `numero` of series 1 at till 2 (warehouse "W1").
void Preparar(TFacturaTPV& factura, int32_t numero = 123) {
  // Number and series make up the key the helpers below filter on (FACTURA_ = 123, SERIE_ = 1);
  // Leer applies the same key to a fresh object so its Select finds the saved invoice.
  factura.SetNumero(numero);
  factura.GetTurno().GetCaja().SetCaja(2);
  factura.GetTurno().GetCaja().GetSerie().SetSerie(1);
  factura.GetTurno().GetCaja().GetAlmacen().SetCodigoAlmacen("W1");
}

// Customer kCliente has no surnames and a stored balance of DEBE 100,
// HABER 40.
class FacturaTPVTest : public CompanyDbFixture {
protected:
  void SetUp() override {
    // Articulo and Linea both give articles VAT code 91, so it is inserted before any article.
    Run("INSERT INTO IVA VALUES (91, 21, 5.2)");
    // The stored name and tax number are what SetUp loads into the invoice's customer and what the
    // first test expects copied into the header.
    Run("INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NIF, DEBE, HABER, SALDO) VALUES (" +
        std::to_string(kCliente) + ", 'Guardado', 'B0000001', 100, 40, 60)");
    // Payment method 71 is the row Pago reads for every amount it adds.
    Run("INSERT INTO FORMAPAGO (FORMAPAGO_, DESCRIPCION, CTACONTABLE) VALUES (71, 'Tarjeta', "
        "'5720001')");
    // Each article starts with 100 units in W1: selling 2 and 3 leaves 98 and 97, and a failed
    // save must leave 100.
    for (const char* codigo : {"A1", "A2"}) {
      Articulo(codigo);
      Run(std::string("INSERT INTO ARTALMACEN (ALMACEN_, ARTICULO_, STOCK) VALUES ('W1', '") +
          codigo + "', 100)");
    }
    // The customer is loaded from its row, giving the invoice the name 'Guardado' and the tax
    // number the first test finds in the header.
    Preparar(factura_);
    factura_.GetCliente().SetCliente(kCliente);
    factura_.GetCliente().Select(query_);
    factura_.FECHACIERRE = kCierre;
    factura_.GetTurno().FECHA_APERTURA = EncodeDate(2024, 5, 20);
  }

  void Articulo(const std::string& codigo) {
    TArticuloConCompanias articulo;
    articulo->SetArticulo(codigo);
    articulo->SetNombre("Art " + codigo);
    articulo->GetIva()->SetCodigoIva(91);
    // ASSERT inside a helper returns only from the helper; SetUp carries on after a failed insert,
    // but the test is already marked failed.
    ASSERT_EQ(articulo->Insert(sql_), 1);
  }

  TLineaVenta& Linea(const std::string& codigo, double cantidad = 1, double precio = 10) {
    // The returned reference points at the heap object, so it stays valid when later push_backs
    // move the unique_ptrs; Owner links the line back to its invoice.
    factura_.GetLineas()->push_back(std::make_unique<TLineaVenta>());
    TLineaVenta& linea = *factura_.GetLineas()->back();
    linea.Owner = &factura_;
    linea.GetArticulo().SetArticulo(codigo);
    linea.GetArticulo().GetIva()->SetCodigoIva(91);
    linea.SetConcepto("Art " + codigo);
    linea.SetCantidad(cantidad);
    linea.SetPrecio(precio);
    return linea;
  }

  void Pago(double importe) {
    // AddImporte is given query_ positioned on method 71's row, then the query is closed so query_
    // is free for the next call.
    query_.SetSQL("SELECT * FROM FORMAPAGO WHERE FORMAPAGO_ = 71");
    ASSERT_TRUE(query_.OpenFirst());
    factura_.GetImportesFP()->AddImporte(query_, importe);
    query_.Close();
  }

  std::unique_ptr<TFacturaTPV> Leer() {
    auto leida = std::make_unique<TFacturaTPV>();
    Preparar(*leida);
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function returning a value; a
    // failed Select is recorded and the object is still returned.
    EXPECT_EQ(leida->Select(query_), 1);
    return leida;
  }

  Fila Cabecera() { return Row("SELECT * FROM FACTURA WHERE FACTURA_ = 123 AND SERIE_ = 1"); }
  std::vector<Fila> Lineas() {
    // Ordered by NUM_LIN so index 0 is the invoice's first stored line.
    return Rows("SELECT * FROM LINEAFACTURA WHERE FACTURA_ = 123 AND SERIE_ = 1 ORDER BY NUM_LIN");
  }
  // Pagos counts payment rows and Dues the links between invoice 123 of series 1 and its dues.
  int Pagos() { return Count("FACTURA_FP", "FACTURA_ = 123 AND SERIE_ = 1"); }
  int Dues() { return Count("VENCIMIENTOTPV", "FACTURA_ = 123 AND SERIE_ = 1"); }
  double Stock(const std::string& codigo) {
    // The article code is spliced into the SQL as text.
    return Row("SELECT STOCK FROM ARTALMACEN WHERE ALMACEN_ = 'W1' AND ARTICULO_ = '" + codigo +
               "'")
        .at("STOCK")
        .AsDouble();
  }

  testing_support::ScriptedDialogs dialogs_;  // any box not expected fails
  TFacturaTPV factura_;
};

TEST_F(FacturaTPVTest, AnInvoiceIsStoredLoadedAndUpdatedWithItsTicketsOfOrigin) {
  // Two units at 10 from ticket 77 of series 1; the second line has no ticket, so its ticket
  // columns must be stored as NULL.
  TLineaVenta& deTicket = Linea("A1", 2, 10);
  deTicket.ConTicket = true;
  deTicket.SERIE_TICKET = 1;
  deTicket.NUM_TICKET = 77;
  Linea("A2", 1, 5);
  // Payments of 20 and 5 add up to the 25 checked in OTRASFP.
  Pago(20);
  Pago(5);
  factura_.CUENTA = 30;
  // BuildVencimiento makes the due of 30 that is read back below through VENCIMIENTOTPV.
  factura_.BuildVencimiento(query_, 30);
  factura_.SetIdTerminal("T1");
  factura_.SetId("{GUID-1}");
  factura_.SetHoraImpCuenta(kCierre);
  factura_.TICKETBAI_ID = 0;
  int cambios = 0;
  // Counting OnCambio shows the insert fires it once and the later update not at all.
  factura_.OnCambio = [&] { ++cambios; };
  ASSERT_EQ(factura_.Save(sql_), 1);
  // Save clears the new flag, so the next Save of factura_ takes the update path.
  EXPECT_FALSE(factura_.GetNuevo());
  EXPECT_EQ(cambios, 1);

  Fila fila = Cabecera();
  EXPECT_EQ(fila.at("TIPO_FACTURA").AsInt64(), 1);
  // With no surnames the header holds a single space, not an empty string or NULL.
  EXPECT_EQ(fila.at("APELLIDOSCLI").AsString(), " ");
  EXPECT_EQ(fila.at("NOMCLI").AsString(), "Guardado");
  EXPECT_EQ(fila.at("NIF").AsString(), "B0000001");
  EXPECT_EQ(fila.at("CAJA_").AsInt64(), 2);
  EXPECT_EQ(fila.at("ALMACEN_").AsString(), "W1");
  EXPECT_EQ(fila.at("NUMLINEAS").AsInt64(), 2);
  EXPECT_DOUBLE_EQ(fila.at("OTRASFP").AsDouble(), 25);
  // No locator: its three columns are NULL together.
  EXPECT_TRUE(fila.at("LOCALIZADOR").IsNull());
  EXPECT_TRUE(fila.at("TIPOLOCALIZADOR").IsNull());
  EXPECT_TRUE(fila.at("NCOMENSALES").IsNull());
  // A new invoice is stored unvalidated, as 'N'.
  EXPECT_EQ(fila.at("VALIDADO").AsString(), "N");

  std::vector<Fila> lineas = Lineas();
  ASSERT_EQ(lineas.size(), 2u);
  EXPECT_EQ(lineas[0].at("SERIE_TICKET").AsInt64(), 1);
  EXPECT_EQ(lineas[0].at("NUM_TICKET").AsInt64(), 77);
  EXPECT_TRUE(lineas[1].at("SERIE_TICKET").IsNull());
  EXPECT_TRUE(lineas[1].at("NUM_TICKET").IsNull());
  EXPECT_EQ(Pagos(), 2);
  const Fila due = Row(
      "SELECT V.CONCEPTO, V.IMPORTE FROM VENCIMIENTO V JOIN VENCIMIENTOTPV C ON "
      "C.VENCIMIENTO_ = V.VENCIMIENTO_ WHERE C.FACTURA_ = 123 AND C.SERIE_ = 1 AND C.CAJA_ = 2");
  // Till 2, series 1 and number 123 are padded to 3, 4 and 7 digits in the due's concept.
  EXPECT_EQ(due.at("CONCEPTO").AsString(), "Vto. Fac TPV: 002/0001/0000123");
  EXPECT_DOUBLE_EQ(due.at("IMPORTE").AsDouble(), 30);

  // The name and tax number the invoice was made out with win over the
  // customer's current ones.
  Run("UPDATE CLIENTE SET NOMBRE = 'Otro', NIF = 'X' WHERE CLIENTE_ = " + std::to_string(kCliente));
  std::unique_ptr<TFacturaTPV> leida = Leer();
  // Select leaves the loaded object flagged new; only Save cleared the flag on factura_.
  EXPECT_TRUE(leida->GetNuevo());
  EXPECT_EQ(leida->GetCliente().GetNombre(), "Guardado");
  EXPECT_EQ(leida->GetCliente().GetDatos().NIF, "B0000001");
  EXPECT_EQ(leida->GetIdTerminal(), "T1");
  EXPECT_EQ(leida->ID, "{GUID-1}");
  // TICKETBAI_ID was saved as 0, and 0 loads no TicketBAI record.
  EXPECT_EQ(leida->GetTicketBai(), nullptr);
  ASSERT_EQ(leida->GetNumLineas(), 2);
  EXPECT_TRUE(leida->GetLinea(0)->ConTicket);
  EXPECT_EQ(leida->GetLinea(0)->SERIE_TICKET, 1);
  EXPECT_EQ(leida->GetLinea(0)->NUM_TICKET, 77);
  EXPECT_FALSE(leida->GetLinea(1)->ConTicket);
  // The line with no ticket reads back ConTicket false and ticket number 0 in place of the stored
  // NULL.
  EXPECT_EQ(leida->GetLinea(1)->NUM_TICKET, 0);
  // A loaded line keeps the new line's total: the totals add them as held.
  EXPECT_DOUBLE_EQ(leida->GetLinea(0)->GetImporteTotal(), 0);
  EXPECT_DOUBLE_EQ(leida->GetLinea(0)->GetCantidad(), 2);
  EXPECT_EQ(leida->GetImportesFP()->Count(), 2);
  ASSERT_NE(leida->GetVencimiento(), nullptr);
  EXPECT_DOUBLE_EQ(leida->GetVencimiento()->GetImporte(), 30);
  // ReloadCabecera finds the stored header and returns true.
  EXPECT_TRUE(leida->ReloadCabecera(query_));
  // A second load appends to the lines held.
  EXPECT_EQ(leida->Select(query_), 1);
  EXPECT_EQ(leida->GetNumLineas(), 4);

  // The update rewrites the payments and the due, and leaves what only the
  // insert writes.
  factura_.GetImportesFP()->Clear();
  Pago(25);
  // No new BuildVencimiento is called: the 12 set in CUENTA here is the due amount read back
  // below.
  factura_.CUENTA = 12;
  factura_.SetIdTerminal("T2");
  factura_.SetId("{GUID-2}");
  factura_.SetHoraImpCuenta(kCierre + 1);
  // Terminal, id, print time and TicketBAI id are changed only to show that the update keeps the
  // values the insert stored.
  factura_.TICKETBAI_ID = 9;
  factura_.SetObservaciones("Revisada");
  ASSERT_EQ(factura_.Save(sql_), 1);
  fila = Cabecera();
  EXPECT_EQ(fila.at("OBSERVACIONES").AsString(), "Revisada");
  EXPECT_EQ(fila.at("ID_TERMINAL").AsString(), "T1");
  EXPECT_EQ(fila.at("ID").AsString(), "{GUID-1}");
  EXPECT_DOUBLE_EQ(fila.at("HORAIMPCUENTA").AsDateTime(), kCierre);
  // Either NULL or 0 is accepted for the 0 the insert wrote.
  EXPECT_TRUE(fila.at("TICKETBAI_ID").IsNull() || fila.at("TICKETBAI_ID").AsInt64() == 0);
  // The update leaves two line rows, none duplicated.
  EXPECT_EQ(Lineas().size(), 2u);
  // The cleared payments and the one new payment of 25 leave a single row.
  EXPECT_EQ(Pagos(), 1);
  ASSERT_EQ(Dues(), 1);
  EXPECT_DOUBLE_EQ(Row("SELECT V.IMPORTE FROM VENCIMIENTO V JOIN VENCIMIENTOTPV C ON "
                       "C.VENCIMIENTO_ = V.VENCIMIENTO_ WHERE C.FACTURA_ = 123")
                       .at("IMPORTE")
                       .AsDouble(),
                   12);
  EXPECT_EQ(cambios, 1);  // the update tells of nothing

  // Delete removes the header together with its lines, payments and due links.
  EXPECT_EQ(factura_.Delete(sql_), 1);
  EXPECT_EQ(Count("FACTURA", "FACTURA_ = 123"), 0);
  EXPECT_EQ(Lineas().size(), 0u);
  EXPECT_EQ(Pagos(), 0);
  EXPECT_EQ(Dues(), 0);
}

// Moved to another till, the invoice keeps one set of lines and one due,
// all of them under the new till.
TEST_F(FacturaTPVTest, AnUpdateMovesTheLinesAndTheDueToTheNewTill) {
  Linea("A1");
  Linea("A2");
  factura_.CUENTA = 30;
  factura_.BuildVencimiento(query_, 30);
  ASSERT_EQ(factura_.Save(sql_), 1);
  // DEBE after the first save; moving the till must not charge the customer again.
  const double debe = Row("SELECT DEBE FROM CLIENTE WHERE CLIENTE_ = " + std::to_string(kCliente))
                          .at("DEBE")
                          .AsDouble();

  // factura_ is no longer new after Save, so Update runs directly with only the till changed from
  // 2 to 3.
  factura_.GetTurno().GetCaja().SetCaja(3);
  ASSERT_EQ(factura_.Update(sql_), 1);
  EXPECT_EQ(Cabecera().at("CAJA_").AsInt64(), 3);
  const std::vector<Fila> lineas = Lineas();
  ASSERT_EQ(lineas.size(), 2u);
  for (const Fila& linea : lineas) EXPECT_EQ(linea.at("CAJA_").AsInt64(), 3);
  // One link under till 3 and one in all, so none is left under till 2.
  EXPECT_EQ(Count("VENCIMIENTOTPV", "FACTURA_ = 123 AND CAJA_ = 3"), 1);
  EXPECT_EQ(Dues(), 1);
  EXPECT_DOUBLE_EQ(Row("SELECT DEBE FROM CLIENTE WHERE CLIENTE_ = " + std::to_string(kCliente))
                       .at("DEBE")
                       .AsDouble(),
                   debe);
}

// A due with a movement after its first one (a collection) or a remitted
// one stops the delete; its first movement alone does not.
TEST_F(FacturaTPVTest, ACollectedOrRemittedDueRefusesTheDelete) {
  struct Caso {
    const char* nombre;
    int movimientos;
    const char* remesado;
    bool rechazado;
  };
  const Caso casos[] = {{"collected", 2, "N", true},
                        {"remitted", 1, "S", true},
                        {"only its first movement", 1, "N", false}};
  Linea("A1");
  Pago(10);
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // Each case rebuilds the invoice and due 88201 from scratch, so punto has to undo the previous
    // case's rows at the end of each pass, and factura_ is flagged new again before saving.
    db::PuntoGuardado punto(tr_);
    factura_.SetNuevo(true);
    ASSERT_EQ(factura_.Save(sql_), 1);
    // Due 88201 of 6 is inserted by hand and linked below to invoice 123 of series 1 at till 2, so
    // the delete finds it.
    Run(std::string("INSERT INTO VENCIMIENTO (VENCIMIENTO_, TIPO, IMPORTE, REMESADO) VALUES "
                    "(88201, 'T', 6, '") +
        caso.remesado + "')");
    Run("INSERT INTO VENCIMIENTOTPV (VENCIMIENTO_, CLIENTE_, SERIE_, CAJA_, FACTURA_, NUMERO) "
        "VALUES (88201, " +
        std::to_string(kCliente) + ", 1, 2, 123, 1)");
    for (int numero = 1; numero <= caso.movimientos; ++numero)
      Run("INSERT INTO MOVIMIENTOCARTERA (VENCIMIENTO_, NUMERO, TIPO_, DEBE, HABER) VALUES "
          "(88201, " +
          std::to_string(numero) + ", 'C', 0, 0)");
    dialogs_.Clear();
    // One OK box is scripted only where the delete is refused; any other box fails the test.
    if (caso.rechazado) dialogs_.Expect(ui::ModalResult::OK);

    const int resultado = factura_.Delete(sql_);

    if (caso.rechazado) {
      EXPECT_EQ(resultado, 0);
      ASSERT_EQ(dialogs_.Calls().size(), 1u);
      const auto& box = dialogs_.Calls()[0];
      EXPECT_EQ(box.caption, "Eliminar factura");
      // The message shows series and number as 0001/0000123, without the till that the due's
      // concept carries.
      EXPECT_EQ(box.text,
                "No se puede eliminar la factura 0001/0000123 ya que tiene vencimientos cobrados "
                "y/o remesados");
      EXPECT_EQ(box.icon, ui::MsgIcon::Warning);
      EXPECT_EQ(box.buttons, ui::mbOK);
      // A refused delete leaves header, line, payment and due as they were.
      EXPECT_EQ(Count("FACTURA", "FACTURA_ = 123"), 1);
      EXPECT_EQ(Lineas().size(), 1u);
      EXPECT_EQ(Pagos(), 1);
      EXPECT_EQ(Dues(), 1);
    } else {
      EXPECT_EQ(resultado, 1);
      EXPECT_TRUE(dialogs_.Calls().empty());
      EXPECT_EQ(Count("FACTURA", "FACTURA_ = 123"), 0);
      EXPECT_EQ(Lineas().size(), 0u);
      EXPECT_EQ(Pagos(), 0);
      EXPECT_EQ(Dues(), 0);
      // An allowed delete removes due 88201 itself as well as its link.
      EXPECT_EQ(Count("VENCIMIENTO", "VENCIMIENTO_ = 88201"), 0);
    }
  }
}

TEST_F(FacturaTPVTest, TotalsComeFromTheLinesAsHeldOrFromTheGroupedDocuments) {
  struct LineaImportes {
    double base, iva, total;
  };
  struct Agrupado {
    double importeDto, base, iva, recargo;
  };
  struct Caso {
    const char* nombre;
    double dtoCliente;
    std::vector<LineaImportes> lineas;
    std::vector<Agrupado> agrupados;
    double porDto, importeDto, cuantiaIva, total, base;
  };
  // Worked: with a 10% customer discount, base 100 and VAT 21 become 90 and 18.9, total 108.9,
  // though the line's total is 0; with grouped documents, discounts 15+5, bases 100+50 and VAT
  // 20+10 give 20, 150, 30 and a total of 180, not the lines' 150+50; with no discount, base 50
  // and VAT 10.5 give 60.5.
  const Caso casos[] = {
      {"customer discount", 10, {{100, 21, 0}}, {}, 10, 10, 18.9, 108.9, 90},
      {"grouped documents",
       10,
       {{0, 0, 150}, {0, 0, 50}},
       {{15, 100, 20, 0}, {5, 50, 10, 0}},
       10,
       20,
       30,
       180,
       150},
      {"no discount", 0, {{50, 10.5, 60.5}}, {}, 0, 0, 10.5, 60.5, 50},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    TFacturaTPV factura;
    factura.GetCliente().SetDto(caso.dtoCliente);
    // The rebate of 3 is taken off each case's total, so APAGAR is checked as total − 3, e.g.
    // 108.9 − 3 = 105.9.
    factura.BONIFICACION = 3;
    for (const LineaImportes& l : caso.lineas) {
      auto linea = std::make_unique<TLineaVenta>();
      linea->SetBase(l.base);
      linea->SetImporteIva(l.iva);
      linea->SetImporteTotal(l.total);
      factura.GetLineas()->push_back(std::move(linea));
    }
    // The grouped invoices are owned here; DocumentosAgrupados holds only raw pointers to them, so
    // they must live until CalculateTotales has run.
    std::vector<std::unique_ptr<TFacturaTPV>> agrupados;
    for (const Agrupado& a : caso.agrupados) {
      agrupados.push_back(std::make_unique<TFacturaTPV>());
      agrupados.back()->IMPORTEDTO = a.importeDto;
      agrupados.back()->BASE = a.base;
      agrupados.back()->CUANTIAIVA = a.iva;
      agrupados.back()->CUANTIARECARGO = a.recargo;
      factura.DocumentosAgrupados.push_back(agrupados.back().get());
    }
    int avisos = 0;
    factura.OnCambio = [&] { ++avisos; };
    factura.OnAntesRecalcular = [&] { ++avisos; };

    factura.CalculateTotales(query_);

    EXPECT_DOUBLE_EQ(factura.PORDTO, caso.porDto);
    EXPECT_DOUBLE_EQ(factura.IMPORTEDTO, caso.importeDto);
    EXPECT_DOUBLE_EQ(factura.CUANTIAIVA, caso.cuantiaIva);
    EXPECT_DOUBLE_EQ(factura.GetTotal(), caso.total);
    EXPECT_DOUBLE_EQ(factura.BASE, caso.base);
    EXPECT_DOUBLE_EQ(factura.APAGAR, caso.total - 3);
    // CalculateTotales fires neither OnCambio nor OnAntesRecalcular.
    EXPECT_EQ(avisos, 0);
  }
}

// Every invoice of the series counts, whatever its till and kind.
TEST_F(FacturaTPVTest, TheFirstFreeNumberCountsEveryInvoiceOfTheSeries) {
  struct Caso {
    const char* nombre;
    std::vector<std::vector<int>> guardadas;  // series, number, kind
    int esperado;
  };
  // Worked: numbers 1, 2 and 4 leave 3 free; number 3 in series 2 does not fill that gap, but
  // number 3 of kind 2 in series 1 does, so the first free number becomes 5.
  const Caso casos[] = {
      {"none", {}, 1},
      {"a gap", {{1, 1, 1}, {1, 2, 1}, {1, 4, 1}}, 3},
      {"the gap used in another series", {{1, 1, 1}, {1, 2, 1}, {1, 4, 1}, {2, 3, 1}}, 3},
      {"a sales invoice in the gap", {{1, 1, 1}, {1, 2, 1}, {1, 4, 1}, {1, 3, 2}}, 5},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    db::PuntoGuardado punto(tr_);
    // Each row gets its number + 5 as till, so no two rows share a till, showing the till plays no
    // part.
    for (const std::vector<int>& f : caso.guardadas)
      Run("INSERT INTO FACTURA (SERIE_, FACTURA_, CAJA_, TIPO_FACTURA) VALUES (" +
          std::to_string(f[0]) + ", " + std::to_string(f[1]) + ", " + std::to_string(f[1] + 5) +
          ", " + std::to_string(f[2]) + ")");
    TFacturaTPV factura;
    // Number 0, so the result of GetPrimerNumeroLibre can be seen written into the invoice as well
    // as returned.
    Preparar(factura, 0);
    EXPECT_EQ(factura.GetPrimerNumeroLibre(query_).AsInt64(), caso.esperado);
    EXPECT_EQ(factura.GetNumero(), caso.esperado);
  }
}

TEST_F(FacturaTPVTest, ASavedInvoiceMovesItsStockAfterwards) {
  Linea("A1", 2);
  Linea("A2", 3);
  ASSERT_GT(factura_.Save(sql_), 0);
  // ApplyStock runs only after a successful save and returns 2 here for the two lines; each
  // article's stock falls from 100 by its line's quantity.
  EXPECT_EQ(factura_.ApplyStock(sql_), 2);
  EXPECT_DOUBLE_EQ(Stock("A1"), 98);
  EXPECT_DOUBLE_EQ(Stock("A2"), 97);
}

TEST_F(FacturaTPVTest, AFailedLineLeavesNothingOfTheSave) {
  // The trigger is committed on a transaction of its own, so that the rows
  // the other tests roll back stay uncommitted.
  auto ddl = [&](const std::string& texto) {
    db::Transaction tr(db_);
    db::Statement sql(db_, tr);
    sql.SetSQL(texto);
    sql.ExecQuery();
    sql.Close();
    tr.Commit();
  };
  ddl("CREATE EXCEPTION E_FACTURATPV_PRUEBA 'linea rechazada'");
  // The trigger raises the exception for the line numbered 1, so Save fails while writing the
  // lines.
  ddl("CREATE TRIGGER T_LINEAFACTURA_PRUEBA FOR LINEAFACTURA BEFORE INSERT AS BEGIN "
      "IF (NEW.NUM_LIN = 1) THEN EXCEPTION E_FACTURATPV_PRUEBA; END");
  // Runs at scope exit, also after a failed ASSERT, so the trigger and exception never outlive
  // this test; tr_ is rolled back first if still open.
  struct Quitar {
    std::function<void()> f;
    ~Quitar() { f(); }
  } quitar{[&] {
    if (tr_.InTransaction()) tr_.Rollback();
    ddl("DROP TRIGGER T_LINEAFACTURA_PRUEBA");
    ddl("DROP EXCEPTION E_FACTURATPV_PRUEBA");
  }};

  Linea("A1", 2);
  Linea("A2", 3);
  Pago(10);
  factura_.CUENTA = 20;
  factura_.BuildVencimiento(query_, 20);
  int resultado = -1;
  // A refusal may come back as Save returning 0 or as a DbError; both count as 0, and stock is
  // moved only after a save that succeeded.
  try {
    resultado = factura_.Save(sql_);
    if (resultado > 0) factura_.ApplyStock(sql_);
  } catch (const db::DbError&) {
    resultado = 0;
  }
  EXPECT_EQ(resultado, 0);
  // The failed save leaves the number and the new flag as they were.
  EXPECT_EQ(factura_.GetNumero(), 123);
  EXPECT_TRUE(factura_.GetNuevo());
  EXPECT_EQ(Count("FACTURA", "FACTURA_ = 123"), 0);
  EXPECT_EQ(Lineas().size(), 0u);
  EXPECT_EQ(Pagos(), 0);
  EXPECT_EQ(Dues(), 0);
  // Stock and the customer's DEBE of 100 are untouched as well.
  EXPECT_DOUBLE_EQ(Stock("A1"), 100);
  EXPECT_DOUBLE_EQ(Stock("A2"), 100);
  EXPECT_DOUBLE_EQ(Row("SELECT DEBE FROM CLIENTE WHERE CLIENTE_ = " + std::to_string(kCliente))
                       .at("DEBE")
                       .AsDouble(),
                   100);
}

TEST_F(FacturaTPVTest, ATextTooLongIsRefusedBeforeAnyStatement) {
  Linea("A1");
  // 41 characters are refused; the error message must name the REFERENCIA field.
  factura_.SetReferencia(std::string(41, 'R'));
  try {
    factura_.Insert(sql_);
    FAIL() << "the insert took a reference of 41 characters";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("REFERENCIA"), std::string::npos) << e.what();
  }
  // Neither header nor line was written, so the check comes before any statement runs.
  EXPECT_EQ(Count("FACTURA", "FACTURA_ = 123"), 0);
  EXPECT_EQ(Lineas().size(), 0u);
}

// ---------------------------------------------------------------------------
// Lines stored by the ERP's other programs

class FacturaTPVCargaTest : public FacturaTPVTest {
protected:
  void SetUp() override {
    FacturaTPVTest::SetUp();
    // ART has property P1 (Color) with value ROJO, and variant 7 stands for P1 = ROJO with factor
    // 1.
    Articulo("ART");
    Run("INSERT INTO PROPIEDAD (PROPIEDAD_, NOMBRE) VALUES ('P1', 'Color')");
    Run("INSERT INTO ART_PROP (ARTICULO_, PROPIEDAD_) VALUES ('ART', 'P1')");
    Run("INSERT INTO VALOR_PROP (PROPIEDAD_, VALOR, DESCRIPCION, ORDEN) VALUES ('P1', 'ROJO', "
        "'Rojo', 1)");
    Run("INSERT INTO DESGLOSE (DESGLOSE_, ARTICULO_, FACTOR) VALUES (7, 'ART', 1)");
    Run("INSERT INTO DESG_PROP_VAL (PROPIEDAD_, VALOR_, DESGLOSE_, ARTICULO_) VALUES ('P1', "
        "'ROJO', 7, 'ART')");
  }

  void GuardarCabecera(const std::string& ticketBai) {
    // ticketBai is spliced in as SQL text, so callers pass "NULL" or "0".
    Run("INSERT INTO FACTURA (FACTURA_, SERIE_, CAJA_, CLIENTE_, TIPO_FACTURA, TICKETBAI_ID) "
        "VALUES (123, 1, 2, " +
        std::to_string(kCliente) + ", 1, " + ticketBai + ")");
  }
};

TEST_F(FacturaTPVCargaTest, AnUnknownVariantJoinsTheArticleWithFactorOne) {
  GuardarCabecera("NULL");
  // Half a ticket key is no ticket of origin.
  Run("INSERT INTO LINEAFACTURA (FACTURA_, CAJA_, SERIE_, NUM_LIN, ARTICULO_, CANTIDAD, FACTORV, "
      "SERIE_TICKET, NUM_TICKET) VALUES (123, 2, 1, 0, 'ART', 1, 6, 1, NULL)");
  // AZUL has no VALOR_PROP row and no variant of ART, and DESGLOSE_ 0 names no variant.
  Run("INSERT INTO VAL_PROP_LINEAFACTURA (CAJA_, SERIE_, FACTURA_, NUM_LIN, PROPIEDAD_, "
      "DESGLOSE_, ARTICULO_, VALOR_) VALUES (2, 1, 123, 0, 'P1', 0, 'ART', 'AZUL')");

  std::unique_ptr<TFacturaTPV> leida = Leer();
  ASSERT_EQ(leida->GetNumLineas(), 1);
  const TLineaVenta& linea = *leida->GetLinea(0);
  EXPECT_FALSE(linea.ConTicket);
  EXPECT_EQ(linea.SERIE_TICKET, 0);
  // The line's FACTORV of 6 becomes the article's factor.
  EXPECT_DOUBLE_EQ(linea.GetArticulo().GetFactor(), 6);
  const TConjuntoDesgloses& desgloses = linea.GetArticulo().GetDesgloses();
  // Variant 7 plus one added for AZUL; the added one is the selected one and gets factor 1.
  ASSERT_EQ(desgloses.Count(), 2);
  const TDesglose* elegido = desgloses.GetDesgloseSeleccionado();
  ASSERT_NE(elegido, nullptr);
  ASSERT_EQ(elegido->GetValoresCount(), 1);
  EXPECT_EQ(elegido->GetValor(0)->GetValor(), "AZUL");
  EXPECT_DOUBLE_EQ(elegido->GetFactor(), 1);
  EXPECT_EQ(leida->GetTicketBai(), nullptr);
}

TEST_F(FacturaTPVCargaTest, ATicketBaiIdOfZeroLoadsNoRecord) {
  // Header only, with TICKETBAI_ID 0 and no line rows.
  GuardarCabecera("0");
  std::unique_ptr<TFacturaTPV> leida = Leer();
  EXPECT_EQ(leida->GetTicketBai(), nullptr);
  EXPECT_EQ(leida->GetNumLineas(), 0);
}

// Customer rebate 8801 on article "A1" in May 2024, one tier of 1 a unit.
TEST_F(FacturaTPVTest, RebatesMarkOnlyTheLineOfTheTicketOfOrigin) {
  Run("INSERT INTO RAPEL (RAPEL_, NOMBRE, CLIENTE_, FECHAINI, FECHAFIN, ARTICULO_, TIPO_RAPEL, "
      "IMPORTE_GENERADO, CERRADO) VALUES (8801, 'Rapel', " +
      std::to_string(kCliente) + ", '2024-05-01', '2024-05-31', 'A1', 1, 0, 'N')");
  Run("INSERT INTO RAPEL_TRAMO (RAPEL_, TRAMO_, UDS_INICIAL, UDS_FINAL, CUANTIA) VALUES (8801, 1, "
      "0, 0, 1)");
  // The ticket line the first invoice line came from, and the row a line
  // without a ticket would name (ticket 0 of series 0).
  Run("INSERT INTO LINEAVENTA (TICKET_, SERIE_, CAJA_, NUM_LIN, ARTICULO_, CANTIDAD) VALUES (77, "
      "1, "
      "2, 0, 'A1', 1)");
  Run("INSERT INTO LINEAVENTA (TICKET_, SERIE_, CAJA_, NUM_LIN, ARTICULO_, CANTIDAD) VALUES (0, 0, "
      "2, 1, 'A1', 1)");
  // The first invoice line comes from ticket 77 of series 1; the second has no ticket.
  TLineaVenta& deTicket = Linea("A1", 1);
  deTicket.ConTicket = true;
  deTicket.SERIE_TICKET = 1;
  deTicket.NUM_TICKET = 77;
  TLineaVenta& sinTicket = Linea("A1", 1);
  ASSERT_GT(factura_.Save(sql_), 0);

  // The rebates are marked by ApplyStock, after the save.
  factura_.ApplyStock(sql_);
  // In memory both lines get rebate 8801.
  EXPECT_EQ(deTicket.GetRapelCodigo(), 8801);
  EXPECT_EQ(sinTicket.GetRapelCodigo(), 8801);
  EXPECT_EQ(
      Row("SELECT RAPEL_CODIGO FROM LINEAVENTA WHERE TICKET_ = 77").at("RAPEL_CODIGO").AsInt64(),
      8801);
  // In the database only ticket 77's row is marked; ticket 0's row stays NULL or 0.
  const Fila ajena = Row("SELECT RAPEL_CODIGO FROM LINEAVENTA WHERE TICKET_ = 0");
  EXPECT_TRUE(ajena.at("RAPEL_CODIGO").IsNull() || ajena.at("RAPEL_CODIGO").AsInt64() == 0);
}

}  // namespace

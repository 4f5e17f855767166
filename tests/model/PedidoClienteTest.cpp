// The customer order: its save after the note's, its states and dates, its
// advance, the pending amount, its deletion and the taking of a quote's lines.
#include <gtest/gtest.h>

#include <string>

#include "model/documents/PedidoCliente.h"
#include "model/documents/Presupuesto.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/PosibleCliente.h"
#include "model/treasury/VtoAnticipoCobro.h"
#include "platform/core/DateTime.h"
#include "tests/model/DocumentosVentaFixture.h"

namespace {

using documentos_venta_fixture::Contador;
using documentos_venta_fixture::DocumentosVentaFixture;
using documentos_venta_fixture::Fila;

// Customer orders are stored as document type 9 in series 2; the checks find the sales order
// counter at 3.
class PedidoClienteTest : public DocumentosVentaFixture {
protected:
  // Clears the fixed clock that AddPresupuestoTest sets, so it cannot leak into later tests.
  void TearDown() override { SetFixedNow(0); }

  // Counts rows of a link table where the document sits on either side, as source or as reference,
  // in series 2.
  int LinksOf(const char* tabla, int tipo, int numero) {
    const std::string n = std::to_string(numero);
    const std::string t = std::to_string(tipo);
    return Count(tabla, "(TIPO_=" + t + " AND SERIE_=2 AND NUMERO_=" + n + ") OR (TIPO_REF=" + t +
                            " AND SERIE_REF=2 AND NUMERO_REF=" + n + ")");
  }
};

TEST_F(PedidoClienteTest, AnOrderNumberedBeforehandStoresItsStatesAndMovesNoCounter) {
  Run("INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (8, 'Otro')");
  TPedidoCliente pedido;
  Preparar(pedido, 1);
  // The series is loaded before asking for the next number.
  pedido.GetSerie().Select(query_);
  // As the Begano import numbers it.
  ASSERT_EQ(pedido.GetSiguienteNumero(query_).AsInteger(), 3);
  pedido.GetPosibleCliente()->SetPosibleCliente(4);
  pedido.FECHAREALENTREGA = EncodeDateTime({2026, 3, 2, 10, 30, 0, 0});
  pedido.SetFinalizado(true);
  // One line is fully served and has bought state 2; the other is unserved, with bought state 1.
  TLineaAlmacen& servida = Linea(pedido, 10);
  servida.SetCantServida(10);
  servida.SetServido(1);
  servida.SetComprado(2);
  TLineaAlmacen& pendiente = Linea(pedido, 5);
  pendiente.SetComprado(1);
  pedido.CalculateTotales(query_);

  ASSERT_EQ(pedido.Insert(sql_), 1);
  EXPECT_FALSE(pedido.GetNuevo());
  Fila fila = Cabecera(9, 2, 3);
  ASSERT_FALSE(fila.empty());
  // From these lines the header stores SERVIDO 2 and COMPRADO 1.
  EXPECT_EQ(fila["SERVIDO"].AsInt64(), 2);
  EXPECT_EQ(fila["COMPRADO"].AsInt64(), 1);
  EXPECT_EQ(fila["FINALIZADO"].AsString(), "S");
  EXPECT_EQ(fila["POSIBLECLIENTE_"].AsInt64(), 4);
  EXPECT_DOUBLE_EQ(fila["FECHAREALENTREGA"].AsDouble(), pedido.FECHAREALENTREGA);
  // No planned delivery date was set, so the column stays NULL.
  EXPECT_TRUE(fila["FECHAPREVENTREGA"].IsNull());
  EXPECT_EQ(Count("LINEASALIDA", "TIPO_=9 AND SERIE_=2 AND NUMERO_=3"), 2);
  // Inserting with a number already given leaves the counter at 3.
  EXPECT_EQ(ValorContador(Contador::SIGPEDIDOVENTA), 3);

  TPedidoCliente nuevo;
  Preparar(nuevo, 1);
  Linea(nuevo, 1);
  // With the counter still at 3 and order 3 stored, Save numbers this order 4 and leaves the
  // counter at 5.
  ASSERT_EQ(nuevo.Save(sql_), 1);
  EXPECT_EQ(nuevo.GetNumero(), 4);
  EXPECT_EQ(ValorContador(Contador::SIGPEDIDOVENTA), 5);
}

TEST_F(PedidoClienteTest, AFailedAdvanceDueLeavesNothingOfTheOrder) {
  // The concept 5 row exists, so the reference that is too wide is what makes the save fail.
  Run("INSERT INTO CONCEPTOCARTERA (CONCEPTO_, TIPO_, DESCRIPCION, PARTIDA, CONTRAPARTIDA) "
      "VALUES (5, 'C', 'Cobro anticipo', 'H', '57000001')");
  TPedidoCliente pedido;
  Preparar(pedido, 1);
  Linea(pedido, 2);
  pedido.CalculateTotales(query_);
  auto* anticipo = pedido.GetAnticipos().Add(std::make_unique<TVtoAnticipoCobro>());
  anticipo->SetFecha(EncodeDate(2026, 3, 2));
  anticipo->SetImporte(5);
  anticipo->SetNumero(1);
  anticipo->SetConCartera(5);
  anticipo->SetReferencia(std::string(60, 'R'));  // wider than the column

  // Save returns 0 and none of the order's rows remain; the number is back to 0 and the counter
  // unchanged.
  EXPECT_EQ(pedido.Save(sql_), 0);
  EXPECT_EQ(Count("SALIDAALMACEN", "TIPO_=9"), 0);
  EXPECT_EQ(Count("LINEASALIDA", "TIPO_=9"), 0);
  EXPECT_EQ(Count("VTOANTICOBRO", "TIPO_=9"), 0);
  EXPECT_EQ(pedido.GetNumero(), 0);
  EXPECT_EQ(ValorContador(Contador::SIGPEDIDOVENTA), 3);
}

TEST_F(PedidoClienteTest, TheAdvanceMayNotBeAboveTheTotalToTheCent) {
  TPedidoCliente pedido;
  Preparar(pedido, 1);
  pedido.SetTotal(40);
  pedido.SetAnticipoTotal(50);
  // Answers the one dialog that the refused Insert shows.
  dialogs_.Expect(ui::ModalResult::OK);
  // An advance of 50 on a total of 40 is refused before anything is written.
  EXPECT_EQ(pedido.Insert(sql_), 0);
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].caption, "Tarvex Distribución");
  EXPECT_EQ(dialogs_.Calls()[0].text, "El anticipo no puede superar el total del documento");
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Information);
  EXPECT_EQ(Count("SALIDAALMACEN", "TIPO_=9"), 0);
  EXPECT_EQ(ValorContador(Contador::SIGPEDIDOVENTA), 3);

  // 40.004 exceeds 40 by less than a cent, so it is allowed, and the order still counts as not
  // collected.
  pedido.SetAnticipoTotal(40.004);
  ASSERT_EQ(pedido.Insert(sql_), 1);
  EXPECT_FALSE(pedido.GetCobrado());
  EXPECT_EQ(Cabecera(9, 2, pedido.GetNumero())["COBRADO"].AsString(), "N");
}

TEST_F(PedidoClienteTest, StatesAndDatesAsTheLinesAndTheHeldDatesGiveThem) {
  {
    SCOPED_TRACE("no lines");
    TPedidoCliente pedido;
    Preparar(pedido, 1, 20);
    // A planned date of 0.5 is stored as NULL.
    pedido.SetFechaPrevEntrega(0.5);
    ASSERT_EQ(pedido.Insert(sql_), 1);
    Fila fila = Cabecera(9, 2, 20);
    EXPECT_EQ(fila["SERVIDO"].AsInt64(), 0);
    // With no lines the header takes SERVIDO 0 and COMPRADO 2.
    EXPECT_EQ(fila["COMPRADO"].AsInt64(), 2);
    EXPECT_TRUE(fila["FECHAPREVENTREGA"].IsNull());
    EXPECT_TRUE(fila["FECHAREALENTREGA"].IsNull());
  }
  {
    SCOPED_TRACE("bought in full and not bought");
    TPedidoCliente pedido;
    Preparar(pedido, 1, 21);
    Linea(pedido, 1).SetComprado(2);
    // Lines bought in full (2) and not at all (0) give the header COMPRADO 0.
    Linea(pedido, 1).SetComprado(0);
    const TDateTime prevista = EncodeDate(2026, 4, 1);
    pedido.SetFechaPrevEntrega(prevista);
    ASSERT_EQ(pedido.Insert(sql_), 1);
    EXPECT_EQ(Cabecera(9, 2, 21)["COMPRADO"].AsInt64(), 0);
    EXPECT_DOUBLE_EQ(Cabecera(9, 2, 21)["FECHAPREVENTREGA"].AsDouble(), prevista);
  }
  {
    SCOPED_TRACE("nothing served keeps the stored delivery date");
    TPedidoCliente pedido;
    Preparar(pedido, 1, 22);
    TLineaAlmacen& linea = Linea(pedido, 4);
    linea.SetCantServida(4);
    linea.SetServido(1);
    const TDateTime entregada = EncodeDate(2026, 3, 5);
    pedido.FECHAREALENTREGA = entregada;
    ASSERT_EQ(pedido.Insert(sql_), 1);
    // The line goes back to unserved, and a later delivery date is set before Update.
    linea.SetCantServida(0);
    linea.SetServido(0);
    pedido.FECHAREALENTREGA = EncodeDate(2026, 3, 9);
    ASSERT_EQ(pedido.Update(sql_), 1);
    Fila fila = Cabecera(9, 2, 22);
    EXPECT_EQ(fila["SERVIDO"].AsInt64(), 0);
    // With nothing served, Update keeps the stored 5 March date, not the 9 March one held in
    // memory.
    EXPECT_DOUBLE_EQ(fila["FECHAREALENTREGA"].AsDouble(), entregada);
  }
}

TEST_F(PedidoClienteTest, AFailedNoteSaveEndsTheOrdersSave) {
  TPedidoCliente pedido;
  Preparar(pedido, 0);  // neither customer nor prospect
  dialogs_.Expect(ui::ModalResult::OK);
  // Insert stops on the note's failed Save: one dialog carries that Save's message and no header
  // is written.
  EXPECT_EQ(pedido.Insert(sql_), 0);
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Save - Pedido de Venta: \n\n¡Indique un cliente/posible cliente!");
  EXPECT_EQ(Count("SALIDAALMACEN", "TIPO_=9"), 0);
  EXPECT_TRUE(pedido.GetNuevo());
}

TEST_F(PedidoClienteTest, ImportePendienteReadsTheStoredLines) {
  TPedidoCliente pedido;
  Preparar(pedido, 1, 15);
  pedido.SetTotal(300);
  // Writes a stored line directly, with its quantity, served quantity, total and VAT.
  auto linea = [&](int numLin, double cantidad, double servida, double total, double iva) {
    Run("INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, CANTIDAD, CANT_SERVIDA, "
        "IMPORTETOTAL, IMPORTEIVA, IMPORTERECARGO) VALUES (9, 2, 15, " +
        std::to_string(numLin) + ", " + std::to_string(cantidad) + ", " + std::to_string(servida) +
        ", " + std::to_string(total) + ", " + std::to_string(iva) + ", 0)");
  };
  linea(0, 10, 4, 100, 21);
  linea(1, 5, 5, 50, 10.5);
  linea(2, 0, 0, 7, 0);

  pedido.SetServido(2);
  EXPECT_NEAR(pedido.GetImportePendiente(query_), 72.6, 1e-9);
  pedido.SetServido(1);
  // With SERVIDO 1 nothing is pending.
  EXPECT_EQ(pedido.GetImportePendiente(query_), 0);
  pedido.SetServido(0);
  // With SERVIDO 0 the whole header total of 300 is pending.
  EXPECT_EQ(pedido.GetImportePendiente(query_), 300);
}

TEST_F(PedidoClienteTest, DeleteIsNotRefusedAndTakesTheLinksOfBothLinkTables) {
  TPedidoCliente pedido;
  Preparar(pedido, 1, 15);
  Linea(pedido, 1);
  // Delete still goes through with this value set.
  pedido.SetTfideMovPuntos(5);
  ASSERT_EQ(pedido.Insert(sql_), 1);
  // Each link table gets a link from order 9/2/15 to document 10/2/1 and one back.
  for (const char* tabla : {"REFERENCIASSALIDA", "REFERENCIASENTRADA"}) {
    Run(std::string("INSERT INTO ") + tabla +
        " (TIPO_, SERIE_, NUMERO_, NUM_LIN, ES, TIPO_REF, SERIE_REF, NUMERO_REF, NUM_LIN_REF, "
        "ES_REF) VALUES (9, 2, 15, 0, 'S', 10, 2, 1, 0, 'S')");
    Run(std::string("INSERT INTO ") + tabla +
        " (TIPO_, SERIE_, NUMERO_, NUM_LIN, ES, TIPO_REF, SERIE_REF, NUMERO_REF, NUM_LIN_REF, "
        "ES_REF) VALUES (10, 2, 1, 0, 'S', 9, 2, 15, 0, 'S')");
  }
  // A link between documents 10 and 8 that does not involve the order.
  Run("INSERT INTO REFERENCIASSALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ES, TIPO_REF, SERIE_REF, "
      "NUMERO_REF, NUM_LIN_REF, ES_REF) VALUES (10, 2, 1, 0, 'S', 8, 2, 7, 0, 'S')");

  EXPECT_EQ(pedido.Delete(sql_), 1);
  EXPECT_TRUE(Cabecera(9, 2, 15).empty());
  EXPECT_EQ(Count("LINEASALIDA", "TIPO_=9"), 0);
  EXPECT_EQ(LinksOf("REFERENCIASSALIDA", 9, 15), 0);
  EXPECT_EQ(LinksOf("REFERENCIASENTRADA", 9, 15), 0);
  EXPECT_EQ(Count("REFERENCIASSALIDA", "1=1"), 1);  // another document's link stays
}

TEST_F(PedidoClienteTest, GetDescripcionShowsSeriesAndNumber) {
  TPedidoCliente pedido;
  pedido.GetSerie().SetSerie(2);
  pedido.SetNumero(15);
  // The series is padded to four digits and the number to seven.
  EXPECT_EQ(pedido.GetDescripcion(), "Pedido de Venta : 0002/0000015");
}

// Quote 2/7 of customer 1 with a line of 10 of which 4 are ordered and a
// fully ordered line, delivery date `entrega`; loaded as an order finds it.
class AddPresupuestoTest : public PedidoClienteTest {
protected:
  // Fixes the clock at noon on 2 March 2026, the moment the delivery-date checks are measured
  // against.
  void SetUp() override {
    PedidoClienteTest::SetUp();
    SetFixedNow(EncodeDateTime({2026, 3, 2, 12, 0, 0, 0}));
  }

  // The partial line has state 2 with 4 of 10 units ordered, the complete one state 1 with 3 of 3;
  // presupuesto_ is then reloaded with Select.
  void GuardarPresupuesto(TDateTime entrega) {
    TPresupuesto guardado;
    Preparar(guardado, 1, 7);
    TLineaAlmacen& parcial = Linea(guardado, 10);
    parcial.SetCantPedida(4);
    parcial.SetPedido(2);
    TLineaAlmacen& completa = Linea(guardado, 3);
    completa.SetCantPedida(3);
    completa.SetPedido(1);
    guardado.FECHAENTREGA = entrega;
    ASSERT_EQ(guardado.Insert(sql_), 1);
    presupuesto_.GetSerie().SetSerie(2);
    presupuesto_.SetNumero(7);
    ASSERT_EQ(presupuesto_.Select(query_), 1);
    ASSERT_EQ(presupuesto_.GetLineas().Count(), 2);
  }

  TPresupuesto presupuesto_;
};

TEST_F(AddPresupuestoTest, AnEmptyOrderTakesThePendingPartOfTheQuote) {
  GuardarPresupuesto(EncodeDateTime({2026, 3, 10, 9, 0, 0, 0}));
  TPedidoCliente pedido;
  ASSERT_EQ(pedido.AddPresupuesto(&presupuesto_, query_), 1);

  EXPECT_EQ(pedido.GetSerieCodigo(), 2);
  EXPECT_EQ(pedido.GetNumero(), 3);  // free, and no counter moves
  EXPECT_EQ(ValorContador(Contador::SIGPEDIDOVENTA), 3);
  EXPECT_EQ(pedido.GetCliente().GetCliente(), 1);
  EXPECT_TRUE(pedido.GetNuevo());
  // Only the partial line is taken, for the 10 − 4 = 6 units still pending.
  ASSERT_EQ(pedido.GetLineas().Count(), 1);
  EXPECT_EQ(pedido.GetLineas().Get(0)->GetCantidad(), 6);
  EXPECT_EQ(pedido.GetLineas().Get(0)->GetCantPedida(), 6);
  // The new line points back at the order that holds it.
  EXPECT_EQ(pedido.GetLineas().Get(0)->Salida, &pedido);
  // The quote line becomes fully ordered, 10 units with state 1, both in memory and in its stored
  // row.
  EXPECT_EQ(presupuesto_.GetLineas().Get(0)->GetCantPedida(), 10);
  EXPECT_EQ(presupuesto_.GetLineas().Get(0)->GetPedido(), 1);
  EXPECT_EQ(LineaGuardada(8, 2, 7, 0)["CANT_PEDIDA"].AsDouble(), 10);
  // Links are written in both directions at once, before the order is saved.
  EXPECT_EQ(Count("REFERENCIASSALIDA", "TIPO_=9 AND NUMERO_=3 AND TIPO_REF=8 AND NUMERO_REF=7"), 1);
  EXPECT_EQ(Count("REFERENCIASSALIDA", "TIPO_=8 AND NUMERO_=7 AND TIPO_REF=9 AND NUMERO_REF=3"), 1);
  // The quote's 10 March 9:00 delivery becomes the order's planned date without the time.
  EXPECT_DOUBLE_EQ(pedido.FECHAPREVENTREGA, EncodeDate(2026, 3, 10));

  // The order's save stores it with the links already written.
  pedido.CalculateTotales(query_);
  ASSERT_EQ(pedido.Save(sql_), 1);
  EXPECT_EQ(LineaGuardada(9, 2, 3, 0)["CANTIDAD"].AsDouble(), 6);
  // Save keeps number 3 and still moves no counter.
  EXPECT_EQ(ValorContador(Contador::SIGPEDIDOVENTA), 3);
}

TEST_F(AddPresupuestoTest, AnOrderOfAnotherCustomerTakesNoLineButTheDeliveryDate) {
  GuardarPresupuesto(EncodeDateTime({2026, 3, 10, 9, 0, 0, 0}));
  TPedidoCliente pedido;
  Preparar(pedido, 3, 40);
  Linea(pedido, 1);
  // The order's customer 3 differs from the quote's 1, so no line is taken and the call returns 0.
  EXPECT_EQ(pedido.AddPresupuesto(&presupuesto_, query_), 0);
  EXPECT_EQ(pedido.GetLineas().Count(), 1);
  // The delivery date is still copied.
  EXPECT_DOUBLE_EQ(pedido.FECHAPREVENTREGA, EncodeDate(2026, 3, 10));
  EXPECT_EQ(Count("REFERENCIASSALIDA", "1=1"), 0);
  // The quote line keeps its 4 ordered units.
  EXPECT_EQ(LineaGuardada(8, 2, 7, 0)["CANT_PEDIDA"].AsDouble(), 4);
}

TEST_F(AddPresupuestoTest, APastDeliveryDateGivesNone) {
  GuardarPresupuesto(EncodeDate(2026, 3, 1));
  TPedidoCliente pedido;
  // The date already held does not survive: the quote's 1 March is before the fixed 2 March, so
  // the order ends with none.
  pedido.SetFechaPrevEntrega(EncodeDate(2026, 5, 1));
  ASSERT_EQ(pedido.AddPresupuesto(&presupuesto_, query_), 1);
  EXPECT_EQ(pedido.FECHAPREVENTREGA, 0);
  // A null quote gives 0.
  EXPECT_EQ(pedido.AddPresupuesto(nullptr, query_), 0);
}

TEST_F(AddPresupuestoTest, AQuoteLineTakenOneByOneKeepsItsOrderedState) {
  // The quote has no delivery date.
  GuardarPresupuesto(0);
  TPedidoCliente pedido;
  TLineaAlmacen& origen = *presupuesto_.GetLineas().Get(0);
  // Takes 2 units of the partial line, and the empty order gets number 3.
  ASSERT_EQ(pedido.TraspasarPosibleCliente(&origen, query_, 2), 1);
  EXPECT_EQ(pedido.GetNumero(), 3);
  ASSERT_EQ(pedido.GetLineas().Count(), 1);
  EXPECT_EQ(pedido.GetLineas().Get(0)->GetCantidad(), 2);
  EXPECT_EQ(pedido.GetLineas().Get(0)->GetCantPedida(), 2);
  // 4 + 2 = 6 of 10 units are now ordered, so the line keeps state 2, in its stored row as well.
  EXPECT_EQ(origen.GetCantPedida(), 6);
  EXPECT_EQ(origen.GetPedido(), 2);
  EXPECT_EQ(LineaGuardada(8, 2, 7, 0)["CANT_PEDIDA"].AsDouble(), 6);
  // One link in each direction.
  EXPECT_EQ(Count("REFERENCIASSALIDA", "1=1"), 2);
  // A fully ordered line is not taken.
  EXPECT_EQ(pedido.TraspasarPosibleCliente(presupuesto_.GetLineas().Get(1), query_, 1), 0);
}

}  // namespace

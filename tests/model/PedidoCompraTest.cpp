// The purchase order: its save after the note's, its advance, the prospect's
// name, its dates, the pending amount, its deletion, and the taking of
// proposal and sales lines.
#include <gtest/gtest.h>

#include <string>

#include "model/documents/AlbaranVenta.h"
#include "model/documents/PedidoCliente.h"
#include "model/documents/PedidoCompra.h"
#include "model/documents/PropuestaCompra.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Cliente.h"
#include "model/parties/PosibleProveedor.h"
#include "platform/core/DateTime.h"
#include "tests/model/DocumentosCompraFixture.h"

namespace {

using documentos_compra_fixture::Contador;
using documentos_compra_fixture::DocumentosCompraFixture;
using documentos_compra_fixture::Fila;

// Adds to the shared purchase-document fixture only a row counter for link tables. Orders here are
// stored as document type 9, the value GetTipo returns.
class PedidoCompraTest : public DocumentosCompraFixture {
protected:
  // The condition "1=1" makes Count take every row of the table, so link totals cover all
  // documents at once, for example both directions of a proposal link.
  int Enlaces(const char* tabla) { return Count(tabla, "1=1"); }
};

// The fixture's SIGPEDIDOCOMPRA counter starts at 3. Saving an order with no number takes 3 and
// moves the counter to 4. The stored header shows SERVIDO 0 because its one line of 2 is not
// served.
TEST_F(PedidoCompraTest, AnOrderSavedWithNumberZeroMovesItsCounter) {
  TPedidoCompra pedido;
  Preparar(pedido, "P1");
  Linea(pedido, 2);
  pedido.CalculateTotales(query_);
  ASSERT_EQ(pedido.Save(sql_), 1);
  EXPECT_EQ(pedido.GetNumero(), 3);
  EXPECT_EQ(ValorContador(Contador::SIGPEDIDOCOMPRA), 4);
  EXPECT_FALSE(pedido.GetNuevo());
  EXPECT_EQ(Cabecera(9, 3)["SERVIDO"].AsInt64(), 0);
}

// Runs once through Insert and once through Update. Each pass uses its own number, 30 or 31, so
// the first pass's row cannot clash with the second.
TEST_F(PedidoCompraTest, TheAdvanceMayNotBeAboveTheTotalToTheCent) {
  for (const bool enUpdate : {false, true}) {
    SCOPED_TRACE(enUpdate ? "Update" : "Insert");
    dialogs_.Clear();
    TPedidoCompra pedido;
    Preparar(pedido, "P1", enUpdate ? 31 : 30);
    // The Update pass needs a stored row first. That row is inserted with no advance, so its
    // ANTICIPOTOTAL of 0 is what must survive the refusal.
    if (enUpdate) {
      ASSERT_EQ(pedido.Insert(sql_), 1);
    }
    pedido.SetTotal(100);
    pedido.SetAnticipoTotal(150);
    // The refusal shows one information box. The scripted OK answers it, and the save returns 0
    // without writing.
    dialogs_.Expect(ui::ModalResult::OK);
    EXPECT_EQ(enUpdate ? pedido.Update(sql_) : pedido.Insert(sql_), 0);
    ASSERT_EQ(dialogs_.Calls().size(), 1u);
    EXPECT_EQ(dialogs_.Calls()[0].caption, "Tarvex Distribución");
    EXPECT_EQ(dialogs_.Calls()[0].text, "El anticipo no puede superar el total del documento");
    EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Information);
    if (enUpdate)
      EXPECT_EQ(Cabecera(9, 31)["ANTICIPOTOTAL"].AsDouble(), 0);
    else
      EXPECT_TRUE(Cabecera(9, 30).empty());

    // The check is to the cent: 100.004 rounds to 100.00, which is not above the total of 100, so
    // the save passes. An advance equal to the total still leaves the order unpaid, with PAGADO
    // "N".
    pedido.SetAnticipoTotal(100.004);
    EXPECT_EQ(enUpdate ? pedido.Update(sql_) : pedido.Insert(sql_), 1);
    EXPECT_FALSE(pedido.GetCobrado());
    EXPECT_EQ(Cabecera(9, enUpdate ? 31 : 30)["PAGADO"].AsString(), "N");
  }
}

// An order with an empty supplier code but a prospect stores the prospect's NOMBRE as NOMPROVEEDOR
// and its code in POSIBLEPROVEEDOR_. An order with neither is refused with a box, stays new and
// writes no header.
TEST_F(PedidoCompraTest, AnOrderToAProspectStoresTheProspectsNameOnInsertAndOnUpdate) {
  TPedidoCompra pedido;
  Preparar(pedido, "", 20);
  pedido.GetPosibleProveedor()->SetPosibleProveedor("PP1");
  pedido.GetPosibleProveedor()->GetDatos().NOMBRE = "Bodega Nueva";
  ASSERT_EQ(pedido.Insert(sql_), 1);
  EXPECT_EQ(Cabecera(9, 20)["NOMPROVEEDOR"].AsString(), "Bodega Nueva");
  EXPECT_EQ(Cabecera(9, 20)["POSIBLEPROVEEDOR_"].AsString(), "PP1");
  ASSERT_EQ(pedido.Update(sql_), 1);
  EXPECT_EQ(Cabecera(9, 20)["NOMPROVEEDOR"].AsString(), "Bodega Nueva");

  TPedidoCompra sinNadie;
  Preparar(sinNadie, "", 21);
  dialogs_.Expect(ui::ModalResult::OK);
  EXPECT_EQ(sinNadie.Insert(sql_), 0);
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Save - Pedido de Compra: \n\n¡Indique un proveedor/posible proveedor!");
  EXPECT_TRUE(sinNadie.GetNuevo());
  EXPECT_TRUE(Cabecera(9, 21).empty());
}

// The object's real reception date is 1 March. While no line is served, the save keeps what the
// row holds: NULL on insert, then the 1 February written straight into the table. Only once the
// line of 5 is fully served does the update write SERVIDO 1 and the object's 1 March.
TEST_F(PedidoCompraTest, TheReceptionDatesAsTheServedStateAndTheHeldDatesGiveThem) {
  TPedidoCompra pedido;
  Preparar(pedido, "P1", 20);
  Linea(pedido, 5);
  pedido.FECHAREALRECEPCION = EncodeDate(2026, 3, 1);
  pedido.SetFechaPrevRecepcion(0.5);  // a time without a day is no date
  ASSERT_EQ(pedido.Insert(sql_), 1);
  Fila fila = Cabecera(9, 20);
  EXPECT_TRUE(fila["FECHAPREVRECEPCION"].IsNull());
  EXPECT_TRUE(fila["FECHAREALRECEPCION"].IsNull());  // nothing received

  // Writes the date behind the object's back, so the next update shows whether the stored value or
  // the object's value wins.
  Run("UPDATE ENTRADAALMACEN SET FECHAREALRECEPCION='2026-02-01' WHERE TIPO_=9 AND "
      "NUMEROENTRADA_=20");
  ASSERT_EQ(pedido.Update(sql_), 1);
  EXPECT_DOUBLE_EQ(Cabecera(9, 20)["FECHAREALRECEPCION"].AsDouble(), EncodeDate(2026, 2, 1));

  pedido.GetLineas().Get(0)->SetCantServida(5);
  pedido.GetLineas().Get(0)->SetServido(1);
  ASSERT_EQ(pedido.Update(sql_), 1);
  EXPECT_EQ(Cabecera(9, 20)["SERVIDO"].AsInt64(), 1);
  EXPECT_DOUBLE_EQ(Cabecera(9, 20)["FECHAREALRECEPCION"].AsDouble(), EncodeDate(2026, 3, 1));
}

// With SERVIDO 0 the pending amount is the whole total, and with 1 it is zero. With 2 it is taken
// from the stored lines, not from the header's 121.
TEST_F(PedidoCompraTest, ThePendingAmountCountsWhatIsStillToBeReceived) {
  TPedidoCompra pedido;
  Preparar(pedido, "P1", 20);
  pedido.SetTotal(121);
  EXPECT_DOUBLE_EQ(pedido.GetImportePendiente(query_), 121);  // nothing received
  pedido.SetServido(1);
  EXPECT_DOUBLE_EQ(pedido.GetImportePendiente(query_), 0);

  // The row with NUM_LIN 0 has 6 of 10 still to come, so it gives 6/10 of 100 + 21 + 0, which is
  // 72.6. The row of quantity 0 and the fully served row of 3 add nothing, so the sum stays 72.6.
  Run("INSERT INTO LINEAENTRADA (TIPO_, SERIE_, NUMERO_, NUM_LIN, CANTIDAD, CANT_SERVIDA, "
      "IMPORTETOTAL, IMPORTEIVA, IMPORTERECARGO) VALUES (9, 2, 20, 0, 10, 4, 100, 21, 0)");
  Run("INSERT INTO LINEAENTRADA (TIPO_, SERIE_, NUMERO_, NUM_LIN, CANTIDAD, CANT_SERVIDA, "
      "IMPORTETOTAL) VALUES (9, 2, 20, 1, 0, -2, 50)");
  Run("INSERT INTO LINEAENTRADA (TIPO_, SERIE_, NUMERO_, NUM_LIN, CANTIDAD, CANT_SERVIDA, "
      "IMPORTETOTAL) VALUES (9, 2, 20, 2, 3, 3, 30)");
  pedido.SetServido(2);
  EXPECT_NEAR(pedido.GetImportePendiente(query_), 72.6, 1e-9);
}

// Series 2 is padded to four digits and number 15 to seven. An order does not move stock but does
// track what is served.
TEST_F(PedidoCompraTest, GetDescripcionShowsSeriesAndNumber) {
  TPedidoCompra pedido;
  Preparar(pedido, "P1", 15);
  EXPECT_EQ(pedido.GetDescripcion(), "Pedido de Compra : 0002/0000015");
  EXPECT_EQ(pedido.GetTipo(), 9);
  EXPECT_FALSE(pedido.GetMueveStock());
  EXPECT_TRUE(pedido.GetControlaServido());
}

// Proposal 2/7 of "P1" with a line of 10 of which 4 are ordered and a fully
// ordered line, reception date `recepcion`; loaded as an order finds it. Now
// is 2 March 2026 at noon.
class AddPropuestaTest : public PedidoCompraTest {
protected:
  void SetUp() override {
    PedidoCompraTest::SetUp();
    SetFixedNow(EncodeDateTime({2026, 3, 2, 12, 0, 0, 0}));
  }

  // Inserts proposal 7 through a separate object, then loads it into propuesta_ with Select. This
  // way the lines the tests take are the stored ones, both present.
  void GuardarPropuesta(TDateTime recepcion, int32_t serie = 2) {
    TPropuestaCompra guardada;
    Preparar(guardada, "P1", 7);
    guardada.GetSerie().SetSerie(serie);
    TLineaAlmacen& parcial = Linea(guardada, 10);
    // The partial line has 4 of 10 ordered and Pedido 2. The complete one has 3 of 3 and Pedido 1,
    // which is the state the tests treat as fully ordered.
    parcial.SetCantPedida(4);
    parcial.SetPedido(2);
    TLineaAlmacen& completa = Linea(guardada, 3);
    completa.SetCantPedida(3);
    completa.SetPedido(1);
    guardada.FECHARECEPCION = recepcion;
    ASSERT_EQ(guardada.Insert(sql_), 1);
    propuesta_.GetSerie().SetSerie(serie);
    propuesta_.SetNumero(7);
    ASSERT_EQ(propuesta_.Select(query_), 1);
    ASSERT_EQ(propuesta_.GetLineas().Count(), 2);
  }

  TPropuestaCompra propuesta_;
};

// Only the partial line is taken, for its pending 10 − 4 = 6. The order takes series 2, the free
// number 3 and supplier P1 from the proposal. The source line becomes 10 ordered with Pedido 1, in
// memory and in its row, and one link row is written in each direction. The reception moment, 3
// March 10:30, is after the fixed now, so the order keeps its day.
TEST_F(AddPropuestaTest, AnEmptyOrderTakesThePendingPartOfTheProposal) {
  GuardarPropuesta(EncodeDateTime({2026, 3, 3, 10, 30, 0, 0}));
  TPedidoCompra pedido;
  ASSERT_EQ(pedido.AddPropuesta(&propuesta_, query_), 1);

  EXPECT_EQ(pedido.GetSerieCodigo(), 2);
  EXPECT_EQ(pedido.GetNumero(), 3);  // free, and no counter moves
  EXPECT_EQ(ValorContador(Contador::SIGPEDIDOCOMPRA), 3);
  EXPECT_EQ(pedido.GetProveedor().GetProveedor(), "P1");
  EXPECT_TRUE(pedido.GetNuevo());
  ASSERT_EQ(pedido.GetLineas().Count(), 1);
  EXPECT_EQ(pedido.GetLineas().Get(0)->GetCantidad(), 6);
  EXPECT_EQ(pedido.GetLineas().Get(0)->GetCantPedida(), 6);
  EXPECT_EQ(pedido.GetLineas().Get(0)->Entrada, &pedido);
  EXPECT_EQ(propuesta_.GetLineas().Get(0)->GetCantPedida(), 10);
  EXPECT_EQ(propuesta_.GetLineas().Get(0)->GetPedido(), 1);
  EXPECT_EQ(LineaGuardada("LINEAENTRADA", 8, 7, 0)["CANT_PEDIDA"].AsDouble(), 10);
  EXPECT_EQ(Count("REFERENCIASENTRADA", "TIPO_=9 AND NUMERO_=3 AND TIPO_REF=8 AND NUMERO_REF=7"),
            1);
  EXPECT_EQ(Count("REFERENCIASENTRADA", "TIPO_=8 AND NUMERO_=7 AND TIPO_REF=9 AND NUMERO_REF=3"),
            1);
  EXPECT_DOUBLE_EQ(pedido.FECHAPREVRECEPCION, EncodeDate(2026, 3, 3));

  // The order's save stores it with the links already written.
  pedido.CalculateTotales(query_);
  // The save writes the line of 6 and the date but leaves the counter at 3 and the link total at
  // 2, so links written by AddPropuesta are not written again.
  ASSERT_EQ(pedido.Save(sql_), 1);
  EXPECT_EQ(LineaGuardada("LINEAENTRADA", 9, 3, 0)["CANTIDAD"].AsDouble(), 6);
  EXPECT_DOUBLE_EQ(Cabecera(9, 3)["FECHAPREVRECEPCION"].AsDouble(), EncodeDate(2026, 3, 3));
  EXPECT_EQ(ValorContador(Contador::SIGPEDIDOCOMPRA), 3);
  EXPECT_EQ(Enlaces("REFERENCIASENTRADA"), 2);
}

// The proposal is stored in series 1. An order of another series refuses it and keeps its one
// line, and an empty order refuses a proposal whose header Pedido is 1. In both cases the
// reception date is still taken, no link is written and the partial line's stored CANT_PEDIDA
// stays 4.
TEST_F(AddPropuestaTest, ARefusedProposalTakesNoLineButTheReceptionDate) {
  GuardarPropuesta(EncodeDateTime({2026, 3, 3, 10, 30, 0, 0}), 1);
  {
    SCOPED_TRACE("another series");
    TPedidoCompra pedido;
    Preparar(pedido, "P1", 40);
    Linea(pedido, 1);
    EXPECT_EQ(pedido.AddPropuesta(&propuesta_, query_), 0);
    EXPECT_EQ(pedido.GetLineas().Count(), 1);
    EXPECT_DOUBLE_EQ(pedido.FECHAPREVRECEPCION, EncodeDate(2026, 3, 3));
  }
  {
    SCOPED_TRACE("fully ordered");
    propuesta_.SetPedido(1);
    TPedidoCompra pedido;
    EXPECT_EQ(pedido.AddPropuesta(&propuesta_, query_), 0);
    EXPECT_TRUE(pedido.GetLineas().Empty());
    EXPECT_DOUBLE_EQ(pedido.FECHAPREVRECEPCION, EncodeDate(2026, 3, 3));
  }
  EXPECT_EQ(Enlaces("REFERENCIASENTRADA"), 0);
  EXPECT_EQ(LineaGuardada("LINEAENTRADA", 8, 7, 0, 1)["CANT_PEDIDA"].AsDouble(), 4);
}

// The proposal's 9:00 on 2 March is before the fixed noon of that same day, so the comparison is
// by moment, not by day, and the order's 1 May is cleared to 0. A null proposal returns 0, and a
// delivery note, which is no proposal, also clears the date.
TEST_F(AddPropuestaTest, APastReceptionDateOrADocumentThatIsNoProposalGivesNone) {
  GuardarPropuesta(EncodeDateTime({2026, 3, 2, 9, 0, 0, 0}));
  TPedidoCompra pedido;
  pedido.SetFechaPrevRecepcion(EncodeDate(2026, 5, 1));
  ASSERT_EQ(pedido.AddPropuesta(&propuesta_, query_), 1);
  EXPECT_EQ(pedido.FECHAPREVRECEPCION, 0);
  EXPECT_EQ(pedido.AddPropuesta(nullptr, query_), 0);

  TAlbaranCompra nota;
  Preparar(nota, "P1", 50);
  TPedidoCompra otro;
  otro.SetFechaPrevRecepcion(EncodeDate(2026, 5, 1));
  otro.AddPropuesta(&nota, query_);
  EXPECT_EQ(otro.FECHAPREVRECEPCION, 0);
}

// The source is set to 5 ordered, in memory and in its row. Taking 3 makes an order line of 3 and
// raises the source to 8, with two links. Taking 2 more reaches all 10, yet Pedido stays 2, unlike
// with AddPropuesta, and writes two more links, 4 in all.
TEST_F(AddPropuestaTest, AProposalLineTakenOneByOneKeepsItsOrderedState) {
  GuardarPropuesta(EncodeDateTime({2026, 3, 3, 10, 30, 0, 0}));
  TLineaAlmacen& fuente = *propuesta_.GetLineas().Get(0);
  fuente.SetCantPedida(5);
  Run("UPDATE LINEAENTRADA SET CANT_PEDIDA=5 WHERE TIPO_=8 AND NUMERO_=7 AND NUM_LIN=0");
  TPedidoCompra pedido;
  ASSERT_EQ(pedido.AddLineaPropuesta(&fuente, query_, 3), 1);
  ASSERT_EQ(pedido.GetLineas().Count(), 1);
  EXPECT_EQ(pedido.GetLineas().Get(0)->GetCantidad(), 3);
  EXPECT_EQ(pedido.GetLineas().Get(0)->GetCantPedida(), 3);
  EXPECT_EQ(fuente.GetCantPedida(), 8);
  EXPECT_EQ(fuente.GetPedido(), 2);
  EXPECT_EQ(LineaGuardada("LINEAENTRADA", 8, 7, 0)["CANT_PEDIDA"].AsDouble(), 8);
  EXPECT_EQ(Enlaces("REFERENCIASENTRADA"), 2);

  // Up to its whole quantity: the state is still the proposal's to set.
  ASSERT_EQ(pedido.AddLineaPropuesta(&fuente, query_, 2), 1);
  EXPECT_EQ(fuente.GetCantPedida(), 10);
  EXPECT_EQ(fuente.GetPedido(), 2);
  EXPECT_EQ(Enlaces("REFERENCIASENTRADA"), 4);

  // With the source marked fully ordered, or with no source at all, the call returns 0.
  fuente.SetPedido(1);
  EXPECT_EQ(pedido.AddLineaPropuesta(&fuente, query_, 1), 0);
  EXPECT_EQ(pedido.AddLineaPropuesta(nullptr, query_, 1), 0);
}

// Customer order 2/11 of customer 1 with a line of 8 of "A1" sold at 10 with
// a discount.
class AddLineaVentaTest : public PedidoCompraTest {
protected:
  // Customer 1 is inserted first so the sales order can refer to it. The line's article belongs to
  // supplier P1 and costs 2.5, which the purchase line copies.
  void SetUp() override {
    PedidoCompraTest::SetUp();
    Run("INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (1, 'Bar Central')");
    venta_.GetSerie().SetSerie(2);
    venta_.SetNumero(11);
    venta_.GetCliente().SetCliente(1);
    venta_.GetAlmacen().SetCodigoAlmacen("01");
    TLineaAlmacen& linea = venta_.AddLinea();
    linea.GetArticulo().SetArticulo("A1");
    linea.GetArticulo().GetProveedor()->SetProveedor("P1");
    linea.GetArticulo().SetPrecioCoste(2.5);
    linea.SetCantidad(8);
    linea.SetPrecio(10);
    linea.SetDto(5);
    linea.SetDto2(3);
    ASSERT_EQ(venta_.Insert(sql_), 1);
  }

  TPedidoCliente venta_;
};

// An order with no supplier takes P1 from the article of the sales line and NOMPROVEEDOR from the
// name stored for P1. The line is bought at cost 2.5 with no discounts, unserved and not ordered,
// and is linked to the order but not to the sale object. The sales row records 6 bought with
// COMPRADO 1, and one link is written on each side.
TEST_F(AddLineaVentaTest, ASalesLineIsBoughtAtCostAndLinkedOnce) {
  TLineaAlmacen& vendida = *venta_.GetLineas().Get(0);
  TPedidoCompra pedido;
  ASSERT_EQ(pedido.AddLineaVenta(&vendida, query_, sql_, 6), 1);

  EXPECT_EQ(pedido.GetNumero(), 3);
  EXPECT_EQ(pedido.GetProveedor().GetProveedor(), "P1");
  EXPECT_EQ(pedido.NOMPROVEEDOR, "Bebidas Norte");
  ASSERT_EQ(pedido.GetLineas().Count(), 1);
  const TLineaAlmacen& comprada = *pedido.GetLineas().Get(0);
  EXPECT_EQ(comprada.GetCantidad(), 6);
  EXPECT_EQ(comprada.GetPrecio(), 2.5);
  EXPECT_EQ(comprada.GetDto(), 0);
  EXPECT_EQ(comprada.GetDto2(), 0);
  EXPECT_EQ(comprada.GetServido(), 0);
  EXPECT_EQ(comprada.GetPedido(), 0);
  EXPECT_EQ(comprada.Salida, nullptr);
  EXPECT_EQ(comprada.Entrada, &pedido);
  Fila vendidaGuardada = LineaGuardada("LINEASALIDA", 9, 11, 0);
  EXPECT_EQ(vendidaGuardada["CANT_COMPRADA"].AsDouble(), 6);
  EXPECT_EQ(vendidaGuardada["COMPRADO"].AsInt64(), 1);
  EXPECT_EQ(Enlaces("REFERENCIASENTRADA"), 1);
  EXPECT_EQ(Enlaces("REFERENCIASSALIDA"), 1);
  EXPECT_EQ(Count("REFERENCIASSALIDA",
                  "TIPO_=9 AND ES='S' AND TIPO_REF=9 AND ES_REF='E' AND "
                  "NUMERO_REF=3"),
            1);

  // Another call stores the quantity given, not the sum; a proposal taken
  // later writes no link of the sales line again.
  ASSERT_EQ(pedido.AddLineaVenta(&vendida, query_, sql_, 2), 1);
  EXPECT_EQ(LineaGuardada("LINEASALIDA", 9, 11, 0)["CANT_COMPRADA"].AsDouble(), 2);
  EXPECT_EQ(Enlaces("REFERENCIASSALIDA"), 2);
  TPropuestaCompra propuesta;
  Preparar(propuesta, "P1", 7);
  Linea(propuesta, 4);
  ASSERT_EQ(propuesta.Insert(sql_), 1);
  ASSERT_EQ(propuesta.Select(query_), 1);
  ASSERT_EQ(pedido.AddPropuesta(&propuesta, query_), 1);
  EXPECT_EQ(Enlaces("REFERENCIASSALIDA"), 2);
  EXPECT_EQ(Enlaces("REFERENCIASENTRADA"), 4);

  pedido.CalculateTotales(query_);
  ASSERT_EQ(pedido.Save(sql_), 1);
  // Three lines are saved: one per sales call, since each call adds a new line, and one from the
  // proposal's line of 4.
  EXPECT_EQ(Count("LINEAENTRADA", "TIPO_=9 AND NUMERO_=3"), 3);

  // The delete takes every link of its lines and gives nothing back.
  ASSERT_EQ(pedido.Delete(sql_), 1);
  // The proposal line's CANT_PEDIDA keeps the 4 that AddPropuesta recorded, and the sale keeps
  // COMPRADO 1.
  EXPECT_EQ(Enlaces("REFERENCIASSALIDA"), 0);
  EXPECT_EQ(Enlaces("REFERENCIASENTRADA"), 0);
  EXPECT_EQ(Count("LINEAENTRADA", "TIPO_=9"), 0);
  EXPECT_EQ(LineaGuardada("LINEAENTRADA", 8, 7, 0)["CANT_PEDIDA"].AsDouble(), 4);
  EXPECT_EQ(LineaGuardada("LINEASALIDA", 9, 11, 0)["COMPRADO"].AsInt64(), 1);
}

// An order already for P2 refuses a line whose article is supplied by P1, and null is refused too.
// Nothing is added, marked bought or linked.
TEST_F(AddLineaVentaTest, AnOrderOfAnotherSupplierTakesNoSalesLine) {
  TPedidoCompra pedido;
  Preparar(pedido, "P2", 40);
  Linea(pedido, 1);
  EXPECT_EQ(pedido.AddLineaVenta(venta_.GetLineas().Get(0), query_, sql_, 6), 0);
  EXPECT_EQ(pedido.AddLineaVenta(nullptr, query_, sql_, 6), 0);
  EXPECT_EQ(pedido.GetLineas().Count(), 1);
  EXPECT_EQ(LineaGuardada("LINEASALIDA", 9, 11, 0)["COMPRADO"].AsInt64(), 0);
  EXPECT_EQ(Enlaces("REFERENCIASSALIDA"), 0);
}

}  // namespace

// The purchase delivery note taking an order's pending lines: the lines and
// links it writes, the refusals, the prospect supplier turned into a
// supplier, and the orders and proposals a note's lines come from.
#include <gtest/gtest.h>

#include <string>

#include "model/articles/Articulo.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/ConjuntoPropiedades.h"
#include "model/articles/Desglose.h"
#include "model/articles/Propiedad.h"
#include "model/documents/AlbaranCompra.h"
#include "model/documents/PedidoCompra.h"
#include "model/documents/PropuestaCompra.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/PosibleProveedor.h"
#include "platform/core/Exception.h"
#include "tests/model/DocumentosCompraFixture.h"

namespace {

using documentos_compra_fixture::Contador;
using documentos_compra_fixture::DocumentosCompraFixture;
using documentos_compra_fixture::Fila;

// Order 2/20 with a line of 10 of which 4 are received, of supplier
// `proveedor` or, without one, of prospect "PP1"; loaded as a note finds it.
class TraspasoTest : public DocumentosCompraFixture {
protected:
  // Stores the order through a separate object and then reloads it into pedido_ by series 2 and
  // number 20. The note therefore works on the order as it is read back from the database, not on
  // the one built in memory. An empty supplier code leaves the order to prospect PP1 instead of a
  // supplier.
  void GuardarPedido(const std::string& proveedor) {
    TPedidoCompra guardado;
    Preparar(guardado, proveedor, 20);
    if (proveedor.empty()) guardado.GetPosibleProveedor()->SetPosibleProveedor("PP1");
    // Ten ordered with four already received leaves six pending. The first test expects exactly
    // those six on the note's line.
    TLineaAlmacen& linea = Linea(guardado, 10);
    linea.SetCantServida(4);
    linea.SetServido(2);
    ASSERT_EQ(guardado.Insert(sql_), 1);
    pedido_.GetSerie().SetSerie(2);
    pedido_.SetNumero(20);
    // Select keys on the series and number set just above. The asserts that follow check that the
    // reload kept the single line and the header's served value of 2.
    ASSERT_EQ(pedido_.Select(query_), 1);
    ASSERT_EQ(pedido_.GetLineas().Count(), 1);
    ASSERT_EQ(pedido_.GetServido(), 2);
  }

  // The reloaded order that each test passes to TraspasarPosibleProveedor by pointer. The traspaso
  // changes its lines in memory, and the tests read them there.
  TPedidoCompra pedido_;
};

TEST_F(TraspasoTest, ANoteTakesWhatIsPendingAndServesItOnTheOrder) {
  GuardarPedido("P1");
  TAlbaranCompra nota;
  ASSERT_EQ(nota.TraspasarPosibleProveedor(&pedido_, query_, sql_), 1);

  EXPECT_EQ(nota.GetNumero(), 1);  // the first free one; no counter moves
  // The counter still reads 1 after the note takes number 1, and it still reads 1 after the insert
  // below.
  EXPECT_EQ(ValorContador(Contador::SIGALBARANCOMPRA), 1);
  EXPECT_EQ(nota.GetProveedor().GetProveedor(), "P1");
  EXPECT_TRUE(nota.GetNuevo());
  ASSERT_EQ(nota.GetLineas().Count(), 1);
  // The pending quantity, 10 - 4 = 6, becomes both the note line's quantity and its served
  // quantity.
  EXPECT_EQ(nota.GetLineas().Get(0)->GetCantidad(), 6);
  EXPECT_EQ(nota.GetLineas().Get(0)->GetCantServida(), 6);
  EXPECT_EQ(nota.GetLineas().Get(0)->LineaEnlace, nullptr);
  // With all 10 now served, the order line's served value goes from 2 to 1. Its stored
  // CANT_SERVIDA is already 10 before the note itself is inserted.
  EXPECT_EQ(pedido_.GetLineas().Get(0)->GetServido(), 1);
  EXPECT_EQ(LineaGuardada("LINEAENTRADA", 9, 20, 0)["CANT_SERVIDA"].AsDouble(), 10);
  // Links are written in both directions, note 10/1 to order 9/20 and back, also before the note
  // is stored.
  EXPECT_EQ(Count("REFERENCIASENTRADA", "TIPO_=10 AND NUMERO_=1 AND TIPO_REF=9 AND NUMERO_REF=20"),
            1);
  EXPECT_EQ(Count("REFERENCIASENTRADA", "TIPO_=9 AND NUMERO_=20 AND TIPO_REF=10 AND NUMERO_REF=1"),
            1);

  // Totals are computed before Insert, and the note keeps number 1 once it is stored.
  nota.CalculateTotales(query_);
  ASSERT_EQ(nota.Insert(sql_), 1);
  EXPECT_EQ(nota.GetNumero(), 1);
  EXPECT_EQ(ValorContador(Contador::SIGALBARANCOMPRA), 1);

  // The orders and proposals its lines come from: the order once, unloaded.
  TListaDocumentos pedidos;
  // Returns 1, and the order appears once. It comes back with its key only and no lines loaded.
  EXPECT_EQ(nota.GetReferencias(sql_, pedidos), 1);
  ASSERT_EQ(pedidos.size(), 1u);
  auto* referido = dynamic_cast<TPedidoCompra*>(pedidos[0].get());
  ASSERT_NE(referido, nullptr);
  EXPECT_EQ(referido->GetSerieCodigo(), 2);
  EXPECT_EQ(referido->GetNumero(), 20);
  EXPECT_TRUE(referido->GetLineas().Empty());
  TListaDocumentos propuestas;
  nota.GetReferenciasPropuestas(sql_, propuestas);
  EXPECT_TRUE(propuestas.empty());

  // Their served state, as their lines give it now.
  Run("UPDATE LINEAENTRADA SET SERVIDO=1 WHERE TIPO_=9 AND NUMERO_=20");
  EXPECT_EQ(nota.UpdateServido(sql_, pedidos), 1);
  EXPECT_EQ(Cabecera(9, 20)["SERVIDO"].AsInt64(), 1);
}

TEST_F(TraspasoTest, AServedOrderOrAnotherSeriesChangesNothing) {
  GuardarPedido("P1");
  TAlbaranCompra nota;
  Preparar(nota, "P1", 30);
  // The note is in series 1 and the order in series 2, so the traspaso returns 0. The note keeps
  // its one line, and the order line's served value stays 2.
  nota.GetSerie().SetSerie(1);
  Linea(nota, 1);
  EXPECT_EQ(nota.TraspasarPosibleProveedor(&pedido_, query_, sql_), 0);
  EXPECT_EQ(nota.GetLineas().Count(), 1);
  EXPECT_EQ(pedido_.GetLineas().Get(0)->GetServido(), 2);

  // An order whose served value is 1 is refused even by an empty note, and so is a null order.
  // Neither case writes CANT_SERVIDA or any link row.
  pedido_.SetServido(1);
  TAlbaranCompra vacia;
  EXPECT_EQ(vacia.TraspasarPosibleProveedor(&pedido_, query_, sql_), 0);
  EXPECT_EQ(vacia.TraspasarPosibleProveedor(nullptr, query_, sql_), 0);
  EXPECT_TRUE(vacia.GetLineas().Empty());
  EXPECT_EQ(LineaGuardada("LINEAENTRADA", 9, 20, 0)["CANT_SERVIDA"].AsDouble(), 4);
  EXPECT_EQ(Count("REFERENCIASENTRADA", "1=1"), 0);
}

TEST_F(TraspasoTest, AProspectAlreadyASupplierGivesTheNoteThatSupplier) {
  GuardarPedido("");
  Run("UPDATE POSIBLEPROVEEDOR SET PROVEEDOR_='P2' WHERE POSIBLEPROVEEDOR_='PP1'");
  TAlbaranCompra nota;
  // The prospect is already tied to P2, so the note takes P2 as its supplier.
  ASSERT_EQ(nota.TraspasarPosibleProveedor(&pedido_, query_, sql_), 1);
  EXPECT_EQ(nota.GetProveedor().GetProveedor(), "P2");
  EXPECT_EQ(nota.GetLineas().Count(), 1);
}

TEST_F(TraspasoTest, AProspectBecomesASupplierUnderACodeThatIsFree) {
  GuardarPedido("");
  // The prospect's own code is taken: the user is asked until one is free.
  Run("INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE) VALUES ('PP1', 'Otro')");
  // The first answer, P1, is a code the fixture already holds, so the user is asked again. NUEVO
  // is free, and the information message that follows is acknowledged with OK, for three calls in
  // all.
  dialogs_.ExpectInput("P1");
  dialogs_.ExpectInput("NUEVO");
  dialogs_.Expect(ui::ModalResult::OK);
  TAlbaranCompra nota;
  ASSERT_EQ(nota.TraspasarPosibleProveedor(&pedido_, query_, sql_), 1);

  ASSERT_EQ(dialogs_.Calls().size(), 3u);
  EXPECT_EQ(dialogs_.Calls()[0].kind, testing_support::ScriptedDialogs::Call::Kind::Input);
  EXPECT_EQ(dialogs_.Calls()[0].caption, "Tarvex Distribución");
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "El código del posible proveedor ya existe en la tabla proveedores. Introduzca un "
            "código válido:");
  // Calls()[1] is the second prompt. Only the first prompt and the closing message are checked
  // here.
  EXPECT_EQ(dialogs_.Calls()[2].text,
            "El posible proveedor Bodega Nueva\nha sido traspasado a la tabla proveedores \ncon "
            "código 'NUEVO'");
  EXPECT_EQ(dialogs_.Calls()[2].icon, ui::MsgIcon::Information);
  EXPECT_EQ(nota.GetProveedor().GetProveedor(), "NUEVO");
  EXPECT_EQ(Row("SELECT NOMBRE FROM PROVEEDOR WHERE PROVEEDOR_='NUEVO'")["NOMBRE"].AsString(),
            "Bodega Nueva");
  // The prospect's row records the supplier code it became.
  EXPECT_EQ(
      Row("SELECT PROVEEDOR_ FROM POSIBLEPROVEEDOR WHERE POSIBLEPROVEEDOR_='PP1'")["PROVEEDOR_"]
          .AsString(),
      "NUEVO");
}

TEST_F(TraspasoTest, CancellingTheCodeStoresNothingOfTheSupplier) {
  GuardarPedido("");
  Run("INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE) VALUES ('PP1', 'Otro')");
  // An empty answer, with the prompt cancelled.
  dialogs_.ExpectInput("", false);
  TAlbaranCompra nota;
  // Cleared here so that the check after the throw shows the traspaso set it.
  pedido_.SetModificado(false);
  try {
    nota.TraspasarPosibleProveedor(&pedido_, query_, sql_);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "");
  }
  EXPECT_TRUE(pedido_.GetModificado());
  // Three suppliers means the fixture's own plus the PP1 row inserted above. None is added for the
  // prospect, and the prospect's link stays null.
  EXPECT_EQ(Count("PROVEEDOR", "1=1"), 3);
  EXPECT_TRUE(
      Row("SELECT PROVEEDOR_ FROM POSIBLEPROVEEDOR WHERE POSIBLEPROVEEDOR_='PP1'")["PROVEEDOR_"]
          .IsNull());
}

TEST_F(TraspasoTest, ACodeWiderThanTheColumnIsRefusedByTheSuppliersInsert) {
  GuardarPedido("");
  Run("INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE) VALUES ('PP1', 'Otro')");
  // Twelve characters are accepted at the prompt. The refusal comes from the PROVEEDOR insert,
  // whose error names PROVEEDOR_, and the supplier count stays at 3.
  dialogs_.ExpectInput(std::string(12, 'X'));
  TAlbaranCompra nota;
  try {
    nota.TraspasarPosibleProveedor(&pedido_, query_, sql_);
    FAIL() << "no exception";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("PROVEEDOR_"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Count("PROVEEDOR", "1=1"), 3);
}

TEST_F(TraspasoTest, ALineOfDynamicValuesIsSplitIntoOneLinePerChosenVariant) {
  // Vintages of one wine, chosen as the goods came: 2 of 2020, 3 of 2022.
  TPedidoCompra pedido;
  Preparar(pedido, "P1", 20);
  TLineaAlmacen& linea = Linea(pedido, 5);
  TArticulo& vino = linea.GetArticulo();
  vino.SetNombre("Vino");
  TPropiedad* cosecha = vino.GetPropiedades().Add();
  cosecha->SetPropiedad("COS");
  // With dynamic values, the line is split by each variant's selected quantity instead of being
  // copied whole.
  cosecha->SetValoresDinamicos(true);
  // The 2021 variant selects 0 and yields no line. The 2 and the 3 give the two expected lines.
  for (const auto& [valor, cantidad] :
       {std::pair<const char*, double>{"2020", 2}, std::pair<const char*, double>{"2021", 0},
        std::pair<const char*, double>{"2022", 3}}) {
    auto desglose = std::make_unique<TDesglose>();
    TValorPropiedad* v = desglose->AddValor();
    v->SetValor(valor);
    v->SetDescripcion(std::string("Cosecha ") + valor);
    desglose->SetCantidadSeleccionada(cantidad);
    vino.GetDesgloses().Add(std::move(desglose));
  }

  TAlbaranCompra nota;
  ASSERT_EQ(nota.TraspasarPosibleProveedor(&pedido, query_, sql_), 1);
  ASSERT_EQ(nota.GetLineas().Count(), 2);
  const struct {
    double cantidad;
    const char* concepto;
  } esperadas[] = {{2, "Vino Cosecha 2020"}, {3, "Vino Cosecha 2022"}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const TLineaAlmacen& partida = *nota.GetLineas().Get(i);
    // Parts are numbered 0 and 1 in variant order. Each concept is the article's name followed by
    // the variant's description.
    EXPECT_EQ(partida.GetNumLin(), i);
    EXPECT_EQ(partida.GetCantidad(), esperadas[i].cantidad);
    EXPECT_EQ(partida.GetCantServida(), esperadas[i].cantidad);
    EXPECT_EQ(partida.GetConcepto(), esperadas[i].concepto);
    EXPECT_EQ(partida.GetDesglosada(), 1);
    EXPECT_EQ(partida.LineaEnlace, nullptr);
    // Each part is linked to the order's line, both ways.
    EXPECT_EQ(Count("REFERENCIASENTRADA", "TIPO_=10 AND NUM_LIN=" + std::to_string(i) +
                                              " AND TIPO_REF=9 AND NUMERO_REF=20"),
              1);
  }
  // The order side holds one link back per part, two in all.
  EXPECT_EQ(Count("REFERENCIASENTRADA", "TIPO_=9 AND NUMERO_=20 AND TIPO_REF=10"), 2);
}

}  // namespace

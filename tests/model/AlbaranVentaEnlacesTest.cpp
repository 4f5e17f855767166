// The sales delivery note's links to orders and quotes, the serving of order
// lines (a prospect becoming a customer on the way) and the renumbering of a
// stored document.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/documents/AlbaranVenta.h"
#include "model/documents/PedidoCliente.h"
#include "model/documents/Presupuesto.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/PosibleCliente.h"
#include "platform/core/Exception.h"
#include "tests/model/DocumentosVentaFixture.h"

namespace {

using documentos_venta_fixture::Contador;
using documentos_venta_fixture::DocumentosVentaFixture;
using documentos_venta_fixture::Fila;

// Turns a number into text for the SQL strings built in this file.
std::string N(int numero) { return std::to_string(numero); }

class AlbaranVentaEnlacesTest : public DocumentosVentaFixture {
protected:
  // Inserts one REFERENCIASSALIDA row that links document tipo/numero, line numLin, to
  // tipoRef/numeroRef, line numLinRef. Both documents are in series 2 with ES 'S', and only this
  // one direction is written.
  void Enlace(int tipo, int numero, int numLin, int tipoRef, int numeroRef, int numLinRef) {
    Run("INSERT INTO REFERENCIASSALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ES, TIPO_REF, "
        "SERIE_REF, NUMERO_REF, NUM_LIN_REF, ES_REF) VALUES (" +
        N(tipo) + ", 2, " + N(numero) + ", " + N(numLin) + ", 'S', " + N(tipoRef) + ", 2, " +
        N(numeroRef) + ", " + N(numLinRef) + ", 'S')");
  }

  // Order 2/15 stored with a line of 10 of which 3 are served and a line of
  // 5, for customer `cliente` or, with 0, for prospect 4; then loaded.
  void GuardarPedido(int32_t cliente) {
    TPedidoCliente guardado;
    // Preparar gives series 2, which is why the Select below reloads by series 2 and number 15.
    Preparar(guardado, cliente, 15);
    // A customer of 0 marks the prospect case, where prospect 4 is set on the order.
    if (cliente == 0) guardado.GetPosibleCliente()->SetPosibleCliente(4);
    Linea(guardado, 10).SetCantServida(3);
    Linea(guardado, 5);
    ASSERT_EQ(guardado.Insert(sql_), 1);
    pedido_.GetSerie().SetSerie(2);
    pedido_.SetNumero(15);
    ASSERT_EQ(pedido_.Select(query_), 1);
    ASSERT_EQ(pedido_.GetLineas().Count(), 2);
  }
  // Line i of the reloaded order, the argument that TraspasarPosibleCliente takes.
  TLineaAlmacen& LineaPedido(int i) { return *pedido_.GetLineas().Get(i); }

  TPedidoCliente pedido_;
};

TEST_F(AlbaranVentaEnlacesTest, GetReferenciasListsEachOrderOnceAndTheQuotesApart) {
  Enlace(10, 30, 0, 9, 15, 0);
  Enlace(10, 30, 1, 9, 15, 1);
  Enlace(10, 30, 2, 8, 7, 0);
  TAlbaranVenta nota;
  Preparar(nota, 1, 30);

  TListaDocumentos pedidos;
  // Returns 2, the number of order links, yet the list holds order 15 only once. The quote is left
  // for GetReferenciasPresupuestos.
  EXPECT_EQ(nota.GetReferencias(sql_, pedidos), 2);
  ASSERT_EQ(pedidos.size(), 1u);
  auto* pedido = dynamic_cast<TPedidoCliente*>(pedidos[0].get());
  ASSERT_NE(pedido, nullptr);
  EXPECT_EQ(pedido->GetTipo(), 9);
  EXPECT_EQ(pedido->GetSerieCodigo(), 2);
  EXPECT_EQ(pedido->GetNumero(), 15);
  EXPECT_TRUE(pedido->GetLineas().Empty());

  TListaDocumentos presupuestos;
  nota.GetReferenciasPresupuestos(sql_, presupuestos);
  ASSERT_EQ(presupuestos.size(), 1u);
  ASSERT_NE(dynamic_cast<TPresupuesto*>(presupuestos[0].get()), nullptr);
  EXPECT_EQ(presupuestos[0]->GetNumero(), 7);
}

TEST_F(AlbaranVentaEnlacesTest, UpdateServidoStoresTheStateTheLinesGive) {
  TAlbaranVenta nota;
  TListaDocumentos vacia;
  // An empty list returns 0.
  EXPECT_EQ(nota.UpdateServido(sql_, vacia), 0);

  GuardarPedido(1);
  // Every order line is set served in the table, so the header computed from them reads 1.
  Run("UPDATE LINEASALIDA SET CANT_SERVIDA=10, SERVIDO=1 WHERE TIPO_=9");
  TListaDocumentos pedidos;
  // The listed order carries only its series and number, and UpdateServido works from the stored
  // lines.
  auto pedido = std::make_unique<TPedidoCliente>();
  pedido->GetSerie().SetSerie(2);
  pedido->SetNumero(15);
  pedidos.push_back(std::move(pedido));
  EXPECT_EQ(nota.UpdateServido(sql_, pedidos), 1);
  EXPECT_EQ(Cabecera(9, 2, 15)["SERVIDO"].AsInt64(), 1);
}

TEST_F(AlbaranVentaEnlacesTest, AnEmptyNoteTurnsTheOrdersProspectIntoACustomer) {
  GuardarPedido(0);
  TAlbaranVenta nota;
  // The single scripted OK answers the message that announces the new customer.
  dialogs_.Expect(ui::ModalResult::OK);
  ASSERT_EQ(nota.TraspasarPosibleCliente(&LineaPedido(0), query_, 4), 1);

  // Customer 1 is taken: the first free code is 2.
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].caption, "Tarvex Distribución");
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Information);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "El posible cliente Bodega Nueva\nha sido traspasado a la tabla clientes \ncon "
            "código '2'");
  EXPECT_EQ(Row("SELECT NOMBRE FROM CLIENTE WHERE CLIENTE_=2")["NOMBRE"].AsString(),
            "Bodega Nueva");
  EXPECT_EQ(
      Row("SELECT CLIENTE_ FROM POSIBLECLIENTE WHERE POSIBLECLIENTE_=4")["CLIENTE_"].AsInt64(), 2);
  // The note is numbered 1, and its header is already stored with the new customer 2. The counter
  // still stays at 1.
  EXPECT_EQ(nota.GetNumero(), 1);
  Fila cabecera = Cabecera(10, 2, 1);
  ASSERT_FALSE(cabecera.empty());
  EXPECT_EQ(cabecera["CLIENTE_"].AsInt64(), 2);
  EXPECT_EQ(ValorContador(Contador::SIGALBARANVENTA), 1);

  ASSERT_EQ(nota.GetLineas().Count(), 1);
  const TLineaAlmacen& servida = *nota.GetLineas().Get(0);
  EXPECT_EQ(servida.GetCantidad(), 4);
  EXPECT_EQ(servida.GetCantServida(), 4);
  EXPECT_EQ(servida.LineaEnlace, nullptr);
  Fila linea = LineaGuardada(9, 2, 15, 0);
  // The 3 served before plus the 4 taken give 7, leaving 3 pending, so SERVIDO reads 2.
  EXPECT_EQ(linea["CANT_SERVIDA"].AsDouble(), 7);
  EXPECT_EQ(linea["SERVIDO"].AsInt64(), 2);
  EXPECT_EQ(Count("REFERENCIASSALIDA", "TIPO_=10 AND NUMERO_=1 AND TIPO_REF=9 AND NUMERO_REF=15"),
            1);
  EXPECT_EQ(Count("REFERENCIASSALIDA", "TIPO_=9 AND NUMERO_=15 AND TIPO_REF=10 AND NUMERO_REF=1"),
            1);

  // The second line of the same order goes into the same note, whose
  // customer is now the prospect's.
  ASSERT_EQ(nota.TraspasarPosibleCliente(&LineaPedido(1), query_, 5), 1);
  EXPECT_EQ(nota.GetLineas().Count(), 2);
  EXPECT_EQ(Count("CLIENTE", "1=1"), 3);

  // The note is stored with its lines by its next save.
  nota.CalculateTotales(query_);
  // Save stores both lines under note 10/1.
  ASSERT_EQ(nota.Save(sql_), 1);
  EXPECT_EQ(Count("LINEASALIDA", "TIPO_=10 AND NUMERO_=1"), 2);
}

TEST_F(AlbaranVentaEnlacesTest, OnlyLinesOfTheNotesSeriesAndCustomerAreServed) {
  GuardarPedido(1);
  TAlbaranVenta nota;
  // The order is for customer 1, and the stored note header takes that customer.
  ASSERT_EQ(nota.TraspasarPosibleCliente(&LineaPedido(0), query_, 2), 1);
  EXPECT_EQ(Cabecera(10, 2, 1)["CLIENTE_"].AsInt64(), 1);

  TAlbaranVenta otra;
  // Customer 3 does not match the order's customer 1, so the call returns 0 and the note's line
  // count stays 1.
  Preparar(otra, 3, 50);
  Linea(otra, 1);
  EXPECT_EQ(otra.TraspasarPosibleCliente(&LineaPedido(1), query_, 1), 0);
  EXPECT_EQ(otra.GetLineas().Count(), 1);

  TAlbaranVenta otraSerie;
  Preparar(otraSerie, 1, 50);
  otraSerie.GetSerie().SetSerie(1);
  Linea(otraSerie, 1);
  EXPECT_EQ(otraSerie.TraspasarPosibleCliente(&LineaPedido(1), query_, 1), 0);
  EXPECT_EQ(otraSerie.GetLineas().Count(), 1);
  EXPECT_EQ(LineaGuardada(9, 2, 15, 1)["CANT_SERVIDA"].AsDouble(), 0);

  // The line is marked served in memory only, and that alone is enough for an empty note to refuse
  // it. A null line also returns 0.
  LineaPedido(1).SetServido(1);
  TAlbaranVenta vacia;
  EXPECT_EQ(vacia.TraspasarPosibleCliente(&LineaPedido(1), query_, 1), 0);
  EXPECT_TRUE(vacia.GetLineas().Empty());
  EXPECT_EQ(vacia.TraspasarPosibleCliente(nullptr, query_, 1), 0);
}

TEST_F(AlbaranVentaEnlacesTest, AFailedCustomerInsertReachesTheCallerBeforeAnythingElse) {
  GuardarPedido(0);
  // A name the company database's character set cannot hold.
  pedido_.GetPosibleCliente()->SetNombre("Bodega \xE6\xBC\xA2");
  TAlbaranVenta nota;
  // The exception reaches the caller before any dialog is shown. The prospect stays unlinked, no
  // note header is stored, the customer count stays 2 and the note is empty.
  EXPECT_THROW(nota.TraspasarPosibleCliente(&LineaPedido(0), query_, 4), Exception);
  EXPECT_TRUE(dialogs_.Calls().empty());
  EXPECT_TRUE(
      Row("SELECT CLIENTE_ FROM POSIBLECLIENTE WHERE POSIBLECLIENTE_=4")["CLIENTE_"].IsNull());
  EXPECT_EQ(Count("SALIDAALMACEN", "TIPO_=10"), 0);
  EXPECT_EQ(Count("CLIENTE", "1=1"), 2);
  EXPECT_TRUE(nota.GetLineas().Empty());
}

TEST_F(AlbaranVentaEnlacesTest, AHeaderThatCannotBeStoredTakesNoLine) {
  GuardarPedido(1);
  // The note header cannot be saved. Save's error dialog appears, 0 is returned and no line is
  // taken, no link is written, and the order line keeps its 3 served.
  pedido_.GetCliente().SetCliente(77);  // no such customer
  TAlbaranVenta nota;
  dialogs_.Expect(ui::ModalResult::OK);
  EXPECT_EQ(nota.TraspasarPosibleCliente(&LineaPedido(0), query_, 4), 0);
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Save - Albarán de Venta: \n\n¡El cliente indicado no existe!");
  EXPECT_TRUE(nota.GetLineas().Empty());
  EXPECT_EQ(Count("SALIDAALMACEN", "TIPO_=10"), 0);
  EXPECT_EQ(Count("REFERENCIASSALIDA", "1=1"), 0);
  EXPECT_EQ(LineaGuardada(9, 2, 15, 0)["CANT_SERVIDA"].AsDouble(), 3);
}

// Note 1/20 with a line and every kind of row that names it, and order 1/20.
class UpdateNumeracionTest : public AlbaranVentaEnlacesTest {
protected:
  // Seeds rows under key 1/20: a header and a line for both note type 10 and order type 9. For the
  // note it also adds a text, a property value, an Intrastat row, a FACE row, links in both
  // directions, an entry-side link, a due date with its link rows, and a repair order.
  void SetUp() override {
    AlbaranVentaEnlacesTest::SetUp();
    for (int tipo : {10, 9}) {
      Run("INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_) VALUES (" + N(tipo) +
          ", 1, 20)");
      Run("INSERT INTO LINEASALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN) VALUES (" + N(tipo) +
          ", 1, 20, 0)");
    }
    Run("INSERT INTO TEXTOS_SALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, LIN) VALUES (10, 1, 20, 0, "
        "0)");
    Run("INSERT INTO VAL_PROP_LIN_SAL (TIPO_, SERIE_, NUMERO_, NUM_LIN, PROPIEDAD_) "
        "VALUES (10, 1, 20, 0, 'COLOR')");
    Run("INSERT INTO INTST_DECLARACION (ES, TIPO_, SERIE_, NUMERO_, NUM_LIN) "
        "VALUES ('S', 10, 1, 20, 0)");
    Run("INSERT INTO FACE_AMP_LIN_FAC (TIPO_, SERIE_, NUMERO_, NUM_LIN) VALUES (10, 1, 20, 0)");
    Run("INSERT INTO REFERENCIASSALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ES, TIPO_REF, SERIE_REF, "
        "NUMERO_REF, NUM_LIN_REF, ES_REF) VALUES (10, 1, 20, 0, 'S', 9, 2, 15, 0, 'S')");
    // Order 9/2/15 pointing back at the note. Renumbering has to rewrite this row's reference
    // columns, not its own key.
    Run("INSERT INTO REFERENCIASSALIDA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ES, TIPO_REF, SERIE_REF, "
        "NUMERO_REF, NUM_LIN_REF, ES_REF) VALUES (9, 2, 15, 0, 'S', 10, 1, 20, 0, 'S')");
    // An entry-side row whose reference columns name the note.
    Run("INSERT INTO REFERENCIASENTRADA (TIPO_, SERIE_, NUMERO_, NUM_LIN, ES, TIPO_REF, "
        "SERIE_REF, NUMERO_REF, NUM_LIN_REF, ES_REF) VALUES (10, 1, 3, 0, 'E', 10, 1, 20, 0, 'S')");
    Run("INSERT INTO VENCIMIENTO (VENCIMIENTO_) VALUES (900)");
    Run("INSERT INTO VTOANTICOBRO (VENCIMIENTO_, TIPO_, SERIE_, NUMEROSALIDA_) "
        "VALUES (900, 10, 1, 20)");
    Run("INSERT INTO REFERENCIASVTO (VENCIMIENTO_, TIPODOC_, SERIE_, NUMERODOC_, ES) "
        "VALUES (900, 10, 1, 20, 'S')");
    Run("INSERT INTO REFERENCIASVTO (VENCIMIENTO_, TIPO_REF, SERIE_REF, NUMDOC_REF, ES) "
        "VALUES (900, 10, 1, 20, 'S')");
    Run("INSERT INTO ORDEN_REPARACION (ORDEN_REPARACION_, TIPO_ALB_, SERIE_ALB_, NUMERO_ALB_) "
        "VALUES (1, 10, 1, 20)");
  }

  // The rows of the note on a key, table by table.
  std::vector<int> Filas(int serie, int numero) {
    // k keys a row on its own columns, while kRef keys it on its reference columns.
    const std::string k = " SERIE_=" + N(serie) + " AND NUMERO_=" + N(numero);
    const std::string kRef = " SERIE_REF=" + N(serie) + " AND NUMERO_REF=" + N(numero);
    // Thirteen counts in a fixed order, so a test can compare them as one vector. The header and
    // VTOANTICOBRO number on NUMEROSALIDA_, REFERENCIASVTO numbers on NUMERODOC_ or NUMDOC_REF,
    // and the repair order uses its own _ALB_ columns.
    return {
        Count("SALIDAALMACEN",
              "TIPO_=10 AND SERIE_=" + N(serie) + " AND NUMEROSALIDA_=" + N(numero)),
        Count("LINEASALIDA", "TIPO_=10 AND" + k),
        Count("TEXTOS_SALIDA", "TIPO_=10 AND" + k),
        Count("VAL_PROP_LIN_SAL", "TIPO_=10 AND" + k),
        Count("INTST_DECLARACION", "ES='S' AND TIPO_=10 AND" + k),
        Count("FACE_AMP_LIN_FAC", "TIPO_=10 AND" + k),
        Count("REFERENCIASSALIDA", "TIPO_=10 AND" + k),
        Count("REFERENCIASSALIDA", "TIPO_REF=10 AND" + kRef),
        Count("REFERENCIASENTRADA", "TIPO_REF=10 AND" + kRef),
        Count("VTOANTICOBRO",
              "TIPO_=10 AND SERIE_=" + N(serie) + " AND NUMEROSALIDA_=" + N(numero)),
        Count("REFERENCIASVTO",
              "TIPODOC_=10 AND SERIE_=" + N(serie) + " AND NUMERODOC_=" + N(numero)),
        Count("REFERENCIASVTO",
              "TIPO_REF=10 AND SERIE_REF=" + N(serie) + " AND NUMDOC_REF=" + N(numero)),
        Count("ORDEN_REPARACION",
              "TIPO_ALB_=10 AND SERIE_ALB_=" + N(serie) + " AND NUMERO_ALB_=" + N(numero)),
    };
  }
};

TEST_F(UpdateNumeracionTest, EveryRowOfTheNoteMovesToItsNewKey) {
  TAlbaranVenta nota;
  // Preparar gives the note series 2 and number 5, which become the new key. The arguments 1 and
  // 20 passed below are the old key.
  Preparar(nota, 1, 5);
  EXPECT_EQ(nota.UpdateNumeracion(sql_, 1, 20), 1);
  // All thirteen kinds of row are found under 2/5, and none remain under 1/20.
  EXPECT_EQ(Filas(2, 5), std::vector<int>(13, 1));
  EXPECT_EQ(Filas(1, 20), std::vector<int>(13, 0));
  // The order with the same series and number stays.
  EXPECT_FALSE(Cabecera(9, 1, 20).empty());
  EXPECT_EQ(Count("LINEASALIDA", "TIPO_=9 AND SERIE_=1 AND NUMERO_=20"), 1);
}

TEST_F(UpdateNumeracionTest, AnOrderMovesItselfNotTheNote) {
  TPedidoCliente pedido;
  Preparar(pedido, 1, 5);
  // The same call on an order moves only type 9's header and line to 2/5. All thirteen of the
  // note's rows stay on 1/20.
  EXPECT_EQ(pedido.UpdateNumeracion(sql_, 1, 20), 1);
  EXPECT_FALSE(Cabecera(9, 2, 5).empty());
  EXPECT_EQ(Count("LINEASALIDA", "TIPO_=9 AND SERIE_=2 AND NUMERO_=5"), 1);
  EXPECT_EQ(Filas(1, 20), std::vector<int>(13, 1));
}

TEST_F(UpdateNumeracionTest, AFailedMoveLeavesEveryRowOnTheOldKey) {
  // The fifth move (the Intrastat rows) finds its new key taken.
  Run("INSERT INTO INTST_DECLARACION (ES, TIPO_, SERIE_, NUMERO_, NUM_LIN) "
      "VALUES ('S', 10, 2, 5, 0)");
  // With the Intrastat key 2/5 already taken, the note cannot move its rows there.
  TAlbaranVenta nota;
  Preparar(nota, 1, 5);
  dialogs_.Expect(ui::ModalResult::OK);
  // Returns 0 after one dialog, whose text must begin with the prefix checked by rfind at position
  // 0.
  EXPECT_EQ(nota.UpdateNumeracion(sql_, 1, 20), 0);
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text.rfind("UpdateNumeración - Albarán de Venta: \n\n", 0), 0u);
  // Rows that were moved before the collision are back on 1/20, and 2/5 holds no header or line
  // for the note.
  EXPECT_EQ(Filas(1, 20), std::vector<int>(13, 1));
  EXPECT_EQ(Cabecera(10, 2, 5).size(), 0u);
  EXPECT_EQ(Count("LINEASALIDA", "TIPO_=10 AND SERIE_=2"), 0);
}

}  // namespace

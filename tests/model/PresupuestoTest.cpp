// The sales quote: its own numbering, its checks, the columns it writes after
// the note's save and its loading.
#include <gtest/gtest.h>

#include <string>

#include "model/documents/Presupuesto.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/PosibleCliente.h"
#include "platform/core/Exception.h"
#include "tests/model/DocumentosVentaFixture.h"

namespace {

using documentos_venta_fixture::Contador;
using documentos_venta_fixture::DocumentosVentaFixture;
using documentos_venta_fixture::Fila;

class PresupuestoTest : public DocumentosVentaFixture {};

TEST_F(PresupuestoTest, ANewQuoteTakesTheFirstFreeNumberAndMovesItsCounter) {
  for (int numero : {5, 6})
    Run("INSERT INTO SALIDAALMACEN (TIPO_, SERIE_, NUMEROSALIDA_) VALUES (8, 2, " +
        std::to_string(numero) + ")");
  TPresupuesto presupuesto;
  Preparar(presupuesto, 1);
  Linea(presupuesto, 2);
  ASSERT_EQ(presupuesto.Save(sql_), 1);
  EXPECT_EQ(presupuesto.GetNumero(), 7);
  EXPECT_EQ(ValorContador(Contador::SIGPRESUPUESTOVENTA), 8);
  Fila fila = Cabecera(8, 2, 7);
  ASSERT_FALSE(fila.empty());
  EXPECT_TRUE(fila["FECHAVIGENCIA"].IsNull());
  EXPECT_TRUE(fila["FECHAENTREGA"].IsNull());
  EXPECT_EQ(fila["PEDIDO"].AsInt64(), 0);
  EXPECT_EQ(fila["FINALIZADO"].AsString(), "N");

  TPresupuesto numerado;
  Preparar(numerado, 1, 30);
  ASSERT_EQ(numerado.Insert(sql_), 1);
  EXPECT_EQ(ValorContador(Contador::SIGPRESUPUESTOVENTA), 8);
}

TEST_F(PresupuestoTest, AQuoteWithoutCustomerOrProspectIsRefusedAndMovesNoCounter) {
  TPresupuesto presupuesto;
  Preparar(presupuesto, 0);
  dialogs_.Expect(ui::ModalResult::OK);
  EXPECT_EQ(presupuesto.Insert(sql_), 0);
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Save - Presupuesto de Venta: \n\n¡Indique un cliente/posible cliente!");
  EXPECT_EQ(presupuesto.GetNumero(), 0);
  EXPECT_EQ(ValorContador(Contador::SIGPRESUPUESTOVENTA), 5);
  EXPECT_EQ(Count("SALIDAALMACEN", "TIPO_=8"), 0);

  // A prospect alone will do.
  presupuesto.GetPosibleCliente()->SetPosibleCliente(4);
  ASSERT_EQ(presupuesto.Insert(sql_), 1);
  EXPECT_EQ(Cabecera(8, 2, 5)["POSIBLECLIENTE_"].AsInt64(), 4);
}

TEST_F(PresupuestoTest, AMissingWarehouseReachesTheCallerBeforeAnythingIsWritten) {
  TPresupuesto presupuesto;
  Preparar(presupuesto, 1);
  presupuesto.GetAlmacen().SetCodigoAlmacen("99");
  try {
    presupuesto.Insert(sql_);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "¡El almacén indicado no existe!");
  }
  EXPECT_EQ(Count("SALIDAALMACEN", "TIPO_=8"), 0);
  EXPECT_EQ(ValorContador(Contador::SIGPRESUPUESTOVENTA), 5);
}

TEST_F(PresupuestoTest, TheStoredStateFollowsTheOrderedLines) {
  TPresupuesto presupuesto;
  Preparar(presupuesto, 1, 9);
  presupuesto.SetEstadoPresupuesto(3);
  TLineaAlmacen& primera = Linea(presupuesto, 2);
  primera.SetPedido(1);
  TLineaAlmacen& segunda = Linea(presupuesto, 2);
  presupuesto.FECHAVIGENCIA = EncodeDate(2026, 6, 30);
  ASSERT_EQ(presupuesto.Insert(sql_), 1);
  {
    SCOPED_TRACE("an insert stores the held state");
    Fila fila = Cabecera(8, 2, 9);
    EXPECT_EQ(fila["ESTADOPRESUPUESTO"].AsInt64(), 3);
    EXPECT_EQ(fila["PEDIDO"].AsInt64(), 2);
    EXPECT_DOUBLE_EQ(fila["FECHAVIGENCIA"].AsDouble(), EncodeDate(2026, 6, 30));
  }
  {
    SCOPED_TRACE("some lines ordered");
    presupuesto.SetEstadoPresupuesto(0);
    ASSERT_EQ(presupuesto.Update(sql_), 1);
    Fila fila = Cabecera(8, 2, 9);
    EXPECT_EQ(fila["PEDIDO"].AsInt64(), 2);
    EXPECT_EQ(fila["ESTADOPRESUPUESTO"].AsInt64(), 1);
    EXPECT_EQ(presupuesto.GetEstadoPresupuesto(), 0);
  }
  {
    SCOPED_TRACE("every line ordered");
    segunda.SetPedido(1);
    ASSERT_EQ(presupuesto.Update(sql_), 1);
    Fila fila = Cabecera(8, 2, 9);
    EXPECT_EQ(fila["PEDIDO"].AsInt64(), 1);
    EXPECT_EQ(fila["ESTADOPRESUPUESTO"].AsInt64(), 1);
    EXPECT_EQ(presupuesto.GetEstadoPresupuesto(), 1);
  }
}

TEST_F(PresupuestoTest, LoadingGivesTheLinesTheirOrderedStateAndTheHeaderItsColumns) {
  TPresupuesto guardado;
  Preparar(guardado, 1, 9);
  guardado.GetPosibleCliente()->SetPosibleCliente(4);
  guardado.FECHAENTREGA = EncodeDate(2026, 4, 2);
  guardado.SetEstadoPresupuesto(2);
  Linea(guardado, 5).SetPedido(1);
  Linea(guardado, 5).SetPedido(1);
  ASSERT_EQ(guardado.Insert(sql_), 1);

  TPresupuesto presupuesto;
  presupuesto.GetSerie().SetSerie(2);
  presupuesto.SetNumero(9);
  ASSERT_EQ(presupuesto.Select(query_), 1);
  EXPECT_EQ(presupuesto.GetLineas().Count(), 2);
  EXPECT_EQ(presupuesto.GetPedido(), 1);
  EXPECT_DOUBLE_EQ(presupuesto.FECHAENTREGA, EncodeDate(2026, 4, 2));
  EXPECT_EQ(presupuesto.GetEstadoPresupuesto(), 2);
  EXPECT_EQ(presupuesto.GetPosibleCliente()->GetDatos().NOMBRE, "Bodega Nueva");
}

TEST_F(PresupuestoTest, GetDescripcionShowsSeriesAndNumber) {
  TPresupuesto presupuesto;
  presupuesto.GetSerie().SetSerie(1);
  presupuesto.SetNumero(123);
  EXPECT_EQ(presupuesto.GetDescripcion(), "Presupuesto de Venta : 0001/0000123");
}

}  // namespace

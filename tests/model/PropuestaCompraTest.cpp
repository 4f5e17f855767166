// The purchase proposal: its numbering, its own columns after the note's
// save, the party it is asked of and its states.
#include <gtest/gtest.h>

#include <string>

#include "model/documents/PropuestaCompra.h"
#include "model/parties/PosibleProveedor.h"
#include "platform/core/Exception.h"
#include "tests/model/DocumentosCompraFixture.h"

namespace {

using documentos_compra_fixture::Contador;
using documentos_compra_fixture::DocumentosCompraFixture;
using documentos_compra_fixture::Fila;

class PropuestaCompraTest : public DocumentosCompraFixture {};

TEST_F(PropuestaCompraTest, ANewProposalTakesItsNumberFromItsCounterAndNamesItsProspect) {
  TPropuestaCompra propuesta;
  Preparar(propuesta, "");
  propuesta.GetPosibleProveedor()->SetPosibleProveedor("PP1");
  propuesta.GetPosibleProveedor()->GetDatos().NOMBRE = "Bodega Nueva";
  propuesta.FECHARECEPCION = EncodeDateTime({2026, 3, 9, 10, 30, 0, 0});
  Linea(propuesta, 2);
  propuesta.CalculateTotales(query_);

  ASSERT_EQ(propuesta.Save(sql_), 1);
  EXPECT_EQ(propuesta.GetNumero(), 5);
  EXPECT_EQ(ValorContador(Contador::SIGPRESUPUESTOCOMPRA), 6);
  EXPECT_FALSE(propuesta.GetNuevo());
  Fila fila = Cabecera(8, 5);
  ASSERT_FALSE(fila.empty());
  EXPECT_EQ(fila["NOMPROVEEDOR"].AsString(), "Bodega Nueva");
  EXPECT_EQ(fila["POSIBLEPROVEEDOR_"].AsString(), "PP1");
  EXPECT_TRUE(fila["FECHAVIGENCIA"].IsNull());
  EXPECT_DOUBLE_EQ(fila["FECHARECEPCION"].AsDouble(), propuesta.FECHARECEPCION);
  EXPECT_EQ(fila["PEDIDO"].AsInt64(), 0);
  EXPECT_EQ(Count("LINEAENTRADA", "TIPO_=8 AND SERIE_=2 AND NUMERO_=5"), 1);

  // Loading gives back the prospect and the dates.
  TPropuestaCompra cargada;
  cargada.GetSerie().SetSerie(2);
  cargada.SetNumero(5);
  ASSERT_EQ(cargada.Select(query_), 1);
  EXPECT_EQ(cargada.GetPosible().GetPosibleProveedor(), "PP1");
  EXPECT_EQ(cargada.GetPosible().GetDatos().NOMBRE, "Bodega Nueva");
  EXPECT_DOUBLE_EQ(cargada.FECHARECEPCION, propuesta.FECHARECEPCION);
  EXPECT_EQ(cargada.FECHAVIGENCIA, 0);
  EXPECT_EQ(cargada.GetLineas().Count(), 1);
}

TEST_F(PropuestaCompraTest, WithoutSupplierOrProspectNothingIsWrittenAndNoCounterMoves) {
  TPropuestaCompra propuesta;
  Preparar(propuesta, "");
  Linea(propuesta, 1);
  dialogs_.Expect(ui::ModalResult::OK);

  EXPECT_EQ(propuesta.Save(sql_), 0);
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Save - Presupuesto de Compra: \n\n¡Indique un proveedor/posible proveedor!");
  EXPECT_EQ(propuesta.GetNumero(), 0);
  EXPECT_TRUE(propuesta.GetNuevo());
  EXPECT_EQ(ValorContador(Contador::SIGPRESUPUESTOCOMPRA), 5);
  EXPECT_EQ(Count("ENTRADAALMACEN", "TIPO_=8"), 0);
  EXPECT_EQ(Count("LINEAENTRADA", "TIPO_=8"), 0);
}

TEST_F(PropuestaCompraTest, AMissingWarehouseReachesTheCallerBeforeAnythingIsWritten) {
  TPropuestaCompra propuesta;
  Preparar(propuesta, "P1");
  propuesta.GetAlmacen().SetCodigoAlmacen("99");
  try {
    propuesta.Insert(sql_);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "¡El almacén indicado no existe!");
  }
  EXPECT_EQ(ValorContador(Contador::SIGPRESUPUESTOCOMPRA), 5);
  EXPECT_EQ(Count("ENTRADAALMACEN", "TIPO_=8"), 0);
}

TEST_F(PropuestaCompraTest, AFullyOrderedProposalIsStoredOrderedAndItsStateIsOneOnUpdateOnly) {
  TPropuestaCompra propuesta;
  Preparar(propuesta, "P1", 20);
  propuesta.GetProveedor().SetNombre("Bebidas Norte");
  for (double cantidad : {2.0, 3.0}) {
    TLineaAlmacen& linea = Linea(propuesta, cantidad);
    linea.SetCantPedida(cantidad);
    linea.SetPedido(1);
  }
  ASSERT_EQ(propuesta.Insert(sql_), 1);
  EXPECT_EQ(ValorContador(Contador::SIGPRESUPUESTOCOMPRA), 5);  // numbered beforehand
  Fila fila = Cabecera(8, 20);
  EXPECT_EQ(fila["PEDIDO"].AsInt64(), 1);
  EXPECT_EQ(fila["ESTADOPROPUESTA"].AsInt64(), 0);
  EXPECT_EQ(fila["NOMPROVEEDOR"].AsString(), "Bebidas Norte");

  ASSERT_EQ(propuesta.Update(sql_), 1);
  EXPECT_EQ(Cabecera(8, 20)["ESTADOPROPUESTA"].AsInt64(), 1);
  EXPECT_EQ(propuesta.GetEstadoPropuesta(), 1);
}

TEST_F(PropuestaCompraTest, GetDescripcionShowsSeriesAndNumber) {
  TPropuestaCompra propuesta;
  Preparar(propuesta, "P1", 15);
  EXPECT_EQ(propuesta.GetDescripcion(), "Presupuesto de Compra : 0002/0000015");
  EXPECT_EQ(propuesta.GetTipo(), 8);
  EXPECT_FALSE(propuesta.GetMueveStock());
  EXPECT_TRUE(propuesta.GetControlaPedido());
}

}  // namespace

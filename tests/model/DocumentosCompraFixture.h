#pragma once
#include <string>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/core/Serie.h"
#include "model/documents/AlbaranCompra.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Proveedor.h"
#include "platform/core/DateTime.h"
#include "platform/ui/TituloAplicacion.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace documentos_compra_fixture {

using Contador = TSerie::Contador;
using company_db_fixture::Fila;

// Series 1 and 2 (SIGPEDIDOCOMPRA 3, SIGPRESUPUESTOCOMPRA 5,
// SIGALBARANCOMPRA 1), suppliers "P1" "Bebidas Norte" and "P2" "Aguas Sur",
// prospect "PP1" "Bodega Nueva" not yet a supplier, warehouse "01" and
// article "A1" of "P1" at a cost of 2.5, which moves no stock.
class DocumentosCompraFixture : public company_db_fixture::CompanyDbFixture {
protected:
  void SetUp() override {
    for (int codigo : {1, 2}) {
      TSerie serie;
      serie.SetSerie(codigo);
      serie.SetContador(Contador::SIGPEDIDOCOMPRA, 3);
      serie.SetContador(Contador::SIGPRESUPUESTOCOMPRA, 5);
      serie.SetContador(Contador::SIGALBARANCOMPRA, 1);
      serie.SetContador(Contador::INIALBARANCOMPRA, 1);
      ASSERT_EQ(serie.Insert(sql_), 1);
    }
    Run("INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE, TIPOIVA, CEE) VALUES ('P1', 'Bebidas Norte', "
        "1, 'N')");
    Run("INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE, TIPOIVA, CEE) VALUES ('P2', 'Aguas Sur', 1, "
        "'N')");
    Run("INSERT INTO POSIBLEPROVEEDOR (POSIBLEPROVEEDOR_, NOMBRE) VALUES ('PP1', 'Bodega Nueva')");
    Run("INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('01', 'Central')");
    Run("INSERT INTO ARTICULO (ARTICULO_, FACTOR, AFECTA_STOCK, PRECIOCOSTE, PROVEEDOR_) VALUES "
        "('A1', 1, 'N', 2.5, 'P1')");
    ui::SetTituloAplicacion("Tarvex Distribución");
  }
  void TearDown() override { SetFixedNow(0); }

  // The header of a document of series 2 for supplier `proveedor` into "01".
  static void Preparar(TAlbaranCompra& documento, const std::string& proveedor,
                       int32_t numero = 0) {
    documento.GetSerie().SetSerie(2);
    documento.SetNumero(numero);
    documento.GetProveedor().SetProveedor(proveedor);
    documento.GetAlmacen().SetCodigoAlmacen("01");
  }
  static TLineaAlmacen& Linea(TAlbaranCompra& documento, double cantidad, double precio = 10) {
    TLineaAlmacen& linea = documento.AddLinea();
    linea.GetArticulo().SetArticulo("A1");
    linea.GetArticulo().SetFactor(1);
    linea.SetCantidad(cantidad);
    linea.SetPrecio(precio);
    return linea;
  }

  int32_t ValorContador(Contador contador, int32_t codigo = 2) {
    TSerie serie;
    serie.SetSerie(codigo);
    serie.Select(query_);
    return serie.GetContador(contador);
  }
  Fila Cabecera(int tipo, int numero, int serie = 2) {
    return Row("SELECT * FROM ENTRADAALMACEN WHERE TIPO_=" + std::to_string(tipo) + " AND SERIE_=" +
               std::to_string(serie) + " AND NUMEROENTRADA_=" + std::to_string(numero));
  }
  Fila LineaGuardada(const char* tabla, int tipo, int numero, int numLin, int serie = 2) {
    return Row(std::string("SELECT * FROM ") + tabla + " WHERE TIPO_=" + std::to_string(tipo) +
               " AND SERIE_=" + std::to_string(serie) + " AND NUMERO_=" + std::to_string(numero) +
               " AND NUM_LIN=" + std::to_string(numLin));
  }

  testing_support::ScriptedDialogs dialogs_;  // any box not expected fails
};

}  // namespace documentos_compra_fixture

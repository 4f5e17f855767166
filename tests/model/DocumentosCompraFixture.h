#pragma once
#include <string>

#include "model/documents/AlbaranCompra.h"
#include "model/parties/Proveedor.h"
#include "platform/core/DateTime.h"
#include "tests/model/DocumentosFixture.h"

namespace documentos_compra_fixture {

using Contador = TSerie::Contador;
using company_db_fixture::Fila;

// Series 1 and 2 (SIGPEDIDOCOMPRA 3, SIGPRESUPUESTOCOMPRA 5,
// SIGALBARANCOMPRA 1), suppliers "P1" "Bebidas Norte" and "P2" "Aguas Sur",
// prospect "PP1" "Bodega Nueva" not yet a supplier, warehouse "01" and
// article "A1" of "P1" at a cost of 2.5, which moves no stock.
class DocumentosCompraFixture : public documentos_fixture::DocumentosFixture {
protected:
  void SetUp() override {
    CrearComunes({Contador::SIGPEDIDOCOMPRA, Contador::SIGPRESUPUESTOCOMPRA,
                  Contador::SIGALBARANCOMPRA, Contador::INIALBARANCOMPRA});
    Run("INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE, TIPOIVA, CEE) VALUES ('P1', 'Bebidas Norte', "
        "1, 'N')");
    Run("INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE, TIPOIVA, CEE) VALUES ('P2', 'Aguas Sur', 1, "
        "'N')");
    Run("INSERT INTO POSIBLEPROVEEDOR (POSIBLEPROVEEDOR_, NOMBRE) VALUES ('PP1', 'Bodega Nueva')");
    Run("INSERT INTO ARTICULO (ARTICULO_, FACTOR, AFECTA_STOCK, PRECIOCOSTE, PROVEEDOR_) VALUES "
        "('A1', 1, 'N', 2.5, 'P1')");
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

  Fila Cabecera(int tipo, int numero, int serie = 2) {
    return FilaCabecera("ENTRADAALMACEN", "NUMEROENTRADA_", tipo, serie, numero);
  }
  Fila LineaGuardada(const char* tabla, int tipo, int numero, int numLin, int serie = 2) {
    return FilaLinea(tabla, tipo, serie, numero, numLin);
  }
};

}  // namespace documentos_compra_fixture

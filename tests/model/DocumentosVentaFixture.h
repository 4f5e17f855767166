#pragma once
#include <string>

#include "model/documents/AlbaranVenta.h"
#include "model/parties/Cliente.h"
#include "tests/model/DocumentosFixture.h"

namespace documentos_venta_fixture {

using Contador = TSerie::Contador;
using company_db_fixture::Fila;

// Series 1 and 2 (series 2: SIGPEDIDOVENTA 3, SIGPRESUPUESTOVENTA 5,
// SIGALBARANVENTA 1), customers 1 "Bar Central" and 3 "Casa Pepe", prospect 4
// "Bodega Nueva" not yet a customer, warehouse "01" and article "A1", which
// moves no stock.
class DocumentosVentaFixture : public documentos_fixture::DocumentosFixture {
protected:
  void SetUp() override {
    CrearComunes({Contador::SIGPEDIDOVENTA, Contador::SIGPRESUPUESTOVENTA,
                  Contador::SIGALBARANVENTA, Contador::INIALBARANVENTA});
    Run("INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (1, 'Bar Central')");
    Run("INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (3, 'Casa Pepe')");
    Run("INSERT INTO POSIBLECLIENTE (POSIBLECLIENTE_, NOMBRE) VALUES (4, 'Bodega Nueva')");
    Run("INSERT INTO ARTICULO (ARTICULO_, FACTOR, AFECTA_STOCK) VALUES ('A1', 1, 'N')");
  }

  // The header of a document of series 2 for customer `cliente` from "01".
  static void Preparar(TAlbaranVenta& documento, int32_t cliente, int32_t numero = 0) {
    documento.GetSerie().SetSerie(2);
    documento.SetNumero(numero);
    documento.GetCliente().SetCliente(cliente);
    documento.GetAlmacen().SetCodigoAlmacen("01");
  }

  Fila Cabecera(int tipo, int serie, int numero) {
    return FilaCabecera("SALIDAALMACEN", "NUMEROSALIDA_", tipo, serie, numero);
  }
  Fila LineaGuardada(int tipo, int serie, int numero, int numLin) {
    return FilaLinea("LINEASALIDA", tipo, serie, numero, numLin);
  }
};

}  // namespace documentos_venta_fixture

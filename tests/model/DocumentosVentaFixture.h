#pragma once
#include <string>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/core/Serie.h"
#include "model/documents/AlbaranVenta.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Cliente.h"
#include "platform/ui/TituloAplicacion.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace documentos_venta_fixture {

using Contador = TSerie::Contador;
using company_db_fixture::Fila;

// Series 1 and 2 (series 2: SIGPEDIDOVENTA 3, SIGPRESUPUESTOVENTA 5,
// SIGALBARANVENTA 1), customers 1 "Bar Central" and 3 "Casa Pepe", prospect 4
// "Bodega Nueva" not yet a customer, warehouse "01" and article "A1", which
// moves no stock.
class DocumentosVentaFixture : public company_db_fixture::CompanyDbFixture {
protected:
  void SetUp() override {
    for (int codigo : {1, 2}) {
      TSerie serie;
      serie.SetSerie(codigo);
      serie.SetContador(Contador::SIGPEDIDOVENTA, 3);
      serie.SetContador(Contador::SIGPRESUPUESTOVENTA, 5);
      serie.SetContador(Contador::SIGALBARANVENTA, 1);
      serie.SetContador(Contador::INIALBARANVENTA, 1);
      ASSERT_EQ(serie.Insert(sql_), 1);
    }
    Run("INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (1, 'Bar Central')");
    Run("INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (3, 'Casa Pepe')");
    Run("INSERT INTO POSIBLECLIENTE (POSIBLECLIENTE_, NOMBRE) VALUES (4, 'Bodega Nueva')");
    Run("INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('01', 'Central')");
    Run("INSERT INTO ARTICULO (ARTICULO_, FACTOR, AFECTA_STOCK) VALUES ('A1', 1, 'N')");
    ui::SetTituloAplicacion("Tarvex Distribución");
  }

  // The header of a document of series 2 for customer `cliente` from "01".
  static void Preparar(TAlbaranVenta& documento, int32_t cliente, int32_t numero = 0) {
    documento.GetSerie().SetSerie(2);
    documento.SetNumero(numero);
    documento.GetCliente().SetCliente(cliente);
    documento.GetAlmacen().SetCodigoAlmacen("01");
  }
  static TLineaAlmacen& Linea(TAlbaranVenta& documento, double cantidad, double precio = 10) {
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
  Fila Cabecera(int tipo, int serie, int numero) {
    return Row("SELECT * FROM SALIDAALMACEN WHERE TIPO_=" + std::to_string(tipo) + " AND SERIE_=" +
               std::to_string(serie) + " AND NUMEROSALIDA_=" + std::to_string(numero));
  }
  Fila LineaGuardada(int tipo, int serie, int numero, int numLin) {
    return Row("SELECT * FROM LINEASALIDA WHERE TIPO_=" + std::to_string(tipo) +
               " AND SERIE_=" + std::to_string(serie) + " AND NUMERO_=" + std::to_string(numero) +
               " AND NUM_LIN=" + std::to_string(numLin));
  }

  testing_support::ScriptedDialogs dialogs_;  // any box not expected fails
};

}  // namespace documentos_venta_fixture

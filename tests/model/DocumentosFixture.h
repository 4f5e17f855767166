#pragma once
#include <cstdint>
#include <string>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/core/Serie.h"
#include "model/invoices/LineaAlmacen.h"
#include "platform/ui/TituloAplicacion.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace documentos_fixture {

using Contador = TSerie::Contador;
using company_db_fixture::Fila;

// What the sales and the purchase documents' fixtures share; each side adds
// its parties, its article and its tables' names.
class DocumentosFixture : public company_db_fixture::CompanyDbFixture {
protected:
  // The side's counters: its orders', its quotes' or proposals', its
  // notes' and where its notes start.
  struct Contadores {
    Contador pedido;
    Contador presupuesto;
    Contador albaran;
    Contador inicioAlbaran;
  };

  // Series 1 and 2, each at order 3, quote or proposal 5 and note 1 from 1;
  // warehouse "01"; the application's title.
  void CrearComunes(const Contadores& contadores) {
    for (int codigo : {1, 2}) {
      TSerie serie;
      serie.SetSerie(codigo);
      serie.SetContador(contadores.pedido, 3);
      serie.SetContador(contadores.presupuesto, 5);
      serie.SetContador(contadores.albaran, 1);
      serie.SetContador(contadores.inicioAlbaran, 1);
      ASSERT_EQ(serie.Insert(sql_), 1);
    }
    Run("INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('01', 'Central')");
    ui::SetTituloAplicacion("Tarvex Distribución");
  }

  // A line of article "A1" (factor 1) appended to the document.
  template <class Documento>
  static TLineaAlmacen& Linea(Documento& documento, double cantidad, double precio = 10) {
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
  // A header row by its key, its number under the side's column.
  Fila FilaCabecera(const char* tabla, const char* columnaNumero, int tipo, int serie, int numero) {
    return Row(std::string("SELECT * FROM ") + tabla + " WHERE TIPO_=" + std::to_string(tipo) +
               " AND SERIE_=" + std::to_string(serie) + " AND " + columnaNumero + "=" +
               std::to_string(numero));
  }
  Fila FilaLinea(const char* tabla, int tipo, int serie, int numero, int numLin) {
    return Row(std::string("SELECT * FROM ") + tabla + " WHERE TIPO_=" + std::to_string(tipo) +
               " AND SERIE_=" + std::to_string(serie) + " AND NUMERO_=" + std::to_string(numero) +
               " AND NUM_LIN=" + std::to_string(numLin));
  }

  testing_support::ScriptedDialogs dialogs_;  // any box not expected fails
};

}  // namespace documentos_fixture

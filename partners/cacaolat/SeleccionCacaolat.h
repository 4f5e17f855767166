#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "partners/cacaolat/ListaCodigos.h"
#include "partners/core/EstadoProceso.h"
#include "partners/core/RegistrosCargados.h"
#include "platform/core/DateTime.h"
#include "platform/core/Variant.h"

namespace db {
class Command;
class Query;
}  // namespace db

// The sales the Cacaolat export sends and the master data they refer to:
// the filter's values, the statements they make, and the five result sets
// read whole into loaded-records lists. The lists, not the queries, are what
// the views show and the export files are written from, so the rollback of
// a page change in the form loses nothing. No widget: the form hands in its
// run state and a sink for what the window does around a load.

namespace cacaolat {

// What the filter dialog hands the export form.
struct TFiltroCacaolat {
  std::string articuloIni;
  std::string articuloFin = "ZZZZZZZ";
  std::string proveedor;
  TListaCodigos familias;
  TListaCodigos subfamilias;
  // Kept and read back, but routes do not restrict the export.
  TListaCodigos rutas;
  TListaCodigos vendedores;
  // Integers in decimal once the dialog has run ("0", "999999").
  std::string clienteIni = "000000";
  std::string clienteFin = "999999";
  TDateTime fechaIni = 0;
  TDateTime fechaFin = 0;
};

// A statement's text and the values of its parameters, bound by name.
struct TSentencia {
  std::string sql;
  std::vector<std::pair<std::string, Variant>> parametros;

  void Bind(db::Command& command) const;
};

// FROM and WHERE of the selected sales lines: lines of sales delivery notes
// (kind 10) whose stock has been moved, narrowed by the filter. Every value
// is a parameter: the article range and the supplier as text, the customer
// range as integers, the dates as dates, one parameter per listed code.
TSentencia SQLFiltro(const TFiltroCacaolat& filtro);
// Every article passing the article conditions, sold or not.
TSentencia SQLArticulos(const TFiltroCacaolat& filtro);
TSentencia SQLRutas(const TSentencia& filtro);
TSentencia SQLVendedores(const TSentencia& filtro);
TSentencia SQLClientes(const TSentencia& filtro);
TSentencia SQLVentas(const TSentencia& filtro);

// The five lists; also the pages of `pcExport`, in this order.
enum class TListaCacaolat { Articulos = 0, Rutas, Vendedores, Clientes, Ventas };
constexpr size_t kListasCacaolat = 5;
// The row image of every loaded row.
constexpr int kImagenFila = 12;

// What the window does around a load; every hook does nothing by default.
class TDestinoCargaCacaolat {
public:
  virtual ~TDestinoCargaCacaolat() = default;
  // The busy cursor on, `lista`'s page shown, pending events processed.
  virtual void Comienza(TListaCacaolat lista) { (void)lista; }
  // The cursor restored; also after a database error.
  virtual void Termina(TListaCacaolat lista) { (void)lista; }
};

// The shown cells of a sales line: the delivery note 0001/0000123, date,
// customer, its name, article, description, quantity, price, discount per
// unit and base.
std::vector<std::string> CeldasVenta(std::string_view serie, std::string_view numero,
                                     TDateTime fecha, std::string_view cliente,
                                     std::string_view nombre, std::string_view articulo,
                                     std::string_view concepto, double cantidad, double precio,
                                     double importeDto, double base);

class TSeleccionCacaolat {
public:
  TSeleccionCacaolat();

  TRegistrosCargados& Lista(TListaCacaolat lista) { return listas_[Indice(lista)].registros; }
  const TRegistrosCargados& Lista(TListaCacaolat lista) const {
    return listas_[Indice(lista)].registros;
  }
  // A row's value of result column `columna` (any column of its query, not
  // only the shown ones), as text; NULL is empty, an unknown column too.
  std::string_view Campo(TListaCacaolat lista, size_t fila, std::string_view columna) const;
  // The same by the column's place, for a writer that looks each name up
  // once per file (-1, from IndiceCampo, for an unknown column: empty).
  int IndiceCampo(TListaCacaolat lista, std::string_view columna) const;
  std::string_view Campo(TListaCacaolat lista, size_t fila, int indice) const;
  // The result columns of the last load of `lista`, in the query's order.
  const std::vector<std::string>& Columnas(TListaCacaolat lista) const {
    return listas_[Indice(lista)].columnas;
  }

  // Builds the selection from the filter; the loaders use it.
  void Filtra(const TFiltroCacaolat& filtro);
  const TFiltroCacaolat& Filtro() const { return filtro_; }
  const TSentencia& SQLFiltro() const { return sqlFiltro_; }

  // Each loader runs its query on `query` and reads every row in one pass.
  // A database error goes up to the caller; the rows read before stay, the
  // run flag is cleared and the progress hidden on the way.
  void LoadArticulos(db::Query& query, TEstadoProceso& estado,
                     TDestinoCargaCacaolat* destino = nullptr);
  // Only its rows: no status, no run flag, no progress.
  void LoadRutas(db::Query& query);
  void LoadVendedores(db::Query& query, TEstadoProceso& estado,
                      TDestinoCargaCacaolat* destino = nullptr);
  void LoadClientes(db::Query& query, TEstadoProceso& estado,
                    TDestinoCargaCacaolat* destino = nullptr);
  void LoadVentas(db::Query& query, TEstadoProceso& estado,
                  TDestinoCargaCacaolat* destino = nullptr);

private:
  struct TListaLeida {
    TRegistrosCargados registros;
    std::vector<std::string> columnas;
    size_t visibles = 0;  // shown sub-items before the result's columns
  };
  // The cells a row shows, from the query's current row.
  using TCeldas = std::vector<std::string> (*)(db::Query& query);
  static size_t Indice(TListaCacaolat lista) { return static_cast<size_t>(lista); }
  void Carga(TListaCacaolat lista, const TSentencia& sentencia, db::Query& query,
             TEstadoProceso* estado, TDestinoCargaCacaolat* destino);

  std::array<TListaLeida, kListasCacaolat> listas_;
  TFiltroCacaolat filtro_;
  TSentencia sqlFiltro_;
};

}  // namespace cacaolat

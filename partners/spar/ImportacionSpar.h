#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "partners/core/RegistrosCargados.h"
#include "partners/spar/MaestrosSpar.h"

namespace db {
class Database;
class Query;
class Transaction;
}  // namespace db
class TArticulo;
class TEstadoProceso;
class TOferta;

// The steps of the Spar import run over the rows the load listed
// (partners/spar/MaestrosSpar): families and subfamilies, bar codes and
// articles. Plain C++: the form hands in its lists, its run state and its
// settings, and so do the tests and the benchmark. Every family, subfamily,
// bar code and article is written in a savepoint of the main transaction and
// committed on its own, so what a failure or a stop leaves behind is whole.
// The counters are the run state's, by the form's names (FamiliasImportadas,
// CodigosBarrasErrores, ArticulosImportados…).

// The row images the steps set besides those of the load.
namespace imagen_spar {
constexpr int Actualizado = 6;
constexpr int Creado = 9;
constexpr int Eliminado = 13;
}  // namespace imagen_spar

// What a step needs of the window around it.
struct TContextoSpar {
  db::Database& database;
  db::Transaction& transaction;  // the main transaction every statement runs in
  TEstadoProceso& estado;
  std::string titulo;                 // the form's caption, for the article step's box
  std::string tituloAplicacion;       // caption of the families step's error box
  std::string proveedor;              // "Pondavia\SparCodProvCuevas"
  bool ivaIncPreciosCompras = false;  // "General\IvaIncPreciosCompras"
  bool recIncPreciosCompras = false;  // "General\RecIncPreciosCompras"
  // Shows the list's tab as the step starts; null for none.
  std::function<void(TListaSpar lista)> alMostrarLista;
  // What the price step reads of the settings. The form fills them as the
  // step starts: nothing changes them while the run holds the window.
  bool usarPrecioEnTarifa = false;  // "Pondavia\SparUsarPrecioEnTarifa"
  int sparIva = 0;                  // "Pondavia\SparIva": the VAT type of a created article
  bool ivaIncPrecios = true;        // "General\IvaIncPrecios"
  bool recIncPrecios = false;       // "General\RecIncPrecios"
};

// The families and the article steps answer whether they came to their end
// (a stop counts as one): false when an error outside a row's own handling
// ended them, and rows after it were never written. The run then leaves the
// master files where they are, as after a stop, so they come again.

// Families and subfamilies from lvFamilias ("01" records).
bool ImportFamiliasSpar(TContextoSpar& contexto, TRegistrosCargados& filas);
// Bar codes from lvCodigosBarras ("02" records), creating the bare article a
// code names when it is missing.
void ImportCodigosBarrasSpar(TContextoSpar& contexto, TRegistrosCargados& filas);
// Articles from lvArticulos ("03" records). An error outside a record's own
// handling (a date or number that does not convert, the VAT table or the
// existence check failing) ends the step with its box; the run goes on.
bool ImportArticulosSpar(TContextoSpar& contexto, TRegistrosCargados& filas);

// Tariff prices from lvPrecios ("04" records) into TARIFARTLIN, creating the
// bare article and the tariff header a price names when they are missing.
// Up to three commits a row: the article, the header, the line.
void ImportPreciosSpar(TContextoSpar& contexto, TRegistrosCargados& filas);
// Offers from lvOfertas ("06" records): fixed-price discount offers "SP" + n
// for one article, cutting short the company's own single-article offer that
// overlaps them.
void ImportOfertasSpar(TContextoSpar& contexto, TRegistrosCargados& filas);

// The numbers of the stored offers of any kind that share an article, brand
// or subfamily with `oferta` and overlap its days, as the database returns
// them. Nothing is asked when the offer has no scope.
std::vector<std::string> GetOfertasConflictoSpar(db::Query& query, const TOferta& oferta);
// Whether `almacenada` is the Spar offer `nueva` sent again: the same days and
// times, a promotion code starting "SP" and exactly `nueva`'s first article.
// The price is not compared.
bool MatchOfertaSpar(const TOferta& nueva, const TOferta& almacenada);

// The VAT type whose percentage, rounded to hundredths, is `porcentaje`'s:
// the first of the table in key order; -1 when none.
int FindCodigoIvaSpar(db::Query& query, double porcentaje);

// Registers the article in the warehouse, in memory, unless a stock row of
// that code (compared exactly) is listed already; true when it added one.
bool AddAlmacenArticuloSpar(TArticulo& articulo, const std::string& almacen);

// Moves each file into the "importados" folder beside it while it is still
// the file the load read. One that changed since (it grew while it was
// loaded, or was written again) holds records never imported: it stays, and
// an incidence says so. A file that cannot be moved (gone, or no such folder)
// stays where it is, without a word. The next scan offers what stayed.
void MueveImportados(const std::vector<TFicheroLeido>& ficheros, TEstadoProceso& estado);

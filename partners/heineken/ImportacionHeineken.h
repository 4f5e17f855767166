#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "partners/core/RegistrosCargados.h"

namespace db {
class Database;
class Query;
class Transaction;
}  // namespace db
class TArticulo;
class TEstadoProceso;

// The two imports of the Heineken window, over the rows "Cargar" listed
// (partners/heineken/FicherosHeineken): customers into CLIENTE, articles into
// ARTICULO. Plain C++: the window hands in its lists, its run state and its
// settings, and so do the tests and the benchmark. Heineken keeps no
// incidence list, so every failure is a box (through the dialog service) and
// the row's icon; the counts are the run state's, by the window's names.

// What a run needs of the window around it.
struct TContextoHeineken {
  db::Database& database;
  db::Transaction& transaction;  // the main transaction; each row starts it itself
  TEstadoProceso& estado;
  std::string tituloAplicacion;  // caption of the article boxes
  // Scrolls the row into view before it is handled; null for none.
  std::function<void(size_t fila)> alMostrarFila;
  // Receives the closing counts line for the status panel; null for none.
  std::function<void(const std::string& resumen)> alResumir;
};

// The next free customer code of a run, from 1 to 999999. The first proposal
// walks the codes from 1; later ones start after the last code the run
// stored, since every lower code was taken when that one was handed out. A
// file of thousands of new customers would otherwise read the taken codes
// from the start for each one.
class TCodigosClienteHeineken {
public:
  static constexpr int32_t kPrimero = 1;
  static constexpr int32_t kUltimo = 999999;

  // A proposal only: the caller inserts with it inside
  // TNumeracion::ConReintentos. Raises TCliente's used-up-range error.
  int32_t Siguiente(db::Query& query) const;
  // The code was stored and committed.
  void Usado(int32_t codigo) { ultimo_ = codigo; }

private:
  int32_t ultimo_ = 0;
};

// The customer import: per row one transaction, committed after the row's
// write. "A" inserts a new customer, "M" and "B" update the stored one ("B"
// also withdraws it), " " writes nothing; rows marked done (icon 9) are
// skipped. Ends with the box of counts.
void ImportClientesHeineken(TContextoHeineken& contexto, TRegistrosCargados& filas);

// What the article import takes from the window besides its list.
struct TOpcionesArticulosHeineken {
  std::string almacen;  // edAlmacen
  int ivaVentas = 21;   // "Ventas\IVAAltaArticulo"
  int ivaCompras = 21;  // "Compras\IVAAltaArticulo"
  // Asks for the code of a new article whose Heineken code is taken
  // (TFPideCodigoArticulo): 1 Aceptar, the article then holds the typed
  // code; 2 Cancelar; 3 Abortar. Null answers 2.
  std::function<int(TArticulo& articulo)> pideCodigo;
};

// The article import: every row not marked done is saved and committed on
// its own, new articles inserted, the others updated. False when it did not
// start (no warehouse given).
bool ImportArticulosHeineken(TContextoHeineken& contexto, TRegistrosCargados& filas,
                             const TOpcionesArticulosHeineken& opciones);

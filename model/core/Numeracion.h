#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "model/core/ContadorSerie.h"

namespace db {
class Command;
class Database;
class Query;
class Statement;
}  // namespace db

class TObjetoGestion;
class TSerie;

// Where a kind of document takes its numbers: its counter in the series, the
// start number that bounds that counter from below (invoices and delivery
// notes), and the setter that moves it on. Transfer, inventory and
// manufacturing sheets have no setter: their counter is only a start.
struct TContadorDocumento {
  TContadorSerie siguiente;
  std::optional<TContadorSerie> inicio;
  int (TSerie::*mover)(db::Statement&, int32_t);
};

// The documents that number themselves from a series.
enum class TClaseDocumento { SalidaAlmacen, EntradaAlmacen, FacturaVenta, FacturaCompra };

// The numbers already used, ascending: a SELECT whose first column is the
// number, with a parameter for the lowest number wanted (none when
// `parametroInicio` is empty: the statement lists from its own lowest) and
// whatever parameters of its own `parametros` binds (series, type, range).
// Codes kept as text give their number through `numero` instead.
struct TNumerosUsados {
  std::string sql;
  std::string parametroInicio;
  std::function<void(db::Command&)> parametros = {};
  std::function<int64_t(db::Command&)> numero = {};
};

// Where a walk for a free number starts and stops, as each caller has always
// had it.
struct TTramoLibre {
  int64_t inicio = 1;
  int64_t techo = 0;    // the largest number that may be handed out
  std::string agotado;  // raised when every number up to the ceiling is taken
  // Configuration numbers and prefixed codes were always counted this way:
  // every used number at or below the candidate moves it on, so a repeated
  // one uses up one more number; the ceiling itself is still handed out while
  // no row holds it. Otherwise a number below the candidate, or repeated, is
  // stepped over.
  bool repetidosGastan = false;
  // Numbers taken outside the table (codes handed out and not yet stored):
  // passed over as the walk meets them, without using up a stored one.
  std::function<bool(int64_t)> ocupado = {};
};

// The one way numbers are handed out from a counter: document series, next
// free codes, ids.
//
// A document is numbered inside the caller's transaction:
//   1. BloquearSerie: the series' row is read WITH LOCK, which refreshes its
//      counters; a second transaction numbering in the same series now waits
//      for this one to end instead of taking the same number.
//   2. The start: the kind's counter, or its start number when that is larger.
//   3. PrimerNumeroLibre: the first number from the start that no document of
//      the series holds.
//   4. MoverContador: the counter is moved past it with the kind's setter, in
//      the same transaction; the caller commits or rolls back the whole.
// Proponer does the first three and leaves the counter alone, so an insert
// reads:
//   const int32_t numero = numeracion.Proponer(serie, contador, query, usados);
//   ... insert the document with that number ...
//   TNumeracion::MoverContador(serie, contador, sql, numero);
// Numerar does all four at once.
//
// Next free codes and ids have no counter row: their callers walk the used
// numbers with PrimerNumeroLibre and a TTramoLibre of their own, and insert
// through ConReintentos.
//
// A row another transaction holds is tried again, then reported in Spanish.
// That needs transactions that do not wait ("nowait", the program's default);
// a waiting transaction simply waits for the holder.
//
// A locked series is waited for inside the engine: a read of its row in a
// waiting transaction of its own returns the moment the holder commits or
// rolls back, and the lock is tried again at once. Sleeping between tries
// instead lost most of the time with four or eight workstations numbering in
// one series (the holder was long gone before the sleeper woke) and left the
// unlucky ones waiting for seconds (bench/numeracion_bench shows both).
class TNumeracion {
public:
  // Next free codes and ids, which have no row to wait for, pause between
  // tries: the pauses grow from `espera`, doubling up to `esperaMaxima`, each
  // drawn at random between half and all of its length, so workstations
  // that met on the same code come back at different moments instead of
  // meeting again. Either way the lock is reported after `intentos` tries or
  // about `esperaTotal` of waiting.
  struct Reintentos {
    int intentos = 100;                    // tries in all, at most
    std::chrono::milliseconds espera{25};  // the first pause
    std::chrono::milliseconds esperaMaxima{250};
    std::chrono::milliseconds esperaTotal{10000};  // the waits together
    // Null: the engine waits for a series, the thread sleeps otherwise. Tests
    // pass their own pause, which a locked series then takes as well, to stay
    // quick or to let the holder finish between two tries.
    std::function<void(std::chrono::milliseconds)> esperar;
  };
  // What a TNumeracion made with the default constructor uses.
  static Reintentos ReintentosPorDefecto();
  static void SetReintentosPorDefecto(Reintentos reintentos);

  TNumeracion();
  explicit TNumeracion(Reintentos reintentos);

  // The counter of a kind: goods-out and goods-in documents by their type
  // (8 quote or proposal, 9 order, 10 delivery note, 20 transfer,
  // 21 inventory, 22 manufacturing). Null for a type without one: such a
  // document starts from 1.
  static const TContadorDocumento* ContadorDocumento(TClaseDocumento clase, int tipo = 0);
  // The start of a kind in a series: its counter, or the larger of counter and
  // start number; 1 without a counter.
  static int32_t Inicio(const TSerie& serie, const TContadorDocumento* contador);

  // The used-number statements of the document tables.
  static TNumerosUsados UsadosSalida(int tipo, int32_t serie);
  static TNumerosUsados UsadosEntrada(int tipo, int32_t serie);
  static TNumerosUsados UsadosFacturaVenta(int32_t serie);
  static TNumerosUsados UsadosFacturaCompra(int32_t serie);

  // Locks the series' row in the query's transaction and refreshes the
  // counters the table has. The lock holds until the caller commits or rolls
  // back. Raises "¡La serie indicada no existe!" when there is no row, and
  // the lock message after the last try.
  void BloquearSerie(TSerie& serie, db::Query& query) const;

  // The first number of the stretch that the used numbers do not hold. Runs
  // the statement on the query or statement given; raises `tramo.agotado`
  // when every number up to the ceiling is taken.
  static int64_t PrimerNumeroLibre(db::Query& query, const TNumerosUsados& usados,
                                   const TTramoLibre& tramo);
  static int64_t PrimerNumeroLibre(db::Statement& sql, const TNumerosUsados& usados,
                                   const TTramoLibre& tramo);
  // The same for a series: from the start (at least 1) up to one below the
  // largest counter value.
  static int32_t PrimerNumeroLibre(db::Query& query, const TNumerosUsados& usados, int32_t inicio);

  // Steps 1 to 3; returns the document's number and leaves the counter where
  // it was. With a null counter the series is still locked and the walk
  // starts from 1.
  int32_t Proponer(TSerie& serie, const TContadorDocumento* contador, db::Query& query,
                   const TNumerosUsados& usados) const;
  // Step 4: the kind's counter goes to the number plus one, in the series'
  // row and in memory. Nothing for a kind without a setter, nor for a number
  // that would put the counter back (one given by hand below it).
  static void MoverContador(TSerie& serie, const TContadorDocumento* contador, db::Statement& sql,
                            int32_t numero);
  // The whole rule; returns the document's number.
  int32_t Numerar(TSerie& serie, const TContadorDocumento* contador, db::Query& query,
                  db::Statement& sql, const TNumerosUsados& usados) const;

  // For codes proposed without a counter row (next free codes, ids): runs the
  // step, which proposes a code and inserts with it, again when another
  // transaction holds the row or took the code first; after the last try
  // raises "No se ha podido obtener un código libre para <caption>.
  // Inténtelo de nuevo.". The step must leave nothing behind when it fails.
  void ConReintentos(const TObjetoGestion& objeto, const std::function<void()>& paso) const;
  void ConReintentos(const std::string& titulo, const std::function<void()>& paso) const;

private:
  // Sleeps before try `intento` + 1 and adds the pause to `esperado`; false
  // when no pause is left: the tries are used up or so is the total wait.
  bool Esperar(int intento, std::chrono::milliseconds& esperado) const;
  // The same for a locked series: waits in the engine until the holder of
  // its row ends, within what is left of the total; false when the tries are
  // used up or the row is still held at the end.
  bool EsperarSerie(int intento, std::chrono::milliseconds& esperado, db::Database& database,
                    int32_t serie) const;

  Reintentos reintentos_;
};

#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/db/DbError.h"

namespace db {
class Transaction;
}
class TEstadoProceso;

// One record of a run, inside a savepoint of the run's transaction.
//
// On success the savepoint is released and the success counter moves; on a
// failure (an exception, or a text the steps hand back because the partner's rules
// call that result a failure) the record is rolled back to the savepoint, the
// failure counter moves and the failure is reported naming the record. Either
// way the run goes on or stops as the caller's loop decides from the result:
// when to commit (per record, per kind, at the end) stays the form's.
//
//   TPasoRegistro paso(estado, tr);
//   paso.contadorOk = "ClientesImportados";
//   paso.contadorErrores = "ErroresClientes";
//   for (size_t i = 0; i < lista.Count(); ++i) {
//     if (paso.Procesa(lista[i].caption, [&] { return ImportaCliente(i); }) ==
//         TResultadoRegistro::Detenido)
//       break;
//   }
//
// A stop may come while the steps process pending events and roll the
// transaction back under the savepoint. Then the savepoint is gone with it:
// the record is neither released nor counted, and whatever the steps wrote
// afterwards went into a transaction of their own making, which is rolled
// back too, since it holds nothing but the rest of a stopped record.
enum class TResultadoRegistro {
  Guardado,  // the steps succeeded and the savepoint was released
  Fallido,   // rolled back to the savepoint and reported
  Detenido,  // the run flag was clear: nothing was done, or a stop undid it
};

// `texto` followed by `detalle` (TPasoRegistro::Detalle), when there is one.
using db::ConDetalle;

class TPasoRegistro {
public:
  // The steps of one record: nothing when they succeeded, else the failure's
  // text. An exception is a failure with the exception's message.
  using Pasos = std::function<std::optional<std::string>()>;
  // Reports a failed record: (the record's name, the failure's text).
  using Informe = std::function<void(const std::string& registro, const std::string& texto)>;

  TPasoRegistro(TEstadoProceso& estado, db::Transaction& transaction);

  std::string contadorOk;       // counter moved by a stored record; empty: none
  std::string contadorErrores;  // counter moved by a failed record; empty: none
  int imagenError = 4;          // image of the default failure incidence
  // Steps the progress and processes pending events after each record, as
  // most partner loops do; clear it where a loop does that elsewhere.
  bool entreRegistros = true;
  // Default: an incidence "<record>: <text>" with imagenError, then the
  // failure's detail. A form without an incidence list (Heineken) sets its
  // own (a box).
  Informe alFallar;

  TResultadoRegistro Procesa(const std::string& registro, const Pasos& pasos);

  // What the last failure's text leaves out, in Spanish: the database
  // error's detail (which field held a character the database cannot
  // store); empty when there is none. The partners' texts carry the
  // engine's English message, so a report adds this after its own text
  // (ConDetalle).
  const std::string& Detalle() const { return detalle_; }

private:
  void Informa(const std::string& registro, const std::string& texto);

  TEstadoProceso& estado_;
  db::Transaction& transaction_;
  std::string detalle_;
};

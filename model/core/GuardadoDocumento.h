#pragma once
#include <array>
#include <cstdint>
#include <utility>

#include "model/core/Serie.h"
#include "platform/db/Transaction.h"

class TDocumento;

// One save of a document, as every document save answers: a savepoint taken
// on entry, kept when the save gives a result above 0; on 0 or an exception
// everything since the savepoint is undone and the document's number and
// its series' counters go back to what they were on entry, so the caller may
// correct the document and save it again. Save and the documents' own
// Insert and Update share it, since the partner imports call Insert
// directly; the savepoints nest, so an order's save may hold the note's.
class TGuardadoDocumento {
public:
  TGuardadoDocumento(TDocumento& documento, db::Transaction& transaction);
  // Left without Terminar (an exception): undone and put back.
  ~TGuardadoDocumento();
  TGuardadoDocumento(const TGuardadoDocumento&) = delete;
  TGuardadoDocumento& operator=(const TGuardadoDocumento&) = delete;

  // Keeps the work when the result is above 0, else undoes it and puts the
  // number and counters back; the result, unchanged.
  int Terminar(int resultado);
  // Undoes the work and puts the number and counters back.
  void Deshacer();

  // Runs the save under one; an exception undoes and goes on to the caller.
  template <class F>
  static int Ejecutar(TDocumento& documento, db::Transaction& transaction, F&& guardar) {
    TGuardadoDocumento guardado(documento, transaction);
    return guardado.Terminar(std::forward<F>(guardar)());
  }

private:
  TDocumento& documento_;
  db::PuntoGuardado punto_;
  int32_t numero_ = 0;
  std::array<int32_t, TSerie::kNumContadores> contadores_{};
  bool terminado_ = false;
};

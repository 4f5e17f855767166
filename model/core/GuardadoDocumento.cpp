/*
 * Records the document's number and every series counter when constructed. Terminar keeps the
 * savepoint for a result above 0. Otherwise Deshacer, also reached from a destructor run without
 * Terminar, restores number and counters and rolls back.
 */
#include "model/core/GuardadoDocumento.h"

#include "model/core/Documento.h"

TGuardadoDocumento::TGuardadoDocumento(TDocumento& documento, db::Transaction& transaction)
    : documento_(documento), punto_(transaction), numero_(documento.GetNumero()) {
  for (size_t i = 0; i < contadores_.size(); ++i)
    contadores_[i] = documento_.GetSerie().GetContador(static_cast<TSerie::Contador>(i));
}

TGuardadoDocumento::~TGuardadoDocumento() {
  if (terminado_) return;
  // Nothing may leave a destructor: a rollback that fails too leaves the
  // caller's transaction to its own rollback.
  try {
    Deshacer();
  } catch (...) {
  }
}

void TGuardadoDocumento::Deshacer() {
  // Set first so that, if the rollback throws, the destructor does not roll back a second time.
  terminado_ = true;
  documento_.SetNumero(numero_);
  for (size_t i = 0; i < contadores_.size(); ++i)
    documento_.GetSerie().SetContador(static_cast<TSerie::Contador>(i), contadores_[i]);
  punto_.Rollback();
}

int TGuardadoDocumento::Terminar(int resultado) {
  if (resultado > 0) {
    terminado_ = true;
    punto_.Release();
  } else {
    Deshacer();
  }
  return resultado;
}

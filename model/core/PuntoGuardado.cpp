#include "model/core/PuntoGuardado.h"

#include <atomic>

#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace {

// Savepoint names are constants of the code plus a counter: nothing from
// outside ever reaches this SQL text. Nested savepoints need distinct names.
std::string NuevoNombre() {
  static std::atomic<unsigned> contador{0};
  return "TVX_PUNTO_" + std::to_string(++contador);
}

}  // namespace

TPuntoGuardado::TPuntoGuardado(db::Database& database, db::Transaction& transaction)
    : database_(database), transaction_(transaction), nombre_(NuevoNombre()) {
  transaction_.EnsureStarted();
  Ejecutar("SAVEPOINT " + nombre_);
  activo_ = true;
}

TPuntoGuardado::~TPuntoGuardado() {
  if (!activo_) return;
  try {
    Rollback();
  } catch (...) {
    // The transaction is gone already (lost connection): nothing to undo.
  }
}

void TPuntoGuardado::Rollback() {
  if (!activo_) return;
  activo_ = false;
  if (!transaction_.InTransaction()) return;
  Ejecutar("ROLLBACK TO SAVEPOINT " + nombre_);
  Ejecutar("RELEASE SAVEPOINT " + nombre_);
}

void TPuntoGuardado::Release() {
  if (!activo_) return;
  activo_ = false;
  if (!transaction_.InTransaction()) return;
  Ejecutar("RELEASE SAVEPOINT " + nombre_);
}

void TPuntoGuardado::Ejecutar(const std::string& texto) {
  db::Statement st(database_, transaction_);
  st.SetSQL(texto);
  st.ExecQuery();
}

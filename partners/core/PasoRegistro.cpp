#include "partners/core/PasoRegistro.h"

#include <cstdint>
#include <exception>

#include "partners/core/EstadoProceso.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace {

// The server's number of the transaction: a stop that rolled back and a step
// that started a new one leave InTransaction() true, and only the number
// tells the savepoint's transaction from the new one.
constexpr const char* kTransaccionActual = "SELECT CURRENT_TRANSACTION AS ID FROM RDB$DATABASE";

int64_t TransaccionActual(db::Transaction& transaction) {
  db::Query query(transaction.GetDatabase(), transaction);
  query.SetSQL(kTransaccionActual);
  query.Open();
  const int64_t id = query.FieldByName("ID").AsInt64();
  query.Close();
  return id;
}

}  // namespace

TPasoRegistro::TPasoRegistro(TEstadoProceso& estado, db::Transaction& transaction)
    : estado_(estado), transaction_(transaction) {}

TResultadoRegistro TPasoRegistro::Procesa(const std::string& registro, const Pasos& pasos) {
  if (!estado_.EnProceso()) return TResultadoRegistro::Detenido;

  std::optional<std::string> fallo;
  bool perdido = false;  // the savepoint's transaction ended under the steps
  {
    db::PuntoGuardado punto(transaction_);
    const int64_t transaccion = TransaccionActual(transaction_);
    try {
      fallo = pasos();
    } catch (const std::exception& e) {
      fallo = std::string(e.what());
    }

    if (!transaction_.InTransaction()) {
      // A stop rolled back (or the steps committed): the savepoint is gone.
      perdido = true;
      punto.Abandona();
    } else if (TransaccionActual(transaction_) != transaccion) {
      // The savepoint's transaction ended and the steps started another.
      perdido = true;
      punto.Abandona();
      // Stopped: what the steps wrote after the stop's rollback is the rest
      // of this record, alone in the transaction they started; undo it. Not
      // stopped, the steps committed themselves (an order whose counter is moved
      // on and committed first) and the new transaction is theirs.
      if (!estado_.EnProceso()) transaction_.Rollback();
    } else if (fallo) {
      punto.Rollback();
    } else {
      punto.Release();
    }
  }

  TResultadoRegistro resultado;
  if (perdido && !estado_.EnProceso()) {
    resultado = TResultadoRegistro::Detenido;
  } else if (fallo) {
    if (!contadorErrores.empty()) estado_.Suma(contadorErrores);
    Informa(registro, *fallo);
    resultado = TResultadoRegistro::Fallido;
  } else {
    if (!contadorOk.empty()) estado_.Suma(contadorOk);
    resultado = TResultadoRegistro::Guardado;
  }
  if (entreRegistros) estado_.EntreRegistros();
  return resultado;
}

void TPasoRegistro::Informa(const std::string& registro, const std::string& texto) {
  if (alFallar) {
    alFallar(registro, texto);
    return;
  }
  if (estado_.Incidencias() != nullptr) estado_.AddIncidencia(registro + ": " + texto, imagenError);
}

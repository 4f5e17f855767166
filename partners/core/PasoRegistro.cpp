#include "partners/core/PasoRegistro.h"

#include <cstdint>
#include <exception>

#include "partners/core/EstadoProceso.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

TPasoRegistro::TPasoRegistro(TEstadoProceso& estado, db::Transaction& transaction)
    : estado_(estado), transaction_(transaction) {}

TResultadoRegistro TPasoRegistro::Procesa(const std::string& registro, const Pasos& pasos) {
  if (!estado_.EnProceso()) return TResultadoRegistro::Detenido;

  std::optional<std::string> fallo;
  detalle_.clear();
  // A note left by an earlier statement is not this record's.
  transaction_.TomaDetalle();
  bool perdido = false;  // the savepoint's transaction ended under the steps
  {
    db::PuntoGuardado punto(transaction_);
    // A stop that rolled back and a step that started a new transaction
    // leave InTransaction() true; only the transaction object's count of
    // starts and ends tells the savepoint's transaction from the new one,
    // and it costs no round trip per record as the server's number did.
    const uint64_t transaccion = transaction_.Generation();
    try {
      fallo = pasos();
    } catch (const db::DbError& e) {
      fallo = std::string(e.what());
      detalle_ = e.Detalle();
    } catch (const std::exception& e) {
      fallo = std::string(e.what());
    }
    // A business object that showed the error in its own box and answered
    // 0 (a document's save) kept it from us; the transaction still has its
    // note.
    std::string registrado = transaction_.TomaDetalle();
    if (fallo && detalle_.empty()) detalle_ = std::move(registrado);

    if (!transaction_.InTransaction()) {
      // A stop rolled back (or the steps committed): the savepoint is gone.
      perdido = true;
      punto.Abandona();
    } else if (transaction_.Generation() != transaccion) {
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
  if (estado_.Incidencias() != nullptr)
    estado_.AddIncidencia(ConDetalle(registro + ": " + texto, detalle_), imagenError);
}

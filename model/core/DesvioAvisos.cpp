#include "model/core/DesvioAvisos.h"

#include <utility>

namespace {

// Empty: the box of the dialog service. Everything runs on the user-interface
// thread, so one process-wide route is enough.
TDestinoAviso& Destino() {
  static TDestinoAviso destino;
  return destino;
}

}  // namespace

void MostrarAviso(const ui::MessageRequest& aviso) {
  if (Destino()) {
    Destino()(aviso);
    return;
  }
  ui::Dialogs().MessageBox(aviso);
}

TDesvioAvisos::TDesvioAvisos(TDestinoAviso destino)
    : anterior_(std::exchange(Destino(), std::move(destino))) {}

TDesvioAvisos::~TDesvioAvisos() { Destino() = std::move(anterior_); }

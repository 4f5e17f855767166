#pragma once
#include <functional>

#include "platform/ui/DialogService.h"

// The business objects' own boxes (a failed generic lookup of TObjetoGestion,
// a series that could not be saved) go through here. Outside a partner run
// they are the usual box of the dialog service. A partner run that keeps such a
// text in its incidence list routes them there for as long as
// the run lasts, with a TDesvioAvisos on its stack: a box in the middle of an
// import of a thousand records would stop the run at every failed record.
using TDestinoAviso = std::function<void(const ui::MessageRequest& aviso)>;

// Shows a business object's box, or hands it to the route a run installed.
void MostrarAviso(const ui::MessageRequest& aviso);

// Routes the boxes to `destino` while it lives; the route before it comes
// back on leaving the scope, so nested runs restore each other.
class TDesvioAvisos {
public:
  explicit TDesvioAvisos(TDestinoAviso destino);
  ~TDesvioAvisos();
  TDesvioAvisos(const TDesvioAvisos&) = delete;
  TDesvioAvisos& operator=(const TDesvioAvisos&) = delete;

private:
  TDestinoAviso anterior_;
};

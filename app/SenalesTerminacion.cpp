#include "app/SenalesTerminacion.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include "app/AppRuntime.h"
#include "partners/core/EstadoProceso.h"
#include "partners/forms/FormularioSocio.h"
#include "platform/db/Transaction.h"
#include "ui/ConexionFormularios.h"

namespace {

sigset_t Senales() {
  sigset_t senales;
  sigemptyset(&senales);
  sigaddset(&senales, SIGINT);
  sigaddset(&senales, SIGTERM);
  sigaddset(&senales, SIGHUP);
  return senales;
}

}  // namespace

void TSenalesTerminacion::Bloquea() {
  const sigset_t senales = Senales();
  pthread_sigmask(SIG_BLOCK, &senales, nullptr);
}

TSenalesTerminacion::TSenalesTerminacion(std::function<void(int senal)> alRecibir)
    : alRecibir_(std::move(alRecibir)) {
  const sigset_t senales = Senales();
  fd_ = signalfd(-1, &senales, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd_ < 0) return;  // the signals then stay pending, and the program runs on
  aviso_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
  QObject::connect(aviso_.get(), &QSocketNotifier::activated, aviso_.get(), [this] { Lee(); });
}

TSenalesTerminacion::~TSenalesTerminacion() {
  aviso_.reset();
  if (fd_ >= 0) close(fd_);
}

void TSenalesTerminacion::Lee() {
  signalfd_siginfo info;
  while (read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
    if (alRecibir_) alRecibir_(static_cast<int>(info.ssi_signo));
}

void TSenalesTerminacion::TerminaPrograma() {
  // A partner run under way stops first, as its "Detener" answered Yes does:
  // its loop ends at the next record and the main transaction, which every
  // form's stop rolls back, is rolled back. The run still has to unwind (its
  // form will not close while its handler is on the stack), so the ending
  // below is tried again until it has.
  const bool enMarcha = TEstadoProceso::DetenerEjecuciones([] {
    db::Transaction* tr = ConexionFormularios().IBTransaction;
    if (tr != nullptr && tr->InTransaction()) tr->Rollback();
  });
  // Terminating first: the start-up's later dialogs then end at once, and
  // every box from now on answers as its close button would. Each open
  // dialog goes, innermost first. A partner window closes as its "Cerrar"
  // does, keeping what it keeps on closing (Begano's folder, the FTP
  // accounts); while a run is still unwinding it refuses, and it is closed
  // once the run has ended. Any other dialog is hidden, which ends its own
  // event loop without running its close handlers: those may ask again (the
  // login validates what was typed and shows its box once more). Its caller
  // sees no OK and gives up, as on Cancel.
  Application().Interrupt();
  while (QWidget* modal = QApplication::activeModalWidget()) {
    auto* socio = dynamic_cast<TFormularioSocio*>(modal) ? qobject_cast<QDialog*>(modal) : nullptr;
    if (socio != nullptr) {
      if (enMarcha) break;
      socio->reject();
      if (QApplication::activeModalWidget() != modal) continue;
    }
    // Not closed (a setting its close refuses): it goes all the same.
    modal->hide();
    if (QApplication::activeModalWidget() == modal) break;
  }
  if (enMarcha) EsperaFinEjecuciones();
}

void TSenalesTerminacion::EsperaFinEjecuciones() {
  QTimer::singleShot(50, QCoreApplication::instance(), [] {
    if (TEstadoProceso::HayEjecucionesEnMarcha()) {
      EsperaFinEjecuciones();
      return;
    }
    // Unwound: the quit asked for during the run may have been refused by a
    // form that was still running; now nothing refuses it.
    TerminaPrograma();
  });
}

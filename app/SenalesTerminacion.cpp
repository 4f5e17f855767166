#include "app/SenalesTerminacion.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include "app/AppRuntime.h"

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
  // Terminating first: the start-up's later dialogs then end at once. Each
  // open dialog is hidden, innermost first, which ends its own event loop
  // without running its close handlers: those may ask again (the login
  // validates what was typed and shows its box once more). Its caller sees
  // no OK and gives up, as on Cancel.
  Application().Terminate();
  while (QWidget* modal = QApplication::activeModalWidget()) {
    modal->hide();
    if (QApplication::activeModalWidget() == modal) break;
  }
}

#pragma once
#include <functional>
#include <memory>

class QSocketNotifier;

// Ctrl+C (SIGINT), SIGTERM and a closed terminal (SIGHUP) end the program
// the way its close button does, through the event loop: forms closed in
// order, the databases closed, the single-instance guard released, exit
// status 0.
//
// The embedded engine installs handlers of its own for SIGINT and SIGTERM on
// its first attachment, over any handler already there, and they shut its
// attachments down under the program's feet. So the signals are blocked in
// every thread instead (Bloquea, before the first thread starts) and read
// from a signalfd watched by the event loop: a blocked signal never reaches
// any handler, the engine's included.
//
// A child started with QProcess inherits the blocked mask; a runner of
// programs that sends them signals unblocks these three in the child.
class TSenalesTerminacion {
public:
  // Blocks the three signals in the calling thread; threads started later
  // inherit the mask. Call it first thing in main.
  static void Bloquea();

  // Watches the blocked signals once the Qt application exists; alRecibir
  // runs on the event loop with the signal's number.
  explicit TSenalesTerminacion(std::function<void(int senal)> alRecibir);
  ~TSenalesTerminacion();
  TSenalesTerminacion(const TSenalesTerminacion&) = delete;
  TSenalesTerminacion& operator=(const TSenalesTerminacion&) = delete;

  // What the program does on one: a partner run under way stops as its
  // "Detener" answered Yes does; the application is asked to terminate (the
  // start-up's later dialogs end at once, boxes answer as closed) and every
  // open modal window goes, innermost first, so that its caller goes on
  // without an OK: a partner window as its "Cerrar" does, keeping its
  // settings, the others hidden. After a run, the same again once it has
  // unwound.
  static void TerminaPrograma();

private:
  static void EsperaFinEjecuciones();
  void Lee();

  int fd_ = -1;
  std::unique_ptr<QSocketNotifier> aviso_;
  std::function<void(int)> alRecibir_;
};

#pragma once
#include <exception>
#include <string>

#include "platform/core/Exception.h"
#include "platform/ui/DialogService.h"
#include "ui/CursorEspera.h"

// The program's title: caption of the main form and of its message boxes,
// and the name of the single-instance guard.
inline constexpr const char* kTituloAplicacion = "Módulo Distribución - Tarvex ERP";

// The silent abort: a step that already told the user why it stops raises it
// to leave the start-up; the entry point's exception display shows its text.
class EAbort : public Exception {
public:
  EAbort() : Exception("Operation aborted") {}
};

// What the program uses of the application object: title, the integer Tag,
// the terminate request, message processing, the exception display and the
// modal runs.
//
// Tag carries one convention: 666 means the start-up gave up and asked the
// application to terminate. Once terminating, every modal dialog ends at once
// with Cancel (2) and the event loop is not entered: a quit request made
// before the loop starts would stop nothing in Qt.
class TApplication {
public:
  const std::string& Title() const { return title_; }
  // Also names the Qt application, whose boxes take it as their caption.
  void SetTitle(const std::string& title);

  int Tag = 0;

  void Terminate();
  bool Terminated() const { return terminated_; }
  // A termination signal: terminates, and from then on every box and prompt
  // is answered at once as its close button would, so that nothing waits
  // for a user who asked the program to end.
  void Interrupt();
  bool Interrupted() const { return interrupted_; }

  // Handles pending events (paints the splash, lets its close button act).
  void ProcessMessages();

  // The exception display: the message in a stop box captioned with the title.
  void ShowException(const std::exception& error);
  // For a thrown object that is no exception: an empty message.
  void ShowException();

  // Runs a form modally through the dialog service, or ends it at once with
  // Cancel while the application is terminating.
  ui::ModalResult RunModal(ui::ModalForm& form);

  // The event loop, unless terminating; returns the loop's exit code (0
  // without an application object).
  int Run();

  // Back to the state of a new process (title, Tag 0, not terminating).
  void Reset();

private:
  std::string title_ = kTituloAplicacion;
  bool terminated_ = false;
  bool interrupted_ = false;
};

// The process-wide application object.
TApplication& Application();

// The dialog service the program installs over the real one: it hands every
// call on, but answers a modal form with Cancel while the application is
// terminating, so forms run through the service (the base forms) obey it too.
// Every window it shows while the splash is up goes above the splash
// (TDialogoSobreSplash).
class TTerminatingDialogs : public ui::DialogService {
public:
  explicit TTerminatingDialogs(ui::DialogService& inner) : inner_(inner) {}
  ui::ModalResult MessageBox(const ui::MessageRequest& request) override;
  bool InputBox(const ui::InputRequest& request, std::string& value) override;
  bool PickFile(const ui::FileRequest& request, std::string& path) override;
  bool PickFolder(const std::string& caption, const std::string& start, std::string& path) override;
  ui::ModalResult RunModal(ui::ModalForm& form) override;
  int CustomMessageBox(const std::string& text, const std::string& caption, unsigned flags,
                       int seconds, bool beep) override;
  void MessageBeep(unsigned type) override;
  bool OpenFolder(const std::string& path) override { return inner_.OpenFolder(path); }

private:
  ui::DialogService& inner_;
};

// The hourglass for the life of the object: the program's one busy cursor,
// which no box is ever shown under.
using TCursorEspera = ui::CursorEspera;

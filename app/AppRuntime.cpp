/*
 * Implements the process-wide application object and a dialog service wrapper that obeys its
 * terminate and interrupt flags. Application() hands out one TApplication, and its methods reach
 * the Qt core application only when one exists, so they can be called before it is built or after
 * it is gone. Terminate sets a flag that RunModal and Run check before doing anything. Interrupt
 * adds a second flag that makes TTerminatingDialogs answer boxes and prompts at once instead of
 * showing them. While a dialog is shown through the wrapper, a TDialogoSobreSplash keeps it above
 * the splash.
 */
#include "app/AppRuntime.h"

#include <QCoreApplication>
#include <QWidget>

#include "app/DialogoSobreSplash.h"
#include "platform/ui/TituloAplicacion.h"

// A function-local static: built on the first call, the same object for every later caller, and
// destroyed at program exit.
TApplication& Application() {
  static TApplication application;
  return application;
}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
  ui::SetTituloAplicacion(title);
  // Guarded because the title can be set before the QCoreApplication exists; then only the stored
  // title and the ui title change.
  if (QCoreApplication::instance())
    QCoreApplication::setApplicationName(QString::fromStdString(title));
}

void TApplication::Terminate() {
  // The flag is set first so that a later Run returns 0 without entering the loop, where the quit
  // request alone would not stop it.
  terminated_ = true;
  if (QCoreApplication::instance()) QCoreApplication::quit();
}

void TApplication::Interrupt() {
  // Because it goes through Terminate, Interrupted implies Terminated, but not the other way
  // round.
  interrupted_ = true;
  Terminate();
}

void TApplication::ProcessMessages() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void TApplication::ShowException(const std::exception& error) {
  ui::ShowMessage(title_, error.what(), ui::MsgIcon::Stop, ui::mbOK);
}

void TApplication::ShowException() { ui::ShowMessage(title_, "", ui::MsgIcon::Stop, ui::mbOK); }

ui::ModalResult TApplication::RunModal(ui::ModalForm& form) {
  // Returns before the dialog service is reached, so the form is never shown.
  if (terminated_) return ui::ModalResult::Cancel;
  return ui::Dialogs().RunModal(form);
}

int TApplication::Run() {
  // Both cases give 0 and skip the loop, so the caller cannot tell them apart.
  if (terminated_ || !QCoreApplication::instance()) return 0;
  return QCoreApplication::exec();
}

void TApplication::Reset() {
  // The Qt application name set by SetTitle is not put back here; only the stored and ui titles
  // are.
  title_ = kTituloAplicacion;
  ui::SetTituloAplicacion(title_);
  Tag = 0;
  terminated_ = false;
  interrupted_ = false;
}

// ---------------------------------------------------------------------------

namespace {

// What closing a box with its close button answers: Cancel where it has
// one, else No, else its only button.
ui::ModalResult RespuestaDeCierre(unsigned botones) {
  // Cancel is checked first, so Yes, No, Cancel answers Cancel; Yes, No answers No; Abort, Retry,
  // Ignore answers Abort; a lone OK falls through to OK.
  if ((botones & ui::mbCancel) != 0) return ui::ModalResult::Cancel;
  if ((botones & ui::mbNo) != 0) return ui::ModalResult::No;
  if ((botones & ui::mbAbort) != 0) return ui::ModalResult::Abort;
  return ui::ModalResult::OK;
}

// The same for the program's own box, by its Windows-style button set.
int RespuestaDeCierreCustom(unsigned flags) {
  // Only the low four bits pick the button set, so extra flag bits do not change the answer (0x24
  // masks to 4 and gives 7); an unknown set gives 1.
  switch (flags & 0x0Fu) {
    case 1:  // OK, Cancel
    case 3:  // Yes, No, Cancel
    case 5:  // Retry, Cancel
      return 2;
    case 2:  // Abort, Retry, Ignore
      return 3;
    case 4:  // Yes, No
      return 7;
    default:
      return 1;
  }
}

}  // namespace

ui::ModalResult TTerminatingDialogs::MessageBox(const ui::MessageRequest& request) {
  if (Application().Interrupted()) return RespuestaDeCierre(request.buttons);
  // Declared only for its constructor and destructor: the splash yields the foreground for the
  // length of the inner call and takes it back when the call returns or throws.
  TDialogoSobreSplash sobreSplash;
  return inner_.MessageBox(request);
}

bool TTerminatingDialogs::InputBox(const ui::InputRequest& request, std::string& value) {
  // When interrupted, the prompt reports a cancel and leaves value untouched.
  if (Application().Interrupted()) return false;
  TDialogoSobreSplash sobreSplash;
  return inner_.InputBox(request, value);
}

bool TTerminatingDialogs::PickFile(const ui::FileRequest& request, std::string& path) {
  if (Application().Interrupted()) return false;
  TDialogoSobreSplash sobreSplash;
  return inner_.PickFile(request, path);
}

bool TTerminatingDialogs::PickFolder(const std::string& caption, const std::string& start,
                                     std::string& path) {
  if (Application().Interrupted()) return false;
  TDialogoSobreSplash sobreSplash;
  return inner_.PickFolder(caption, start, path);
}

ui::ModalResult TTerminatingDialogs::RunModal(ui::ModalForm& form) {
  // Unlike the boxes, this checks Terminated, so forms are cancelled after a plain Terminate too,
  // such as the one from the splash's close button.
  if (Application().Terminated()) return ui::ModalResult::Cancel;
  // dynamic_cast gives null when the form is not a QWidget; the guard then only lowers the splash
  // without making the form transient.
  TDialogoSobreSplash sobreSplash(dynamic_cast<QWidget*>(&form));
  return inner_.RunModal(form);
}

int TTerminatingDialogs::CustomMessageBox(const std::string& text, const std::string& caption,
                                          unsigned flags, int seconds, bool beep) {
  if (Application().Interrupted()) return RespuestaDeCierreCustom(flags);
  TDialogoSobreSplash sobreSplash;
  return inner_.CustomMessageBox(text, caption, flags, seconds, beep);
}

// Passed on even when interrupted, since it shows no window to wait on.
void TTerminatingDialogs::MessageBeep(unsigned type) { inner_.MessageBeep(type); }

#include "app/AppRuntime.h"

#include <QCoreApplication>
#include <QWidget>

#include "app/DialogoSobreSplash.h"
#include "platform/ui/TituloAplicacion.h"

TApplication& Application() {
  static TApplication application;
  return application;
}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
  ui::SetTituloAplicacion(title);
  if (QCoreApplication::instance())
    QCoreApplication::setApplicationName(QString::fromStdString(title));
}

void TApplication::Terminate() {
  terminated_ = true;
  if (QCoreApplication::instance()) QCoreApplication::quit();
}

void TApplication::ProcessMessages() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void TApplication::ShowException(const std::exception& error) {
  ui::ShowMessage(title_, error.what(), ui::MsgIcon::Stop, ui::mbOK);
}

void TApplication::ShowException() { ui::ShowMessage(title_, "", ui::MsgIcon::Stop, ui::mbOK); }

ui::ModalResult TApplication::RunModal(ui::ModalForm& form) {
  if (terminated_) return ui::ModalResult::Cancel;
  return ui::Dialogs().RunModal(form);
}

int TApplication::Run() {
  if (terminated_ || !QCoreApplication::instance()) return 0;
  return QCoreApplication::exec();
}

void TApplication::Reset() {
  title_ = kTituloAplicacion;
  ui::SetTituloAplicacion(title_);
  Tag = 0;
  terminated_ = false;
}

// ---------------------------------------------------------------------------

ui::ModalResult TTerminatingDialogs::MessageBox(const ui::MessageRequest& request) {
  TDialogoSobreSplash sobreSplash;
  return inner_.MessageBox(request);
}

bool TTerminatingDialogs::InputBox(const ui::InputRequest& request, std::string& value) {
  TDialogoSobreSplash sobreSplash;
  return inner_.InputBox(request, value);
}

bool TTerminatingDialogs::PickFile(const ui::FileRequest& request, std::string& path) {
  TDialogoSobreSplash sobreSplash;
  return inner_.PickFile(request, path);
}

bool TTerminatingDialogs::PickFolder(const std::string& caption, const std::string& start,
                                     std::string& path) {
  TDialogoSobreSplash sobreSplash;
  return inner_.PickFolder(caption, start, path);
}

ui::ModalResult TTerminatingDialogs::RunModal(ui::ModalForm& form) {
  if (Application().Terminated()) return ui::ModalResult::Cancel;
  TDialogoSobreSplash sobreSplash(dynamic_cast<QWidget*>(&form));
  return inner_.RunModal(form);
}

int TTerminatingDialogs::CustomMessageBox(const std::string& text, const std::string& caption,
                                          unsigned flags, int seconds, bool beep) {
  TDialogoSobreSplash sobreSplash;
  return inner_.CustomMessageBox(text, caption, flags, seconds, beep);
}

void TTerminatingDialogs::MessageBeep(unsigned type) { inner_.MessageBeep(type); }

/*
 * Implements the dialog service with real Qt dialogs, each parented to the window that is active
 * when it opens. MessageBox builds its buttons from a fixed table that gives each mask bit its
 * Spanish text, a Qt role and the result it answers, then maps the clicked button back through the
 * same table. The file and folder pickers return false on cancel and leave the out parameter
 * untouched; the save picker adds the chosen filter's extension to a bare name. CustomMessageBox
 * prefers the runner handed in by the entry point and otherwise falls back on the shared flag
 * translation.
 */
#include "platform/ui/qt/QtDialogService.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

namespace ui {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Stop maps to Qt's Critical icon, and any value not listed gets no icon.
QMessageBox::Icon ToQt(MsgIcon icon) {
  switch (icon) {
    case MsgIcon::Information:
      return QMessageBox::Information;
    case MsgIcon::Warning:
      return QMessageBox::Warning;
    case MsgIcon::Question:
      return QMessageBox::Question;
    case MsgIcon::Stop:
      return QMessageBox::Critical;
    case MsgIcon::None:
      return QMessageBox::NoIcon;
  }
  return QMessageBox::NoIcon;
}

// One row per button bit: its text with the & mnemonic, the role Qt places it by, and the result
// returned when it is clicked. The table's order is the order in which buttons are added, and it
// decides the escape button in MessageBox.
struct ButtonText {
  MsgButton button;
  const char* text;
  QMessageBox::ButtonRole role;
  ModalResult result;
};
// The program speaks Spanish whatever the desktop's language.
constexpr ButtonText kButtons[] = {
    {mbOK, "&Aceptar", QMessageBox::AcceptRole, ModalResult::OK},
    {mbYes, "&Sí", QMessageBox::YesRole, ModalResult::Yes},
    {mbNo, "&No", QMessageBox::NoRole, ModalResult::No},
    {mbAbort, "A&bortar", QMessageBox::RejectRole, ModalResult::Abort},
    {mbRetry, "&Reintentar", QMessageBox::AcceptRole, ModalResult::Retry},
    {mbIgnore, "&Ignorar", QMessageBox::AcceptRole, ModalResult::Ignore},
    {mbCancel, "&Cancelar", QMessageBox::RejectRole, ModalResult::Cancel},
};

// The display name when one is set, else the plain application name; it captions any box whose
// request has no caption.
QString ApplicationTitle() {
  QString title = QApplication::applicationDisplayName();
  return title.isEmpty() ? QApplication::applicationName() : title;
}

// The first extension of a "Name (*.a *.b)" filter entry, without the dot.
QString FirstSuffix(const QString& filterEntry) {
  static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
  QRegularExpressionMatch match = pattern.match(filterEntry);
  return match.hasMatch() ? match.captured(1) : QString();
}

}  // namespace

ModalResult QtDialogService::MessageBox(const MessageRequest& request) {
  QMessageBox box(QApplication::activeWindow());
  box.setWindowTitle(request.caption.empty() ? ApplicationTitle() : Q(request.caption));
  box.setText(Q(request.text));
  box.setIcon(ToQt(request.icon));
  // An empty button mask still shows Aceptar, so the box always has a button that closes it.
  unsigned buttons = request.buttons == 0 ? unsigned(mbOK) : request.buttons;
  QAbstractButton* defaultButton = nullptr;
  QAbstractButton* escapeButton = nullptr;
  std::vector<std::pair<QAbstractButton*, ModalResult>> results;
  for (const ButtonText& entry : kButtons) {
    if ((buttons & entry.button) == 0) continue;
    QPushButton* button = box.addButton(QString::fromUtf8(entry.text), entry.role);
    results.emplace_back(button, entry.result);
    // With no default requested, the first button added becomes the default; when the requested
    // default is not in the mask, no default is set.
    bool isDefault = request.defaultButton != 0 ? request.defaultButton == unsigned(entry.button)
                                                : defaultButton == nullptr;
    if (isDefault) defaultButton = button;
    // Cancel, No and OK each overwrite the escape button, and Cancel comes last in the table:
    // Yes/No/Cancel escapes to Cancel, Yes/No to No, and OK/Cancel to Cancel.
    if (entry.button == mbCancel || entry.button == mbNo || entry.button == mbOK)
      escapeButton = button;
  }
  if (defaultButton) box.setDefaultButton(static_cast<QPushButton*>(defaultButton));
  if (escapeButton) box.setEscapeButton(escapeButton);
  if (request.beep && request.icon != MsgIcon::None) MessageBeep(BeepTypeOf(request.icon));
  // The box is the timer's context object, so the callback is dropped if the box goes first;
  // seconds = 3 rejects the box after 3000 ms.
  if (request.seconds > 0)
    QTimer::singleShot(request.seconds * 1000, &box, [&box] { box.reject(); });
  box.exec();
  // The clicked button is looked up among the ones this call added; when none of them was clicked,
  // the answer is Cancel.
  for (const auto& [button, result] : results)
    if (box.clickedButton() == button) return result;
  return ModalResult::Cancel;
}

bool QtDialogService::InputBox(const InputRequest& request, std::string& value) {
  bool ok = false;
  QString text = QInputDialog::getText(QApplication::activeWindow(), Q(request.caption),
                                       Q(request.prompt), QLineEdit::Normal, Q(request.value), &ok);
  // When the dialog is cancelled, value keeps its old text.
  if (ok) value = text.toStdString();
  return ok;
}

bool QtDialogService::PickFile(const FileRequest& request, std::string& path) {
  QString start = Q(request.folder);
  // A folder "/datos" with a file "a.txt" starts at "/datos/a.txt"; with no folder, the file name
  // alone is the start.
  if (!request.file.empty())
    start = start.isEmpty() ? Q(request.file) : start + "/" + Q(request.file);
  QString selectedFilter;
  QString chosen =
      request.save ? QFileDialog::getSaveFileName(QApplication::activeWindow(), Q(request.caption),
                                                  start, Q(request.filter), &selectedFilter)
                   : QFileDialog::getOpenFileName(QApplication::activeWindow(), Q(request.caption),
                                                  start, Q(request.filter), &selectedFilter);
  // Qt gives an empty name on cancel, and path is then left as it was.
  if (chosen.isEmpty()) return false;
  // A name typed without an extension takes the one of the chosen type, so
  // the writer behind the dialog knows which format was meant.
  if (request.save && QFileInfo(chosen).suffix().isEmpty()) {
    QString suffix = FirstSuffix(selectedFilter);
    if (!suffix.isEmpty()) chosen += "." + suffix;
  }
  path = chosen.toStdString();
  return true;
}

bool QtDialogService::PickFolder(const std::string& caption, const std::string& start,
                                 std::string& path) {
  QString chosen =
      QFileDialog::getExistingDirectory(QApplication::activeWindow(), Q(caption), Q(start));
  if (chosen.isEmpty()) return false;
  path = chosen.toStdString();
  return true;
}

// The form runs its own Qt dialog; only this real service calls ExecModal.
ModalResult QtDialogService::RunModal(ModalForm& form) { return form.ExecModal(); }

int QtDialogService::CustomMessageBox(const std::string& text, const std::string& caption,
                                      unsigned flags, int seconds, bool beep) {
  // Uses the program's own box once the entry point has installed it; before that, the flags
  // become a plain message box.
  if (customBox_) return customBox_(text, caption, flags, seconds, beep);
  return DialogService::CustomMessageBox(text, caption, flags, seconds, beep);
}

void QtDialogService::MessageBeep(unsigned type) {
  (void)type;  // the desktop has one bell
  QApplication::beep();
}

bool QtDialogService::OpenFolder(const std::string& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

}  // namespace ui

/*
 * Helpers shared by the filter dialogs. An event filter passes each key press in a line edit to
 * the form's handler. Navega moves focus along a given control order. The other functions show a
 * stop message and refocus a control, read and split dates, and turn edit texts into query values.
 * A handler can swallow a key by setting it to 0, typically after Navega returns true.
 */
#include "partners/heineken/forms/FiltroHeineken.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/ui/DialogService.h"
#include "ui/FormControls.h"

namespace {

class TeclasFiltro : public QObject {
public:
  // The edit becomes the filter's QObject parent, so the filter is destroyed with the edit.
  TeclasFiltro(QLineEdit* edit, filtro_heineken::TeclaPulsada handler)
      : QObject(edit), edit_(edit), handler_(std::move(handler)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != edit_ || event->type() != QEvent::KeyPress) return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    // Tab and Backtab never reach the handler and always go on to Qt's normal focus handling.
    if (keyEvent->key() == Qt::Key_Tab || keyEvent->key() == Qt::Key_Backtab) return false;
    int key = keyEvent->key();
    handler_(edit_, key, keyEvent->modifiers());
    // The handler takes the key by reference. Setting it to 0 stops the edit from receiving the
    // press. Any other value lets the original event through, because the changed code is never
    // written back into the event.
    return key == 0;
  }

private:
  QLineEdit* edit_;
  filtro_heineken::TeclaPulsada handler_;
};

}  // namespace

namespace filtro_heineken {

bool Navega(QDialog& dialogo, const std::vector<QWidget*>& orden, QWidget* sender, int key,
            QPushButton* aceptar) {
  if (sender == nullptr) return false;
  const auto it = std::find(orden.begin(), orden.end(), sender);
  // A sender missing from orden gives -1, so Enter and Escape still return true but move nothing.
  const auto indice = it == orden.end() ? -1 : static_cast<int>(it - orden.begin());
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter on the last control in orden keeps the focus where it is, but the key still counts
      // as handled.
      if (indice >= 0 && indice + 1 < static_cast<int>(orden.size()))
        SetFocusByKeyboard(orden[indice + 1]);
      return true;
    case Qt::Key_Escape:
      if (indice == 0)
        dialogo.done(2);
      else if (indice > 0)
        SetFocusByKeyboard(orden[indice - 1]);
      return true;
    case Qt::Key_End:
      SetFocusByKeyboard(aceptar);
      return true;
    default:
      return false;
  }
}

void InstalaTeclas(QLineEdit* edit, TeclaPulsada handler) {
  // Each call installs one more filter, so calling it twice on the same edit sends every key to
  // both handlers.
  edit->installEventFilter(new TeclasFiltro(edit, std::move(handler)));
}

bool Rechaza(QWidget* foco, const char* texto) {
  ui::ShowMessage(kErrorDatos, texto, ui::MsgIcon::Stop, ui::mbOK);
  foco->setFocus();
  return false;
}

bool LeeFecha(TEditFecha* edit, TDateTime& fecha) {
  try {
    fecha = edit->Date();
    return true;
  } catch (const Exception& e) {
    ui::ShowMessage(kErrorDatos, e.what(), ui::MsgIcon::Stop, ui::mbOK);
    edit->setFocus();
    return false;
  }
}

void PartesFecha(TDateTime fecha, std::string& dia, std::string& mes, std::string& anio) {
  const DateParts p = DecodeDateTime(fecha);
  dia = std::to_string(p.day);
  mes = std::to_string(p.month);
  anio = std::to_string(p.year);
}

void PartesFecha(const TEditFecha* edit, std::string& dia, std::string& mes, std::string& anio) {
  TDateTime fecha = 0;
  if (TryStrToDate(edit->text().toStdString(), fecha)) PartesFecha(fecha, dia, mes, anio);
}

TDateTime Hoy() { return DateOf(Now()); }

long long Entero(const QLineEdit* edit) { return StrToInt64Def(edit->text().toStdString(), 0); }

std::string Texto(const QLineEdit* edit) { return edit->text().toStdString(); }

std::string Une(const std::vector<std::string>& lineas) {
  std::string sql;
  for (size_t i = 0; i < lineas.size(); ++i) {
    // The break goes only between lines, so there is no trailing newline, and an empty list gives
    // an empty string.
    if (i > 0) sql += '\n';
    sql += lineas[i];
  }
  return sql;
}

}  // namespace filtro_heineken

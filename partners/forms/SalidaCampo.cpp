#include "partners/forms/SalidaCampo.h"

#include <algorithm>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QWidget>

TSalidaCampo::TSalidaCampo(QLineEdit* campo, std::initializer_list<QWidget*> vigilados,
                           std::function<void()> comprobar, QObject* padre)
    : QObject(padre), campo_(campo), vigilados_(vigilados), comprobar_(std::move(comprobar)) {
  for (QWidget* w : vigilados_) w->installEventFilter(this);
}

void TSalidaCampo::Libre(QWidget* destino) { libres_.push_back(destino); }

bool TSalidaCampo::Vigilado(const QWidget* w) const {
  return std::find(vigilados_.begin(), vigilados_.end(), w) != vigilados_.end();
}

bool TSalidaCampo::eventFilter(QObject* objeto, QEvent* event) {
  if (event->type() != QEvent::FocusOut || comprobando_) return QObject::eventFilter(objeto, event);
  const auto razon = static_cast<QFocusEvent*>(event)->reason();
  // A box or a pop-up took the focus, or the window is going: no leave.
  if (razon == Qt::PopupFocusReason || razon == Qt::ActiveWindowFocusReason)
    return QObject::eventFilter(objeto, event);
  if (!campo_->window()->isVisible()) return QObject::eventFilter(objeto, event);
  // Qt names the new focus before it tells the old one it lost it.
  QWidget* destino = QApplication::focusWidget();
  if (Vigilado(destino) || std::find(libres_.begin(), libres_.end(), destino) != libres_.end())
    return QObject::eventFilter(objeto, event);
  if (hayComprobado_ && campo_->text() == comprobado_) return QObject::eventFilter(objeto, event);
  comprobando_ = true;
  comprobado_ = campo_->text();
  hayComprobado_ = true;
  comprobar_();
  // What the check left (the "0" of a refused series) counts as seen.
  comprobado_ = campo_->text();
  comprobando_ = false;
  return QObject::eventFilter(objeto, event);
}

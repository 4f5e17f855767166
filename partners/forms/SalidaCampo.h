#pragma once
#include <functional>
#include <initializer_list>
#include <vector>

#include <QObject>
#include <QString>

class QLineEdit;
class QWidget;

// The check a partner form runs when the focus leaves a settings edit (or
// the edit's own search button): a series, a warehouse, a VAT type that must
// exist. A failed check shows its box, resets the edit and puts the focus
// back; run again on every later leave, it would show the same box at every
// click anywhere in the form and swallow the click. So a check runs once per
// value: leaving again with the value it last saw (the one it left after a
// failure included) checks nothing. Nor does moving between the edit and its
// search button, moving to a button that only closes the form, a box or
// pop-up taking the focus, or the form going away.
class TSalidaCampo : public QObject {
public:
  // `campo` holds the value; `vigilados` are the widgets whose exit runs the
  // check (the edit, its search button and any other the form names);
  // `comprobar` is the form's exit handler. All belong to the form, which
  // owns this object through `padre`.
  TSalidaCampo(QLineEdit* campo, std::initializer_list<QWidget*> vigilados,
               std::function<void()> comprobar, QObject* padre);

  // The focus going to this widget never runs the check ("Cerrar").
  void Libre(QWidget* destino);

protected:
  bool eventFilter(QObject* objeto, QEvent* event) override;

private:
  bool Vigilado(const QWidget* w) const;

  QLineEdit* campo_;  // the form's
  std::vector<QWidget*> vigilados_;
  std::vector<QWidget*> libres_;
  std::function<void()> comprobar_;
  QString comprobado_;
  bool hayComprobado_ = false;
  bool comprobando_ = false;
};

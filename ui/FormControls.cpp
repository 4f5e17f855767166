/*
 * Attaches extra data to Qt controls and reads it back. The keyboard flag, the bound action, the
 * picture index and the pop-up menu are stored as dynamic properties under fixed names. A click
 * handler lives in a named child object of its button. Every getter reads the same property or
 * child, so a control that was never set gives false, null or -1. BindAction and SetPopupMenu
 * connect signals whose slots read the current action or menu when they fire.
 */
#include "ui/FormControls.h"

#include <string>

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QPointer>

#include "util/widgets/ImageList.h"

namespace {

// A property that was never set reads as an invalid QVariant, which the getters turn into false,
// null or -1.
constexpr const char* kOwnKeyDown = "tarvexOwnKeyDown";
constexpr const char* kAction = "tarvexAction";
constexpr const char* kImageIndex = "tarvexImageIndex";
constexpr const char* kPopupMenu = "tarvexPopupMenu";
constexpr const char* kClickHolder = "tarvexOnClick";

// Keeps a button's click handler alive exactly as long as the button.
class ClickHolder : public QObject {
public:
  // As the button's child, the holder is deleted with the button. Its object name is how
  // FindHolder finds it again.
  ClickHolder(QObject* parent, ClickHandler handler)
      : QObject(parent), handler(std::move(handler)) {
    setObjectName(kClickHolder);
  }
  ClickHandler handler;
};

// Presses its button on Enter while the button has the focus.
class EnterPresses : public QObject {
public:
  explicit EnterPresses(QAbstractButton* button) : QObject(button), button_(button) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only Enter pressed on its own button is taken; returning true keeps that key from reaching
    // the button itself.
    if (watched != button_ || event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    button_->click();
    return true;
  }

private:
  QAbstractButton* button_;  // the parent
};

// Only direct children are searched. The cast rejects any other child that happens to have the
// same name.
ClickHolder* FindHolder(const QAbstractButton* button) {
  return dynamic_cast<ClickHolder*>(
      button->findChild<QObject*>(kClickHolder, Qt::FindDirectChildrenOnly));
}

}  // namespace

void SetOwnKeyDown(QWidget* control, bool own) { control->setProperty(kOwnKeyDown, own); }

bool HasOwnKeyDown(const QWidget* control) { return control->property(kOwnKeyDown).toBool(); }

void BindAction(QAbstractButton* button, QAction* action) {
  button->setProperty(kAction, QVariant::fromValue<QObject*>(action));
  auto sync = [button = QPointer<QAbstractButton>(button), action] {
    // The sync runs only while the button still exists.
    if (!button) return;
    button->setText(action->text());
    // An action without an icon leaves the button's own picture in place.
    if (!action->icon().isNull()) button->setIcon(action->icon());
    button->setEnabled(action->isEnabled());
    button->setToolTip(action->toolTip());
  };
  sync();
  QObject::connect(action, &QAction::changed, button, sync);
  QObject::connect(button, &QAbstractButton::clicked, action, [action] { action->trigger(); });
}

QAction* AssignedAction(const QWidget* control) {
  return qobject_cast<QAction*>(control->property(kAction).value<QObject*>());
}

QIcon SharedActionIcon(int index, int size) {
  // Sizes of 32 and above use the 32-pixel list and anything smaller uses the 22-pixel list, so 24
  // gets 22.
  std::string name = size >= 32 ? "imlBaseActions32px" : "imlBaseActions22px";
  TImageList* normal = FindImageList(name);
  if (!normal) return QIcon();
  QIcon icon = normal->Icon(index);
  // The greyed pictures are in a second list named after the first plus "_disabled". Without that
  // list, or without that picture, the icon gets no disabled pixmap of its own.
  if (TImageList* disabled = FindImageList(name + "_disabled")) {
    QImage greyed = disabled->Image(index);
    if (!greyed.isNull()) icon.addPixmap(QPixmap::fromImage(greyed), QIcon::Disabled);
  }
  return icon;
}

void SetImageIndex(QAbstractButton* button, int index) {
  button->setProperty(kImageIndex, index);
  button->setIcon(SharedActionIcon(index));
}

int ImageIndexOf(const QWidget* control) {
  QVariant value = control->property(kImageIndex);
  return value.isValid() ? value.toInt() : -1;
}

void SetOnClick(QAbstractButton* button, ClickHandler handler) {
  // A second call only swaps the handler, so a click never runs two handlers.
  if (ClickHolder* holder = FindHolder(button)) {
    holder->handler = std::move(handler);
    return;
  }
  auto* holder = new ClickHolder(button, std::move(handler));
  // The slot reads holder->handler when the click happens, so a swapped handler takes effect. The
  // sender it passes is the button.
  QObject::connect(button, &QAbstractButton::clicked, holder, [holder, button] {
    if (holder->handler) holder->handler(button);
  });
}

bool RunOnClick(QAbstractButton* button, QObject* sender) {
  ClickHolder* holder = FindHolder(button);
  // A holder whose handler is empty counts as having no handler.
  if (!holder || !holder->handler) return false;
  holder->handler(sender);
  return true;
}

bool HasOnClick(const QAbstractButton* button) {
  ClickHolder* holder = FindHolder(button);
  return holder && holder->handler;
}

void SetPopupMenu(QWidget* control, QMenu* menu) {
  // Connected once per control: the slot reads the menu at click time.
  if (!control->property(kPopupMenu).isValid()) {
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(control, &QWidget::customContextMenuRequested, control,
                     [control](const QPoint& pos) {
                       if (QMenu* current = PopupMenu(control))
                         current->popup(control->mapToGlobal(pos));
                     });
  }
  control->setProperty(kPopupMenu, QVariant::fromValue<QObject*>(menu));
}

QMenu* PopupMenu(const QWidget* control) {
  return qobject_cast<QMenu*>(control->property(kPopupMenu).value<QObject*>());
}

void SetFocusByKeyboard(QWidget* control) {
  if (control == nullptr) return;
  // Marking the window as changed by the keyboard makes Qt draw the focus frame.
  control->window()->setAttribute(Qt::WA_KeyboardFocusChange);
  control->setFocus(Qt::TabFocusReason);
  control->update();
}

// The filter is the button's child and is deleted with it.
void PressOnEnter(QAbstractButton* button) { button->installEventFilter(new EnterPresses(button)); }

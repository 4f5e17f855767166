#pragma once
#include <functional>

class QAbstractButton;
class QAction;
class QIcon;
class QMenu;
class QObject;
class QWidget;

// What the forms attach to their controls beyond Qt's own properties: the
// keyboard rules of the base form and its export menus look these up.

// A control whose form handles its keys itself (a key-down handler of its
// own): Enter then reaches it instead of moving the focus on.
void SetOwnKeyDown(QWidget* control, bool own = true);
bool HasOwnKeyDown(const QWidget* control);

// A button bound to an action: it shows the action's caption, picture and
// enabled state and runs the action when pressed (Enter included).
void BindAction(QAbstractButton* button, QAction* action);
QAction* AssignedAction(const QWidget* control);

// The index of a button's picture in the shared 22-pixel action list; the
// button shows that picture, greyed when disabled. -1 when none.
void SetImageIndex(QAbstractButton* button, int index);
int ImageIndexOf(const QWidget* control);
// A picture of the shared action lists ("imlBaseActions22px" or
// "imlBaseActions32px") with its greyed twin for the disabled state; an empty
// icon while the lists are not loaded.
QIcon SharedActionIcon(int index, int size = 22);

// A click handler that knows its sender, so another control can run it as
// if it were the sender (F3 in an edit runs the search button beside it).
using ClickHandler = std::function<void(QObject* sender)>;
void SetOnClick(QAbstractButton* button, ClickHandler handler);
// Runs the button's handler with the given sender; false when it has none.
bool RunOnClick(QAbstractButton* button, QObject* sender);
bool HasOnClick(const QAbstractButton* button);

// A control's pop-up menu (shown on right click); null when none.
void SetPopupMenu(QWidget* control, QMenu* menu);
QMenu* PopupMenu(const QWidget* control);

// Moves the focus as a key of a dialog's keyboard rules does (Enter, Esc,
// End): the control shows that it has the focus, as after Tab. Qt draws the
// focus ring only after keyboard navigation, and a focus set from code does
// not count as that.
void SetFocusByKeyboard(QWidget* control);

// A button of a dialog without default button: Enter while it has the focus
// presses it, as the base form's rule does.
void PressOnEnter(QAbstractButton* button);

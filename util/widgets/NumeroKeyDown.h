#pragma once
#include <Qt>

class QLineEdit;
class QObject;

// Key handling of the fixed-width numeric code boxes of the filter forms: the
// text stays a code of width n, right-aligned with leading zeros, while the
// user types, deletes and moves the caret. `key` is a Qt::Key; a consumed key
// is set to 0 so the box does not process it further.
void HandleNumeroKeyDown(QLineEdit* edit, int& key, Qt::KeyboardModifiers shift, int n);

// Routes the box's key presses through HandleNumeroKeyDown with the box's
// maximum length as n. The filter object belongs to the box.
QObject* InstallNumeroKeyHandler(QLineEdit* edit);

/*
 * Keeps a fixed-width numeric code box zero-padded while it is edited. An event filter owned by
 * the box passes each key press to HandleNumeroKeyDown, which performs deletions, caret moves and
 * digit entry itself and re-pads the text through PadCodigo after each change. A key that it
 * handles or rejects is set to 0, and the filter then consumes the event; keys left untouched
 * reach the box as usual.
 */
#include "util/widgets/NumeroKeyDown.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "util/uStringsUtils.h"

namespace {

void SetPadded(QLineEdit* edit, const QString& text, int n) {
  edit->setText(QString::fromStdString(PadCodigo(text.toStdString(), n)));
  // setText clears the modified flag, so it is raised again to mark the edit as the user's.
  edit->setModified(true);
}

void Repad(QLineEdit* edit, int n) { SetPadded(edit, edit->text(), n); }

void MoveCaret(QLineEdit* edit, int position) {
  edit->deselect();
  edit->setCursorPosition(position);
}

class NumeroKeyFilter : public QObject {
public:
  explicit NumeroKeyFilter(QLineEdit* edit) : QObject(edit), edit_(edit) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != edit_ || event->type() != QEvent::KeyPress) return false;
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    // Tab and Backtab move the focus: the handler would swallow them as keys
    // that are no digit.
    if (keyEvent->key() == Qt::Key_Tab || keyEvent->key() == Qt::Key_Backtab) return false;
    int key = keyEvent->key();
    HandleNumeroKeyDown(edit_, key, keyEvent->modifiers(), edit_->maxLength());
    // Returning true stops the box from processing the key itself.
    return key == 0;
  }

private:
  QLineEdit* edit_;
};

}  // namespace

void HandleNumeroKeyDown(QLineEdit* edit, int& key, Qt::KeyboardModifiers shift, int n) {
  // With text selected the keys act from the selection's start, whichever
  // end of it Qt's cursor stands at.
  const bool selected = edit->hasSelectedText();
  const int caret = selected ? edit->selectionStart() : edit->cursorPosition();
  const int selLength = selected ? static_cast<int>(edit->selectedText().size()) : 0;
  const int length = static_cast<int>(edit->text().size());
  const bool withShift = shift.testFlag(Qt::ShiftModifier);

  switch (key) {
    case Qt::Key_Backspace:
      if (length > 0 && caret > 0) {
        // Selecting the character before the caret lets del() remove it the same way it removes a
        // selection.
        if (!selected) edit->setSelection(caret - 1, 1);
        edit->del();
        Repad(edit, n);
        // The caret returns to its old index; re-padding adds a zero in front, so "00123" with the
        // caret at 5 becomes "00012" with the caret still at the end.
        MoveCaret(edit, caret);
      }
      key = 0;
      return;
    case Qt::Key_Delete:
      // Deleting is refused once the caret stands at or past width n.
      if (length > 0 && caret < n) {
        int selection = selLength;
        if (!selected) {
          edit->setSelection(caret, 1);
          selection = 1;
        }
        // The caret moves past the removed span because re-padding shifts the remaining digits
        // right by as many places: "00123" with the caret at 2 becomes "00023", caret 3.
        const int newCaret = caret + selection;
        edit->del();
        Repad(edit, n);
        MoveCaret(edit, newCaret);
      }
      key = 0;
      return;
    case Qt::Key_Home:
      if (withShift) return;
      MoveCaret(edit, 0);
      key = 0;
      return;
    case Qt::Key_End:
      // End moves the caret but keeps the key, so the box also handles it.
      if (!withShift) MoveCaret(edit, length);
      return;
    case Qt::Key_Left:
      if (withShift) return;
      MoveCaret(edit, caret > 0 ? caret - 1 : 0);
      key = 0;
      return;
    case Qt::Key_Right:
      if (withShift) return;
      MoveCaret(edit, caret < length ? caret + 1 : length);
      key = 0;
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    // These keys pass through with the key left intact.
    case Qt::Key_Escape:
    case Qt::Key_Shift:
      return;
    default:
      break;
  }

  // Keypad digits arrive as the same keys with the keypad modifier.
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    const QString digit(QChar('0' + (key - Qt::Key_0)));
    const QString text = edit->text();
    // A digit is accepted only into an empty box, over a selection, or after the first position
    // while a leading zero leaves room; a code without a leading zero, or a caret at 0, rejects
    // it.
    if (text.isEmpty() || selected || (caret > 0 && text.startsWith('0'))) {
      // Padded before it reaches the box, whose maximum length would cut the
      // one digit too many.
      const QString typed = text.left(caret) + digit + text.mid(caret + selLength);
      SetPadded(edit, typed, n);
      // Example: "00123" with the caret at 5 and 4 typed gives "001234", and PadCodigo turns it
      // into "01234"; the caret stays at 5.
      MoveCaret(edit, selected ? caret + selLength : caret);
    }
  }
  // Every other key, including letters, is swallowed.
  key = 0;
}

QObject* InstallNumeroKeyHandler(QLineEdit* edit) {
  auto* filter = new NumeroKeyFilter(edit);
  edit->installEventFilter(filter);
  return filter;
}

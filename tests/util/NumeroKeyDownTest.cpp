/*
 * Tests the key handler that makes a QLineEdit act as a fixed-width number box. Digits push in
 * from the right by dropping a leading zero, Backspace and Delete pull digits out and refill with
 * a zero on the left, caret keys move as usual, and other keys are swallowed. Keys go through Qt
 * as real events, and HandleNumeroKeyDown is also called directly to see which keys it zeroes and
 * which it passes on.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <memory>

#include "util/widgets/NumeroKeyDown.h"

namespace {

// The line edits need an application object; the binary may not have one yet.
void EnsureApplication() {
  // argc and argv are static because QApplication keeps referring to them after construction. The
  // application is created once and never deleted.
  static int argc = 1;
  static char name[] = "test_util";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

class NumeroKeyDownTest : public testing::Test {
protected:
  void SetUp() override {
    EnsureApplication();
    edit_ = std::make_unique<QLineEdit>();
    // Six is the box width; the direct calls below pass the same 6.
    edit_->setMaxLength(6);
    InstallNumeroKeyHandler(edit_.get());
  }

  // A key press as the user types it; true when the box let it through.
  bool Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Only digit keys carry text, as a keyboard would send them, and every other key is sent with
    // empty text.
    const QString text =
        key >= Qt::Key_0 && key <= Qt::Key_9 ? QString(QChar('0' + key - Qt::Key_0)) : QString();
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(edit_.get(), &event);
    return event.isAccepted();
  }

  void Show(const QString& text, int caret) {
    edit_->setText(text);
    edit_->setCursorPosition(caret);
    // Clearing the modified flag lets a test tell whether a key changed the text.
    edit_->setModified(false);
  }

  std::unique_ptr<QLineEdit> edit_;
};

TEST_F(NumeroKeyDownTest, TypingShiftsDigitsInFromTheRight) {
  Show("000000", 6);
  Press(Qt::Key_1);
  EXPECT_EQ(edit_->text(), "000001");
  EXPECT_TRUE(edit_->isModified());
  Press(Qt::Key_2, Qt::KeypadModifier);
  EXPECT_EQ(edit_->text(), "000012");
  EXPECT_EQ(edit_->cursorPosition(), 6);
  Press(Qt::Key_Backspace);
  EXPECT_EQ(edit_->text(), "000001");
  EXPECT_EQ(edit_->cursorPosition(), 6);
}

TEST_F(NumeroKeyDownTest, DigitsIgnoredWhereNoZeroCanMakeRoom) {
  Show("000123", 0);
  Press(Qt::Key_5);  // caret at 0, no selection
  EXPECT_EQ(edit_->text(), "000123");
  Show("123456", 6);
  Press(Qt::Key_7);  // no leading zero left
  EXPECT_EQ(edit_->text(), "123456");
  EXPECT_FALSE(edit_->isModified());
  // Removing 34 from 123456 leaves 1256, and the 9 goes in at the caret to give 12956. One zero on
  // the left restores six characters, which moves the caret from 3 to 4.
  edit_->setSelection(2, 2);  // "34" selected: replaced
  Press(Qt::Key_9);
  EXPECT_EQ(edit_->text(), "012956");
  EXPECT_EQ(edit_->cursorPosition(), 4);
}

TEST_F(NumeroKeyDownTest, DeleteAndBackspaceAtTheEdgesChangeNothing) {
  Show("000123", 0);
  Press(Qt::Key_Backspace);
  EXPECT_EQ(edit_->text(), "000123");
  Show("000123", 6);
  Press(Qt::Key_Delete);
  EXPECT_EQ(edit_->text(), "000123");
  EXPECT_FALSE(edit_->isModified());
  Show("000123", 3);
  Press(Qt::Key_Delete);  // the "1" after the caret goes
  EXPECT_EQ(edit_->text(), "000023");
  // Removing the 1 gives 00023, which is padded to 000023, and the added zero moves the caret one
  // place right.
  EXPECT_EQ(edit_->cursorPosition(), 4);
}

TEST_F(NumeroKeyDownTest, CaretKeysAndKeysPassedOn) {
  Show("000123", 3);
  Press(Qt::Key_Left);
  EXPECT_EQ(edit_->cursorPosition(), 2);
  Press(Qt::Key_Home);
  EXPECT_EQ(edit_->cursorPosition(), 0);
  Press(Qt::Key_Right);
  EXPECT_EQ(edit_->cursorPosition(), 1);
  Press(Qt::Key_End);
  EXPECT_EQ(edit_->cursorPosition(), 6);
  Press(Qt::Key_A);  // any other key is swallowed
  EXPECT_EQ(edit_->text(), "000123");

  // Called directly, the handler zeroes each key it consumes and leaves unchanged any key the box
  // should still receive.
  int key = Qt::Key_Return;
  HandleNumeroKeyDown(edit_.get(), key, Qt::NoModifier, 6);
  EXPECT_EQ(key, Qt::Key_Return);
  key = Qt::Key_Left;
  HandleNumeroKeyDown(edit_.get(), key, Qt::ShiftModifier, 6);
  EXPECT_EQ(key, Qt::Key_Left);  // selecting with Shift is the box's own business
  key = Qt::Key_X;
  HandleNumeroKeyDown(edit_.get(), key, Qt::NoModifier, 6);
  EXPECT_EQ(key, 0);
}

}  // namespace

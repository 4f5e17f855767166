/*
 * Tests the custom message box: the icon, buttons and default button its flags choose, the beep,
 * the countdown with auto-close, the caption, the layout, and what keys and the close box return.
 * Most tests run the real box through ShowCustomMessageBox and inspect or drive it from a
 * zero-delay timer that fires inside its modal loop. Prepared builds a box the way Execute does,
 * so layout can be read without running it. ScriptedDialogs counts beeps and records calls, and
 * RealBoxDialogs lets the real box show while that counting goes on.
 */
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "tests/support/QtApp.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/FCustomMessageBox.h"

using testing_support::ScriptedDialogs;
using testing_support::SendKey;

namespace {

// Set as the application display name in SetUp, so a box given an empty caption shows this title.
constexpr const char* kTitulo = "Módulo Distribución - Tarvex ERP";

// The real box behind the service, with the scripted double counting beeps.
class RealBoxDialogs : public ScriptedDialogs {
public:
  int CustomMessageBox(const std::string& text, const std::string& caption, unsigned flags,
                       int seconds, bool beep) override {
    // Runs the real box instead of answering from the script.
    return RunCustomMessageBox(text, caption, flags, seconds, beep);
  }
};

// Runs `whileShown` on the box once it is up (the modal loop keeps running).
void WhenShown(std::function<void(TFCustomMessageBox&)> whileShown) {
  // The zero-delay timer fires only once an event loop runs, which is the box's modal loop, so
  // WhenShown must be called before ShowCustomMessageBox.
  QTimer::singleShot(0, [whileShown] {
    auto* box = dynamic_cast<TFCustomMessageBox*>(QApplication::activeModalWidget());
    // If no box is modal, the lambda stops here.
    ASSERT_NE(box, nullptr);
    whileShown(*box);
  });
}

class CustomMessageBoxTest : public ::testing::Test {
protected:
  void SetUp() override {
    testing_support::QtApp();
    QApplication::setApplicationDisplayName(kTitulo);
  }
  // A box prepared as Execute prepares it, without running it.
  std::unique_ptr<TFCustomMessageBox> Prepared(const QString& text, int flags, bool beep = false) {
    auto box = std::make_unique<TFCustomMessageBox>();
    box->SetMessage(text, "Título", flags, 0, beep);
    box->PrepareLayout();
    return box;
  }
};

}  // namespace

TEST_F(CustomMessageBoxTest, QuestionShowsYesAndNoFocusesYesBeepsOnceAndEscGivesCancel) {
  RealBoxDialogs dialogs;
  bool checked = false;
  WhenShown([&checked](TFCustomMessageBox& box) {
    EXPECT_TRUE(box.imgQuestion->isVisible());
    EXPECT_FALSE(box.imgError->isVisible());
    EXPECT_FALSE(box.imgWarning->isVisible());
    EXPECT_FALSE(box.imgInformation->isVisible());
    EXPECT_TRUE(box.FM_YES->isVisible());
    EXPECT_TRUE(box.FM_NO->isVisible());
    EXPECT_FALSE(box.FM_OK->isVisible());
    EXPECT_FALSE(box.FM_CANCEL->isVisible());
    EXPECT_EQ(box.focusWidget(), box.FM_YES);
    EXPECT_EQ(box.windowTitle(), QString::fromUtf8(kTitulo));
    EXPECT_EQ(box.Mensaje->text(), QString::fromUtf8("¿Continuar?"));
    EXPECT_FALSE(box.pbCountDown->isVisible());
    EXPECT_FALSE(box.timAutoClose->isActive());
    checked = true;
    SendKey(box.FM_YES, Qt::Key_Escape);
  });
  // 0x24 asks for the question icon and Yes/No. Escape still returns 2 although no Cancel button
  // is shown, and the beep is counted under the icon's flag value 0x20.
  EXPECT_EQ(ShowCustomMessageBox("¿Continuar?", "", 0x24, 0, true), 2);
  EXPECT_TRUE(checked);
  EXPECT_EQ(dialogs.Beeps(0x20), 1);
  EXPECT_EQ(dialogs.Beeps(), 1);
}

TEST_F(CustomMessageBoxTest, CountdownIsFullOneSecondBeforeTheAutoCloseEndsWithCancel) {
  RealBoxDialogs dialogs;
  WhenShown([](TFCustomMessageBox& box) {
    EXPECT_TRUE(box.pbCountDown->isVisible());
    // 40 steps at 100 ms fill the bar in 4 s, a full second before the 5000 ms close.
    EXPECT_EQ(box.pbCountDown->maximum(), 40);
    EXPECT_EQ(box.pbCountDown->value(), 0);
    EXPECT_EQ(box.timProgressBar->interval(), 100);
    EXPECT_EQ(box.timAutoClose->interval(), 5000);
    EXPECT_TRUE(box.timAutoClose->isActive());
    // 45 ticks, five more than needed, show the value stops at the maximum.
    for (int tick = 0; tick < 45; ++tick) box.timProgressBarTimer();
    EXPECT_EQ(box.pbCountDown->value(), 40);
    // Fires the auto-close slot directly instead of waiting 5 s; the box then ends with 2.
    box.timAutoCloseTimer();
  });
  EXPECT_EQ(ShowCustomMessageBox("Se cerrará sola", "Aviso", 0x40, 5, false), 2);
  EXPECT_EQ(dialogs.Beeps(), 0);
}

TEST_F(CustomMessageBoxTest, LettersAndEnterPressTheShownButtons) {
  RealBoxDialogs dialogs;
  struct Case {
    int flags;
    std::vector<int> keys;
    // The code ShowCustomMessageBox returns, for example 6 for Yes and 7 for No.
    int result;
  } cases[] = {
      {0x24, {Qt::Key_S}, 6},
      {0x24, {Qt::Key_A, Qt::Key_C, Qt::Key_N}, 7},  // no OK or Cancel shown: A and C do nothing
      {0x10, {Qt::Key_A}, 1},
      {0x23, {Qt::Key_C}, 2},
      {0x124, {Qt::Key_Return}, 7},  // the focused button is No
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    WhenShown([&c](TFCustomMessageBox& box) {
      // Keys go to the focused button, or to the box itself if nothing has focus.
      for (int key : c.keys) SendKey(box.focusWidget() ? box.focusWidget() : &box, key);
    });
    EXPECT_EQ(ShowCustomMessageBox("Texto", "Caption", c.flags, 0, false), c.result);
  }
}

TEST_F(CustomMessageBoxTest, TheCloseBoxGivesCancel) {
  RealBoxDialogs dialogs;
  WhenShown([](TFCustomMessageBox& box) { box.close(); });
  EXPECT_EQ(ShowCustomMessageBox("Texto", "", 0x44, 0, false), 2);
}

TEST_F(CustomMessageBoxTest, FlagsChooseIconButtonsAndFocus) {
  struct Case {
    int flags;
    // Member pointers let one table name the expected icon and focused button; nullptr means none.
    QLabel* TFCustomMessageBox::*icon;
    bool ok, yes, no, cancel;
    QPushButton* TFCustomMessageBox::*focused;
  } cases[] = {
      {0x00, nullptr, true, false, false, false, &TFCustomMessageBox::FM_OK},
      {0x01, nullptr, true, false, false, true, &TFCustomMessageBox::FM_OK},
      {0x03, nullptr, false, true, true, true, &TFCustomMessageBox::FM_YES},
      {0x04, nullptr, false, true, true, false, &TFCustomMessageBox::FM_YES},
      {0x10, &TFCustomMessageBox::imgError, true, false, false, false, &TFCustomMessageBox::FM_OK},
      {0x30, &TFCustomMessageBox::imgWarning, true, false, false, false,
       &TFCustomMessageBox::FM_OK},
      {0x40, &TFCustomMessageBox::imgInformation, true, false, false, false,
       &TFCustomMessageBox::FM_OK},
      {0x124, &TFCustomMessageBox::imgQuestion, false, true, true, false,
       &TFCustomMessageBox::FM_NO},
      {0x223, &TFCustomMessageBox::imgQuestion, false, true, true, true,
       &TFCustomMessageBox::FM_CANCEL},
      {0x304, nullptr, false, true, true, false, nullptr},  // beyond the shown buttons
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    auto box = Prepared("Texto", c.flags);
    for (QLabel* icon : {box->imgError, box->imgWarning, box->imgQuestion, box->imgInformation})
      EXPECT_EQ(!icon->isHidden(), c.icon && icon == (*box).*c.icon);
    EXPECT_EQ(!box->FM_OK->isHidden(), c.ok);
    EXPECT_EQ(!box->FM_YES->isHidden(), c.yes);
    EXPECT_EQ(!box->FM_NO->isHidden(), c.no);
    EXPECT_EQ(!box->FM_CANCEL->isHidden(), c.cancel);
    // For 0x304 the default-button bits point past the two shown buttons, so no default control is
    // chosen.
    EXPECT_EQ(box->DefaultControl(), c.focused ? (*box).*c.focused : nullptr);
  }
}

TEST_F(CustomMessageBoxTest, BeepsOnlyWithAnIconAndWhenAsked) {
  ScriptedDialogs dialogs;
  // Only a Prepared box is built, so any beep happens during preparation. A beep is asked for
  // here, but with no icon it is not given.
  Prepared("Sin icono", 0x04, true);
  Prepared("Sin pitido", 0x10, false);
  EXPECT_EQ(dialogs.Beeps(), 0);
  Prepared("Aviso", 0x30, true);
  EXPECT_EQ(dialogs.Beeps(0x30), 1);
}

TEST_F(CustomMessageBoxTest, CaptionIsTheOneGivenOrTheApplicationTitle) {
  auto box = std::make_unique<TFCustomMessageBox>();
  box->SetMessage("Texto", "", 0, 0, false);
  box->PrepareLayout();
  EXPECT_EQ(box->windowTitle(), QString::fromUtf8(kTitulo));
  box = std::make_unique<TFCustomMessageBox>();
  box->SetMessage("Texto", "Importación Spar", 0, 0, false);
  box->PrepareLayout();
  EXPECT_EQ(box->windowTitle(), QString::fromUtf8("Importación Spar"));
}

TEST_F(CustomMessageBoxTest, SizeFollowsTheTextAndButtonsAreCentred) {
  auto shortText = Prepared("Hecho", 0x03);
  EXPECT_EQ(shortText->width(), 400);
  const int w = shortText->width();
  // Buttons sit 96 apart and are centred: (400 - 288 + 1) / 2 = 56 for the first of three.
  const int first = (w - 96 * 3 + 1) / 2;
  EXPECT_EQ(shortText->FM_YES->x(), first);
  EXPECT_EQ(shortText->FM_NO->x(), first + 96);
  EXPECT_EQ(shortText->FM_CANCEL->x(), first + 192);

  auto oneButton = Prepared("Hecho", 0x40);
  EXPECT_EQ(oneButton->FM_OK->x(), (oneButton->width() - 96 + 1) / 2);

  auto threeLines = Prepared("Primera\r\nSegunda\nTercera", 0x40);
  EXPECT_GT(threeLines->height(), oneButton->height());
  // Each extra line of text pushes the button panel down.
  EXPECT_GT(threeLines->pnButtons->y(), oneButton->pnButtons->y());

  auto longLine = Prepared(QString(200, 'M'), 0x40);
  EXPECT_GT(longLine->width(), 400);
  // A line too long for the default width widens the box with the label, keeping 140 = 400 - 260
  // between the box's width and the label's.
  EXPECT_EQ(longLine->width(), longLine->Mensaje->width() + 400 - 260);
  EXPECT_GE(longLine->FM_OK->x(), 0);
}

TEST_F(CustomMessageBoxTest, ScriptedServiceRecordsTheCustomBoxApartFromThePlainOne) {
  ScriptedDialogs dialogs;
  // The script answers 6 without showing the box. The recorded call still decodes 0x124 into the
  // question icon, Yes/No buttons and default button 1.
  dialogs.ExpectCustom(6);
  EXPECT_EQ(ShowCustomMessageBox("¿Importar?", "Spar", 0x124, 0, true), 6);
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  const auto& call = dialogs.Calls()[0];
  EXPECT_EQ(call.kind, ScriptedDialogs::Call::Kind::Custom);
  EXPECT_EQ(call.icon, ui::MsgIcon::Question);
  EXPECT_EQ(call.buttons, ui::mbYesNo);
  EXPECT_EQ(call.defaultButton, 1u);
  EXPECT_EQ(call.flags, 0x124u);
  EXPECT_TRUE(call.beep);
}

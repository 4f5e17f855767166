/*
 * Checks the Qt dialog service with real modal message boxes. WhenBoxShown queues an action that
 * finds the active modal box, checks its caption, text, icon and buttons, and clicks one; that
 * click ends the blocking call with the matching result. Custom boxes go to a runner once one is
 * set, and to the plain box before that. The flag decoders are checked on their own, read as the
 * Windows message box reads its flags.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/ui/qt/QtDialogService.h"
#include "tests/support/QtApp.h"

namespace {

// Acts on the message box once it is up.
void WhenBoxShown(std::function<void(QMessageBox&)> action) {
  // A zero-delay timer fires only once an event loop runs, here the modal box's own, so it has to
  // be queued before the blocking call is made.
  QTimer::singleShot(0, [action] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    action(*box);
  });
}

QAbstractButton* ButtonWithText(QMessageBox& box, const QString& text) {
  for (QAbstractButton* button : box.buttons())
    if (button->text() == text) return button;
  return nullptr;
}

}  // namespace

TEST(QtDialogService, PlainBoxShowsCaptionTextIconAndSpanishButtons) {
  testing_support::QtApp();
  ui::QtDialogService service;
  WhenBoxShown([](QMessageBox& box) {
    EXPECT_EQ(box.windowTitle(), "Importación");
    EXPECT_EQ(box.text(), QString::fromUtf8("¿Borrar?"));
    EXPECT_EQ(box.icon(), QMessageBox::Question);
    EXPECT_EQ(box.buttons().size(), 2);
    ASSERT_NE(ButtonWithText(box, QString::fromUtf8("&Sí")), nullptr);
    // The default is the button named in defaultButton, No, not the first button of the pair.
    EXPECT_EQ(static_cast<QAbstractButton*>(box.defaultButton()), ButtonWithText(box, "&No"));
    ButtonWithText(box, QString::fromUtf8("&Sí"))->click();
  });
  ui::MessageRequest request;
  request.caption = "Importación";
  request.text = "¿Borrar?";
  request.icon = ui::MsgIcon::Question;
  request.buttons = ui::mbYesNo;
  request.defaultButton = ui::mbNo;
  EXPECT_EQ(service.MessageBox(request), ui::ModalResult::Yes);
}

TEST(QtDialogService, CustomBoxUsesTheRunnerOrFallsBackOnThePlainBox) {
  testing_support::QtApp();
  ui::QtDialogService service;
  WhenBoxShown([](QMessageBox& box) {
    EXPECT_EQ(box.icon(), QMessageBox::Warning);
    ButtonWithText(box, "&Aceptar")->click();
  });
  // With no runner set, the plain box shows the Warning icon for 0x30, and its Aceptar button
  // gives 1.
  EXPECT_EQ(service.CustomMessageBox("Cuidado", "Spar", 0x30, 0, false), 1);

  unsigned seenFlags = 0;
  service.SetCustomBoxRunner(
      [&seenFlags](const std::string&, const std::string&, unsigned flags, int, bool) {
        seenFlags = flags;
        return 6;
      });
  // Once a runner is set, it receives the flags exactly as passed, and its 6 comes back unchanged.
  EXPECT_EQ(service.CustomMessageBox("¿Seguir?", "", 0x24, 0, true), 6);
  EXPECT_EQ(seenFlags, 0x24u);
}

TEST(DialogService, FlagsDecodeAsTheWindowsMessageBox) {
  EXPECT_EQ(ui::IconFromFlags(0x30), ui::MsgIcon::Warning);
  EXPECT_EQ(ui::IconFromFlags(0x44), ui::MsgIcon::Information);
  EXPECT_EQ(ui::IconFromFlags(0x04), ui::MsgIcon::None);
  EXPECT_EQ(ui::ButtonsFromFlags(0), unsigned(ui::mbOK));
  EXPECT_EQ(ui::ButtonsFromFlags(1), ui::mbOKCancel);
  EXPECT_EQ(ui::ButtonsFromFlags(3), ui::mbYesNoCancel);
  EXPECT_EQ(ui::ButtonsFromFlags(4), ui::mbYesNo);
  EXPECT_EQ(ui::DefaultIndexFromFlags(0x223), 2);
  EXPECT_EQ(ui::DefaultIndexFromFlags(0x300), 3);
  EXPECT_EQ(ui::ModalResultCode(ui::ModalResultFromCode(7)), 7);
}

/*
 * Checks the scripted replacement for the program's dialogs. While a ScriptedDialogs object lives,
 * calls to ui::ShowMessage and ui::Dialogs() are answered from its queue, in the order the answers
 * were scripted, and each call is recorded. A call with nothing scripted fails the test and throws
 * instead of waiting for a user. With no ScriptedDialogs in place, a message is answered with
 * Cancel.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/support/ScriptedDialogs.h"

using testing_support::ScriptedDialogs;

TEST(ScriptedDialogs, AnswersInOrderAndRecordsEveryCall) {
  ScriptedDialogs dialogs;
  // Expect and ExpectInput chain, and their answers are used in this order: first by the message
  // box, then by the input box.
  dialogs.Expect(ui::ModalResult::No).ExpectInput("00042");

  EXPECT_EQ(ui::ShowMessage("Tarvex", "¿Seguro?", ui::MsgIcon::Question, ui::mbYesNo),
            ui::ModalResult::No);
  std::string value;
  // InputBox writes the scripted text into value and returns true; its prompt is recorded as a
  // call's text.
  EXPECT_TRUE(ui::Dialogs().InputBox({"Código", "Nuevo código:", ""}, value));
  EXPECT_EQ(value, "00042");

  ASSERT_EQ(dialogs.Calls().size(), 2u);
  EXPECT_EQ(dialogs.Calls()[0].caption, "Tarvex");
  EXPECT_EQ(dialogs.Calls()[0].text, "¿Seguro?");
  EXPECT_EQ(dialogs.Calls()[0].icon, ui::MsgIcon::Question);
  EXPECT_EQ(dialogs.Calls()[0].buttons, ui::mbYesNo);
  EXPECT_EQ(dialogs.Calls()[1].text, "Nuevo código:");
  // Pending counts scripted answers not yet used, so zero shows that both were consumed.
  EXPECT_EQ(dialogs.Pending(), 0u);
}

TEST(ScriptedDialogs, UnscriptedCallFailsInsteadOfBlocking) {
  // The block must raise exactly one nonfatal failure whose message contains the unanswered text,
  // so the report names the call that lacked an answer.
  EXPECT_NONFATAL_FAILURE(
      {
        ScriptedDialogs dialogs;
        EXPECT_THROW(ui::ShowMessage("Error", "Sin respuesta"), ScriptedDialogs::UnscriptedDialog);
      },
      "Sin respuesta");
}

TEST(ScriptedDialogs, FormsAreHandedToTheScript) {
  struct Form : ui::ModalForm {
    std::string code;
    std::string FormName() const override { return "FPideCodigoArticulo"; }
    // ExecModal would give Cancel, so an OK result proves RunModal handed the form to the script
    // instead of running it.
    ui::ModalResult ExecModal() override { return ui::ModalResult::Cancel; }
  } form;
  ScriptedDialogs dialogs;
  // The script receives the form through its base class and may fill the form's fields before
  // choosing the result.
  dialogs.ExpectForm([](ui::ModalForm& f) {
    static_cast<Form&>(f).code = "A1";
    return ui::ModalResult::OK;
  });
  EXPECT_EQ(ui::Dialogs().RunModal(form), ui::ModalResult::OK);
  EXPECT_EQ(form.code, "A1");
  // For a form, the recorded caption is its FormName.
  EXPECT_EQ(dialogs.Calls().at(0).caption, "FPideCodigoArticulo");
}

TEST(ScriptedDialogs, WithoutAServiceEverythingIsRefused) {
  // No ScriptedDialogs exists here, so the message is refused with Cancel.
  EXPECT_EQ(ui::ShowMessage("x", "y"), ui::ModalResult::Cancel);
}

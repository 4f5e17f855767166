/*
 * Tests the application runtime. Once Terminate or Interrupt marks it terminated, modal forms end
 * with Cancel without reaching the dialog service. After an interrupt, message boxes answer as
 * their close button would. ShowException puts an exception's message under the module caption
 * with a stop icon. ScriptedDialogs records every call that does reach the service.
 */
#include "app/AppRuntime.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "tests/support/ScriptedDialogs.h"

namespace {

using testing_support::ScriptedDialogs;

struct Form : ui::ModalForm {
  std::string FormName() const override { return "FPrueba"; }
  ui::ModalResult ExecModal() override { return ui::ModalResult::OK; }
};

class AppRuntimeTest : public testing::Test {
protected:
  // Application() is shared, so resetting on both entry and exit keeps one test's terminated or
  // interrupted state out of the next.
  AppRuntimeTest() { Application().Reset(); }
  ~AppRuntimeTest() override { Application().Reset(); }
  ScriptedDialogs dialogs_;
};

TEST_F(AppRuntimeTest, WhileTerminatingModalFormsEndAtOnceWithCancel) {
  Form form;
  auto ok = [](ui::ModalForm&) { return ui::ModalResult::OK; };
  // There are two scripted answers, one for each run before termination. Runs after termination
  // must consume none, as the call count of 2 confirms.
  dialogs_.ExpectForm(ok).ExpectForm(ok);
  TTerminatingDialogs gate(dialogs_);
  EXPECT_EQ(gate.RunModal(form), ui::ModalResult::OK);
  EXPECT_EQ(Application().RunModal(form), ui::ModalResult::OK);

  Application().Terminate();
  EXPECT_TRUE(Application().Terminated());
  EXPECT_EQ(Application().RunModal(form), ui::ModalResult::Cancel);
  EXPECT_EQ(ui::ModalResultCode(gate.RunModal(form)), 2);
  EXPECT_EQ(dialogs_.Calls().size(), 2u);  // neither run reached the service
  // Boxes still go through.
  dialogs_.Expect(ui::ModalResult::Yes);
  // After Terminate, unlike after Interrupt, a message box still reaches the service and returns
  // the scripted Yes.
  EXPECT_EQ(gate.MessageBox({"t", "¿Seguro?", ui::MsgIcon::Question, ui::mbYesNo}),
            ui::ModalResult::Yes);
  // The event loop is not entered.
  EXPECT_EQ(Application().Run(), 0);
}

// After a termination signal nobody is there to answer: every box answers at
// once as its close button would, and none reaches the screen.
TEST_F(AppRuntimeTest, AfterASignalBoxesAnswerAsClosedWithoutShowing) {
  TTerminatingDialogs gate(dialogs_);
  Application().Interrupt();
  EXPECT_TRUE(Application().Terminated());
  const struct {
    unsigned botones;
    ui::ModalResult respuesta;
  } casos[] = {{ui::mbOK, ui::ModalResult::OK},
               {ui::mbYesNo, ui::ModalResult::No},
               {ui::mbYesNoCancel, ui::ModalResult::Cancel},
               {ui::mbOKCancel, ui::ModalResult::Cancel}};
  for (const auto& c : casos)
    EXPECT_EQ(gate.MessageBox({"t", "¿Seguro?", ui::MsgIcon::Question, c.botones}), c.respuesta);
  EXPECT_EQ(gate.CustomMessageBox("¿Seguro?", "t", 4, 0, false), 7);  // Yes/No: No
  EXPECT_EQ(gate.CustomMessageBox("Hecho", "t", 0, 0, false), 1);
  std::string texto;
  EXPECT_FALSE(gate.InputBox({"t", "Código", ""}, texto));
  EXPECT_TRUE(dialogs_.Calls().empty());
  // Reset clears the interrupt flag as well as the terminated state.
  Application().Reset();
  EXPECT_FALSE(Application().Interrupted());
}

TEST_F(AppRuntimeTest, TheExceptionDisplayShowsTheMessageUnderTheTitle) {
  dialogs_.Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK);
  Application().ShowException(EAbort());
  // With no exception given, the box still shows, but with an empty text.
  Application().ShowException();
  ASSERT_EQ(dialogs_.Calls().size(), 2u);
  EXPECT_EQ(dialogs_.Calls()[0].caption, "Módulo Distribución - Tarvex ERP");
  EXPECT_EQ(dialogs_.Calls()[0].text, "Operation aborted");
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Stop);
  EXPECT_EQ(dialogs_.Calls()[1].text, "");
}

}  // namespace

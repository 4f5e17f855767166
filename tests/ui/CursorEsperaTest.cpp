// The busy cursor: scopes nest and may end early, and no box, picker or modal
// form is ever shown under it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QCursor>
#include <QGuiApplication>

#include "platform/ui/DialogService.h"
#include "tests/support/QtApp.h"
#include "ui/CursorEspera.h"

namespace {

// True only while an override cursor is set and its shape is the wait cursor.
bool Ocupado() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

// Answers everything and notes whether the busy cursor was up while it did.
class Observador : public ui::DialogService {
public:
  std::vector<bool> ocupado;
  std::function<void()> durante;  // runs while a message box is up

  // Each answer records whether the busy cursor was up at that moment, so a test can compare the
  // whole sequence afterwards.
  ui::ModalResult MessageBox(const ui::MessageRequest&) override {
    Nota();
    if (durante) durante();
    return ui::ModalResult::OK;
  }
  bool InputBox(const ui::InputRequest&, std::string&) override { return Nota(); }
  bool PickFile(const ui::FileRequest&, std::string&) override { return Nota(); }
  bool PickFolder(const std::string&, const std::string&, std::string&) override { return Nota(); }
  ui::ModalResult RunModal(ui::ModalForm&) override {
    Nota();
    return ui::ModalResult::OK;
  }
  int CustomMessageBox(const std::string&, const std::string&, unsigned, int, bool) override {
    Nota();
    return 1;
  }

private:
  // Returns true, so the bool dialogs answer as if the user had entered or picked something.
  bool Nota() {
    ocupado.push_back(Ocupado());
    return true;
  }
};

class Formulario : public ui::ModalForm {
public:
  std::string FormName() const override { return "Formulario"; }
  ui::ModalResult ExecModal() override { return ui::ModalResult::OK; }
};

class CursorEsperaTest : public testing::Test {
protected:
  // Routes ui::ShowMessage and ui::Dialogs() to the observer; TearDown removes it and checks that
  // no override cursor is left behind.
  void SetUp() override {
    testing_support::QtApp();
    ui::SetDialogs(&observador_);
  }
  void TearDown() override {
    ui::SetDialogs(nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }

  Observador observador_;
};

// Ending the inner scope leaves the outer one busy. Termina ends the outer scope early, and a
// second Termina and the destructor change nothing more.
TEST_F(CursorEsperaTest, ScopesNestAndMayEndEarly) {
  EXPECT_FALSE(Ocupado());
  {
    ui::CursorEspera fuera;
    EXPECT_TRUE(Ocupado());
    {
      ui::CursorEspera dentro;
      EXPECT_TRUE(Ocupado());
    }
    EXPECT_TRUE(Ocupado());
    fuera.Termina();
    EXPECT_FALSE(Ocupado());
    fuera.Termina();
    EXPECT_FALSE(Ocupado());
  }
  EXPECT_FALSE(Ocupado());
  EXPECT_EQ(&ui::Dialogs(), &observador_);
}

// All six dialogs saw no busy cursor, yet it is up again after each, so it is lifted only while a
// dialog runs.
TEST_F(CursorEsperaTest, NoDialogIsShownUnderTheBusyCursor) {
  {
    ui::CursorEspera fuera;
    ui::CursorEspera dentro;
    std::string texto;
    Formulario formulario;
    ui::ShowMessage("Error", "texto", ui::MsgIcon::Stop);
    EXPECT_TRUE(Ocupado());
    ui::Dialogs().InputBox({}, texto);
    ui::Dialogs().PickFile({}, texto);
    ui::Dialogs().PickFolder("", "", texto);
    ui::Dialogs().RunModal(formulario);
    ui::Dialogs().CustomMessageBox("texto", "Aviso", 0x30, 0, false);
    EXPECT_TRUE(Ocupado());
  }
  EXPECT_EQ(observador_.ocupado, std::vector<bool>(6, false));
  EXPECT_EQ(&ui::Dialogs(), &observador_);
}

// A scope opened inside the box's callback shows the busy cursor there. The box itself recorded
// false, and the outer scope is busy again once the box returns.
TEST_F(CursorEsperaTest, ABusyScopeOpenedWhileABoxIsUpEndsWithIt) {
  bool ocupadoDurante = false;
  observador_.durante = [&] {
    ui::CursorEspera temporizador;
    ocupadoDurante = Ocupado();
  };
  {
    ui::CursorEspera espera;
    ui::ShowMessage("Pregunta", "¿Seguro?", ui::MsgIcon::Question, ui::mbYesNo);
    EXPECT_TRUE(Ocupado());
  }
  EXPECT_TRUE(ocupadoDurante);
  EXPECT_EQ(observador_.ocupado, std::vector<bool>{false});
}

}  // namespace

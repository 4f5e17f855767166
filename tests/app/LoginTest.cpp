/*
 * Drives the login dialog on top of the shell fixture, whose Arranca runs in this fixture's
 * constructor, so every test body starts with data_ and dialogs_ ready. Each test builds a
 * TFLogin, types into EUsuario and EPassword, fires acOkExecute, acCloseExecute or close(), and
 * then checks the boxes the scripted dialog service recorded, the user object, the form's
 * visibility and result, and the last user stored in the per-user 7KWOB.ini. ExpectRefused is the
 * common check after a rejected attempt, and it clears the recorded calls so that the next attempt
 * is counted from zero. Loops close each form before building the next.
 */
#include "app/FLogin.h"

#include <fstream>

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>

#include "config/ConfigAlmacen.h"
#include "config/Usuario.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "tests/app/ShellFixture.h"
#include "tests/support/PanelesEstado.h"

namespace {

namespace fs = std::filesystem;
using shell_test::kTitulo;
using ui::ModalResult;

class LoginTest : public shell_test::ShellTest {
protected:
  // Runs once per test, before the body; a test that needs another stored last user sets it
  // through data_ afterwards.
  LoginTest() { Arranca(); }

  std::string UltimoUsuarioGuardado() const {
    // The empty default lets a test tell a name that was never stored apart from a stored one.
    return TIniFile((Usuario() / "7KWOB.ini").string()).ReadString("General", "UltimoUsuario", "");
  }
  // A refusal is exactly one information box with only OK. The form stays shown with result code
  // 1, and the focus goes back to the password with all its text selected so that it can be typed
  // over.
  void ExpectRefused(TFLogin& form) {
    ASSERT_EQ(dialogs_.Calls().size(), 1u);
    const auto& box = dialogs_.Calls()[0];
    EXPECT_EQ(box.kind, testing_support::ScriptedDialogs::Call::Kind::Message);
    EXPECT_EQ(box.caption, kTitulo);
    EXPECT_EQ(box.text, "USUARIO Y/O PASSWORD INCORRECTOS!");
    EXPECT_EQ(box.icon, ui::MsgIcon::Information);
    EXPECT_EQ(box.buttons, ui::mbOK);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.ResultCode(), 1);
    EXPECT_EQ(QApplication::focusWidget(), form.EPassword);
    EXPECT_EQ(form.EPassword->selectedText(), form.EPassword->text());
    // Without this, the next attempt's size check would also count this box.
    dialogs_.Clear();
  }
};

TEST_F(LoginTest, OpensOnTheCompanysLastUserWithAnEmptyPassword) {
  // Each case pairs a stored last user with where the focus must land: a name sends it to the
  // password, and an empty name sends it to the name field.
  struct Case {
    const char* ultimo;
    bool focoEnPassword;
  } cases[] = {{"ana", true}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ultimo);
    data_->ConfigAlmacen->SetUltimoUsuario(c.ultimo);
    // A password left on the user object and text typed before showing both check that the dialog
    // always opens with an empty password.
    data_->Usuario->SetLogin("");
    data_->Usuario->SetPass("quedaba");
    TFLogin form;
    form.EPassword->setText("escrito antes");
    ASSERT_TRUE(testing_support::ShowActive(&form));
    EXPECT_EQ(form.windowTitle(), "Identificación");
    EXPECT_EQ(form.EUsuario->text(), c.ultimo);
    EXPECT_EQ(form.EPassword->text(), "");
    EXPECT_EQ(form.EPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(QApplication::focusWidget(), c.focoEnPassword ? form.EPassword : form.EUsuario);
    EXPECT_EQ(form.sbBaseMain->currentMessage(), "Demo");
    // The company's name whole, in its box inside the window.
    EXPECT_EQ(testing_support::EstadoNoEntero(form, *form.sbBaseMain), std::vector<std::string>{});
    // Closing each form keeps the next case from opening while this one is still shown.
    form.acCloseExecute();
  }
}

TEST_F(LoginTest, WrongCredentialsKeepTheDialogUntilTheRightOnesCloseIt) {
  TFLogin form;
  ASSERT_TRUE(testing_support::ShowActive(&form));
  form.EUsuario->setText("kelpo");
  form.EPassword->setText("mal");
  dialogs_.Expect(ModalResult::OK);
  form.acOkExecute();
  ExpectRefused(form);

  // The result code is still OK: the close box checks the typed ones again.
  dialogs_.Expect(ModalResult::OK);
  form.close();
  // close() runs the same check as OK because the result code is still 1, so it gives the same
  // single box and the form stays.
  ExpectRefused(form);

  // Only the password changes; the name typed earlier stays, and the correct pair closes the form
  // with no box, result 1, the user marked as administrator and the name stored as last user.
  form.EPassword->setText("secreto");
  form.acOkExecute();
  EXPECT_TRUE(dialogs_.Calls().empty());
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), 1);
  EXPECT_EQ(data_->Usuario->NombreLogin, "kelpo");
  EXPECT_TRUE(data_->Usuario->GetEsAdministrador());
  EXPECT_EQ(UltimoUsuarioGuardado(), "kelpo");
}

TEST_F(LoginTest, AnEmptyNameOrPasswordIsRefusedBeforeAnyQuery) {
  struct Case {
    const char* usuario;
    const char* contrasena;
  } cases[] = {{"", "secreto"}, {"kelpo", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.usuario) + "/" + c.contrasena);
    TFLogin form;
    ASSERT_TRUE(testing_support::ShowActive(&form));
    form.EUsuario->setText(c.usuario);
    form.EPassword->setText(c.contrasena);
    dialogs_.Expect(ModalResult::OK);
    form.acOkExecute();
    ExpectRefused(form);
    // An empty SQL text shows the refusal came before any statement was prepared.
    EXPECT_TRUE(form.Query->SQL().empty());
    form.acCloseExecute();
  }
  // No refused attempt stores a last user.
  EXPECT_EQ(UltimoUsuarioGuardado(), "");
}

TEST_F(LoginTest, CerrarPutsTheUserBackAndStoresNothing) {
  data_->ConfigAlmacen->SetUltimoUsuario("ana");
  TFLogin form;
  ASSERT_TRUE(testing_support::ShowActive(&form));
  form.EUsuario->setText("kelpo");
  form.EPassword->setText("secreto");
  form.acCloseExecute();
  EXPECT_FALSE(form.isVisible());
  // Closing gives result 2, puts back the stored last user as the login name, empties the password
  // and writes nothing.
  EXPECT_EQ(form.result(), 2);
  EXPECT_EQ(data_->Usuario->NombreLogin, "ana");
  EXPECT_EQ(data_->Usuario->Pass, "");
  EXPECT_EQ(UltimoUsuarioGuardado(), "ana");
  EXPECT_TRUE(dialogs_.Calls().empty());
}

// The login opens centred over the window that owns it (the splash, while it
// shows) or on the screen: also when an earlier run kept a place whose title
// bar lay off the screen, where the window manager had put it.
TEST_F(LoginTest, OpensCentredOverItsOwnerOrOnTheScreen) {
  // A frameless splash at a fixed place; waiting until it is exposed makes its frame geometry real
  // before the centres are compared.
  QWidget splash(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
  splash.setGeometry(90, 70, 480, 317);
  splash.show();
  ASSERT_TRUE(testing_support::WaitFor([&] { return splash.windowHandle()->isExposed(); }));
  struct Case {
    bool sobreSplash;
    const char* guardado;  // the [FLogin] section an earlier run left
  } cases[] = {{true, nullptr},
               {false, nullptr},
               {true, "[FLogin]\nLeft=0\nTop=0\nWidth=368\nHeight=180\nMaximized=0\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sobreSplash ? "sobre el splash" : "sin dueño") +
                 (c.guardado ? ", guardado en 0,0" : ""));
    TFLogin form(c.sobreSplash ? &splash : nullptr);
    const std::string posiciones = form.PlacementFile().toStdString();
    // Removing the placement file keeps the place saved by the previous case from reaching this
    // one.
    fs::remove(posiciones);
    if (c.guardado) std::ofstream(posiciones) << c.guardado;
    ASSERT_TRUE(testing_support::ShowActive(&form));
    const QPoint centro = c.sobreSplash ? splash.frameGeometry().center()
                                        : form.screen()->availableGeometry().center();
    const auto desvio = [&] { return form.frameGeometry().center() - centro; };
    // Under a window manager the frame comes a moment after the window, and
    // the form is centred again once it knows how big the frame is.
    testing_support::WaitFor([&] { return desvio().manhattanLength() <= 3; });
    EXPECT_LE(desvio().manhattanLength(), 3) << desvio().x() << "," << desvio().y();
    form.acCloseExecute();
  }
}

}  // namespace

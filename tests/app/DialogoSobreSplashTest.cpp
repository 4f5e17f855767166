#include "app/DialogoSobreSplash.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QWindow>

#include "app/AppRuntime.h"
#include "app/FLogin.h"
#include "app/FSplash.h"
#include "tests/support/QtApp.h"
#include "ui/FBaseForm.h"

namespace {

// Stands for the real service: records, at the moment each window would
// show, whether the splash still asks to stay on top and whom the window is
// transient for. A form may open a box of its own meanwhile.
class Testigo : public ui::DialogService {
public:
  struct Visto {
    std::string que;
    bool splashEncima = true;
    const QWindow* transitoriaDe = nullptr;
  };

  ui::ModalResult MessageBox(const ui::MessageRequest& request) override {
    vistos.push_back({request.text, FSplash->EnPrimerPlano(), nullptr});
    return ui::ModalResult::OK;
  }
  bool InputBox(const ui::InputRequest& request, std::string&) override {
    vistos.push_back({request.prompt, FSplash->EnPrimerPlano(), nullptr});
    return false;
  }
  bool PickFile(const ui::FileRequest& request, std::string&) override {
    vistos.push_back({request.caption, FSplash->EnPrimerPlano(), nullptr});
    return false;
  }
  bool PickFolder(const std::string& caption, const std::string&, std::string&) override {
    vistos.push_back({caption, FSplash->EnPrimerPlano(), nullptr});
    return false;
  }
  ui::ModalResult RunModal(ui::ModalForm& form) override {
    auto& widget = dynamic_cast<QWidget&>(form);
    widget.show();  // as exec would: the window is made and mapped
    vistos.push_back({form.FormName(), FSplash->EnPrimerPlano(),
                      widget.windowHandle() ? widget.windowHandle()->transientParent() : nullptr});
    if (dentro) dentro();
    widget.hide();
    return ui::ModalResult::Cancel;
  }

  std::vector<Visto> vistos;
  std::function<void()> dentro;
};

class DialogoSobreSplashTest : public testing::Test {
protected:
  void SetUp() override {
    testing_support::QtApp();
    propio_ = std::make_unique<TFSplash>(TSplashVersionInfo{});
    propio_->ShowSplash();
    FSplash = propio_.get();
    ui::SetDialogs(&servicio_);
  }
  void TearDown() override {
    ui::SetDialogs(nullptr);
    FSplash = nullptr;
    Application().Reset();
  }

  std::unique_ptr<TFSplash> propio_;
  Testigo testigo_;
  TTerminatingDialogs servicio_{testigo_};
};

// A window manager keeps a stay-on-top window above every normal one, so the
// start-up's windows only show over the splash while it stops asking for it.
TEST_F(DialogoSobreSplashTest, EveryStartUpWindowOpensWithTheSplashStepsDown) {
  ASSERT_TRUE(propio_->EnPrimerPlano());
  EXPECT_TRUE(propio_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

  ui::ShowMessage("Módulo Distribución - Tarvex ERP",
                  "No existe la base de datos de sistema\r\r\tEjecute Tarvex ERP para recrearla.",
                  ui::MsgIcon::Stop);
  std::string valor;
  ui::Dialogs().InputBox({"c", "pregunta", ""}, valor);
  ui::Dialogs().PickFile({"fichero", "", "", "", false}, valor);
  ui::Dialogs().PickFolder("carpeta", "", valor);
  ui::Dialogs().CustomMessageBox("caja propia", "c", 0, 0, false);
  {
    // The login as the main form builds it, and a base form without owner.
    TFLogin login(FSplash);
    EXPECT_EQ(Application().RunModal(login), ui::ModalResult::Cancel);
    EXPECT_TRUE(login.isWindow());
    EXPECT_EQ(login.parentWidget(), propio_.get());
    TFBaseForm suelta;
    suelta.setObjectName("suelta");
    suelta.ShowModal();
  }
  const std::vector<std::string> esperados = {
      "No existe la base de datos de sistema\r\r\tEjecute Tarvex ERP para recrearla.",
      "pregunta",
      "fichero",
      "carpeta",
      "caja propia",
      "FLogin",
      "suelta"};
  ASSERT_EQ(testigo_.vistos.size(), esperados.size());
  for (size_t i = 0; i < esperados.size(); ++i) {
    SCOPED_TRACE(esperados[i]);
    EXPECT_EQ(testigo_.vistos[i].que, esperados[i]);
    EXPECT_FALSE(testigo_.vistos[i].splashEncima);
  }
  // Both forms are transient for the splash: the window manager keeps them
  // in front of it.
  EXPECT_EQ(testigo_.vistos[5].transitoriaDe, propio_->windowHandle());
  EXPECT_EQ(testigo_.vistos[6].transitoriaDe, propio_->windowHandle());
  // Between windows the splash is back on top, and still shows.
  EXPECT_TRUE(propio_->EnPrimerPlano());
  EXPECT_TRUE(propio_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(propio_->isVisible());
}

TEST_F(DialogoSobreSplashTest, ABoxFromAnOpenFormKeepsTheSplashDownUntilTheFormCloses) {
  bool encimaTrasLaCaja = true;
  testigo_.dentro = [&] {
    ui::ShowMessage("c", "dentro");
    encimaTrasLaCaja = propio_->EnPrimerPlano();
  };
  TFBaseForm form;
  form.setObjectName("fuera");
  form.ShowModal();
  ASSERT_EQ(testigo_.vistos.size(), 2u);
  EXPECT_FALSE(testigo_.vistos[1].splashEncima);
  EXPECT_FALSE(encimaTrasLaCaja);
  EXPECT_TRUE(propio_->EnPrimerPlano());
}

// A modal start-up dialog takes the clicks from the splash: its close button
// is hidden while any such window is open, nested ones included.
TEST_F(DialogoSobreSplashTest, TheCloseButtonIsHiddenWhileAStartUpWindowIsOpen) {
  ASSERT_TRUE(propio_->btnCerrar->isVisible());
  bool vistoConElFormulario = true;
  bool vistoTrasLaCaja = true;
  testigo_.dentro = [&] {
    vistoConElFormulario = propio_->btnCerrar->isVisible();
    ui::ShowMessage("c", "dentro");
    vistoTrasLaCaja = propio_->btnCerrar->isVisible();
  };
  TFBaseForm form;
  form.setObjectName("fuera");
  form.ShowModal();
  EXPECT_FALSE(vistoConElFormulario);
  EXPECT_FALSE(vistoTrasLaCaja);
  EXPECT_TRUE(propio_->btnCerrar->isVisible());
  EXPECT_TRUE(propio_->btnCerrar->isEnabled());
}

TEST_F(DialogoSobreSplashTest, WithoutTheSplashNothingChanges) {
  propio_->CloseSplash();  // the main form showed
  TFBaseForm form;
  form.setObjectName("principal");
  form.ShowModal();
  ASSERT_EQ(testigo_.vistos.size(), 1u);
  EXPECT_EQ(testigo_.vistos[0].transitoriaDe, nullptr);
  EXPECT_TRUE(propio_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

}  // namespace

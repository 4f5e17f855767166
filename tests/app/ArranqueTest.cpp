#include "app/Arranque.h"

#include <functional>

#include <QAction>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include "app/FPrincipal.h"
#include "app/FResources.h"
#include "app/FSplash.h"
#include "partners/estrellagalicia/forms/FormulariosEstrellaGalicia.h"
#include "partners/heineken/forms/FormulariosHeineken.h"
#include "partners/tien21/forms/FormulariosTien21.h"
#include "tests/app/ShellFixture.h"
#include "ui/FBaseForm.h"
#include "ui/FBuscarFamilia.h"
#include "ui/FBusquedaBaseForm.h"

namespace {

using shell_test::kTitulo;
using Kind = testing_support::ScriptedDialogs::Call::Kind;

class ArranqueTest : public shell_test::ShellTest {
protected:
  TArranque::TEntorno Entorno(bool conSplash = false) {
    TArranque::TEntorno entorno;
    entorno.Pondavia = entorno_;
    entorno.ConSplash = conSplash;
    return entorno;
  }
  // Notes whether an event loop ran, and ends it if one did; the start-up's
  // own message processing does not count.
  void VigilaBucle(std::function<void()> enElBucle = [] { QCoreApplication::quit(); }) {
    QObject::connect(&vigia_, &QTimer::timeout, [this, enElBucle] {
      if (QThread::currentThread()->loopLevel() == 0) return;
      vigia_.stop();
      enBucle_ = true;
      enElBucle();
    });
    vigia_.start(0);
  }
  QTimer vigia_;
  bool enBucle_ = false;
};

TEST_F(ArranqueTest, AfterTheLoginTheMainFormShowsAndTheLoopRunsUntilItCloses) {
  selector_.Elige(empresa_);
  Identifica("kelpo", "secreto", [](TFLogin& form) {
    // The splash is on screen while the start-up and the login run, and the
    // login goes over it.
    EXPECT_TRUE(FSplash && FSplash->isVisible());
    EXPECT_EQ(form.parentWidget(), FSplash);
  });
  bool visible = false;
  bool splashVisible = true;
  VigilaBucle([&] {
    visible = FPrincipal && FPrincipal->isVisible();
    splashVisible = FSplash && FSplash->isVisible();
    // Closing the main form ends the loop.
    if (FPrincipal) FPrincipal->close();
  });
  {
    TArranque arranque(Entorno(true));
    EXPECT_EQ(arranque.Ejecuta(), 0);
    EXPECT_TRUE(enBucle_);
    EXPECT_TRUE(visible);
    EXPECT_FALSE(splashVisible);
    EXPECT_NE(PondaviaData, nullptr);
    EXPECT_NE(FResources, nullptr);
    EXPECT_EQ(FPrincipal->windowTitle(), kTitulo);
  }
  EXPECT_EQ(dialogs_.Calls().size(), 1u);  // the login
  // Everything goes with the start-up object, the data module too.
  EXPECT_EQ(PondaviaData, nullptr);
  EXPECT_EQ(FPrincipal, nullptr);
  EXPECT_EQ(FSplash, nullptr);
  EXPECT_EQ(FResources, nullptr);
}

// The start-up's windows open while the data module is built, before the
// pictures' module is published after the main form; they have their
// pictures all the same.
TEST_F(ArranqueTest, TheLoginHasItsPicturesBeforeThePicturesModuleIsPublished) {
  selector_.Elige(empresa_);
  Identifica("kelpo", "secreto", [](TFLogin& form) {
    EXPECT_EQ(FResources, nullptr);
    EXPECT_FALSE(form.acOk->icon().isNull());
    EXPECT_FALSE(form.btnOk->icon().isNull());
    EXPECT_FALSE(form.btnClose->icon().isNull());
  });
  VigilaBucle();
  TArranque arranque(Entorno());
  EXPECT_EQ(arranque.Ejecuta(), 0);
  EXPECT_NE(FResources, nullptr);
}

TEST_F(ArranqueTest, WhenTheStartUpGivesUpTheRestIsBuiltAndTheLoopIsNotEntered) {
  selector_.Cancela();
  VigilaBucle();
  TArranque arranque(Entorno());
  EXPECT_EQ(arranque.Ejecuta(), 0);

  EXPECT_TRUE(dialogs_.Calls().empty());  // the login ended without a window
  EXPECT_EQ(Application().Tag, 666);
  EXPECT_FALSE(enBucle_);
  ASSERT_NE(FPrincipal, nullptr);
  EXPECT_FALSE(FPrincipal->isVisible());
  EXPECT_EQ(FPrincipal->StatusText(1), "Usuario : ");
  EXPECT_NE(FBaseForm, nullptr);
  EXPECT_NE(FSeleccionaBD2, nullptr);
  EXPECT_NE(FImpExpEstrellaGalicia, nullptr);
  EXPECT_NE(FFiltroAlbaranesHeineken, nullptr);
  EXPECT_NE(FFiltroVentasHeineken, nullptr);
  EXPECT_NE(FImportacionTien21, nullptr);
  EXPECT_NE(FResources, nullptr);
  EXPECT_NE(FBusquedaBaseForm, nullptr);
  EXPECT_NE(FBuscarFamilia, nullptr);
}

TEST_F(ArranqueTest, ANeverMigratedCompanyShowsTwoBoxesAndNoMainForm) {
  Ejecuta("DELETE FROM CONFIG;");
  selector_.Elige(empresa_);
  dialogs_.Expect(ui::ModalResult::OK).Expect(ui::ModalResult::OK);
  VigilaBucle();
  TArranque arranque(Entorno());
  EXPECT_EQ(arranque.Ejecuta(), 0);

  ASSERT_EQ(dialogs_.Calls().size(), 2u);
  EXPECT_EQ(dialogs_.Calls()[0].text,
            "Base de datos aún no migrada a la nueva versión. Inicie sesión con esta base de datos "
            "en Tarvex ERP 4.6 o superior.");
  const auto& abort = dialogs_.Calls()[1];
  EXPECT_EQ(abort.kind, Kind::Message);
  EXPECT_EQ(abort.caption, kTitulo);
  EXPECT_EQ(abort.text, "Operation aborted");
  EXPECT_EQ(abort.icon, ui::MsgIcon::Stop);
  EXPECT_EQ(FPrincipal, nullptr);
  EXPECT_EQ(FResources, nullptr);  // created after the main form
  EXPECT_EQ(PondaviaData, nullptr);
  EXPECT_FALSE(enBucle_);
}

TEST_F(ArranqueTest, AThrownObjectThatIsNoExceptionIsShownWithAnEmptyMessage) {
  selector_.respuestas.push_back(
      [](std::string&, int&, std::string&, std::string&, std::string&) -> int { throw 42; });
  dialogs_.Expect(ui::ModalResult::OK);
  TArranque arranque(Entorno());
  EXPECT_EQ(arranque.Ejecuta(), 0);

  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].caption, kTitulo);
  EXPECT_EQ(dialogs_.Calls()[0].text, "");
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Stop);
  EXPECT_EQ(FPrincipal, nullptr);
}

}  // namespace

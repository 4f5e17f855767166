#include "app/InstanciaUnica.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include "tests/support/QtApp.h"

namespace {

const QString kTitulo = QString::fromUtf8("Módulo Distribución - Tarvex ERP");

class InstanciaUnicaTest : public testing::Test {
protected:
  void SetUp() override {
    testing_support::QtApp();
    // Local socket paths are short: the folder goes under /tmp.
    ASSERT_TRUE(carpeta_.isValid());
  }
  QTemporaryDir carpeta_{QStringLiteral("/tmp/tarvex-guard-XXXXXX")};
};

TEST_F(InstanciaUnicaTest, OneCopyHoldsTheGuardAndHearsTheOthersRequest) {
  int activaciones = 0;
  {
    TInstanciaUnica primera(kTitulo, carpeta_.path());
    primera.OnActivar = [&] { ++activaciones; };
    ASSERT_TRUE(primera.Adquiere());

    TInstanciaUnica segunda(kTitulo, carpeta_.path());
    EXPECT_FALSE(segunda.Adquiere());
    EXPECT_TRUE(segunda.PideActivacion());
    EXPECT_TRUE(testing_support::WaitFor([&] { return activaciones == 1; }));

    // Another title is another program.
    TInstanciaUnica otra(kTitulo + " ", carpeta_.path());
    EXPECT_TRUE(otra.Adquiere());
  }
  // A copy that ended leaves its guard to the next.
  TInstanciaUnica siguiente(kTitulo, carpeta_.path());
  EXPECT_TRUE(siguiente.Adquiere());
  EXPECT_EQ(activaciones, 1);
}

TEST_F(InstanciaUnicaTest, ARequestWithNoCopyListeningFindsNothing) {
  TInstanciaUnica sola(kTitulo, carpeta_.path());
  EXPECT_FALSE(sola.PideActivacion(200));
}

TEST_F(InstanciaUnicaTest, OnlyTheShownWindowWithTheExactTitleIsBroughtForward) {
  QWidget principal;
  principal.setWindowTitle(kTitulo);
  EXPECT_FALSE(ActivaVentanaPrincipal(&principal, kTitulo));  // not shown yet
  EXPECT_FALSE(ActivaVentanaPrincipal(nullptr, kTitulo));

  principal.showMinimized();
  EXPECT_FALSE(ActivaVentanaPrincipal(&principal, kTitulo + "x"));
  EXPECT_TRUE(principal.isMinimized());
  EXPECT_TRUE(ActivaVentanaPrincipal(&principal, kTitulo));
  EXPECT_FALSE(principal.isMinimized());
}

TEST_F(InstanciaUnicaTest, TheModalDialogOverTheMainWindowIsTheOneActivated) {
  QWidget principal;
  principal.setWindowTitle(kTitulo);
  principal.show();
  QWidget dialogo(&principal, Qt::Dialog);
  dialogo.setWindowModality(Qt::ApplicationModal);
  dialogo.show();
  QWidget otra;  // the user went to another window meanwhile
  otra.show();
  otra.activateWindow();
  ASSERT_TRUE(testing_support::WaitFor([&] { return QApplication::activeWindow() == &otra; }));

  EXPECT_TRUE(ActivaVentanaPrincipal(&principal, kTitulo));
  EXPECT_TRUE(testing_support::WaitFor([&] { return QApplication::activeWindow() == &dialogo; }));
}

#ifdef TARVEX_PROGRAM
// The real program, with data folders of its own and no system database, so
// that the first copy waits in the box that says so.
class ProgramaTest : public InstanciaUnicaTest {
protected:
  QProcess* Arranca(const QString& carpetaTrabajo) {
    auto* proceso = new QProcess;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert("QT_QPA_PLATFORM", "offscreen");
    entorno.insert("XDG_RUNTIME_DIR", carpeta_.path());
    entorno.insert("TARVEX_USER_APPDATA", datos_.filePath("user"));
    entorno.insert("TARVEX_COMMON_APPDATA", datos_.filePath("common"));
    proceso->setProcessEnvironment(entorno);
    proceso->setWorkingDirectory(carpetaTrabajo);
    proceso->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proceso->start(QStringLiteral(TARVEX_PROGRAM), {"-gi"});
    return proceso;
  }
  QTemporaryDir datos_;
  QTemporaryDir trabajo1_;
  QTemporaryDir trabajo2_;
};

TEST_F(ProgramaTest, ASecondCopyEndsAtOnceWithoutASplashWhileTheFirstRuns) {
  std::unique_ptr<QProcess> primera(Arranca(trabajo1_.path()));
  ASSERT_TRUE(primera->waitForStarted(30000));
  // With -gi the splash saves its picture when it shows.
  const QString splash1 = QDir(trabajo1_.path()).filePath("Splash.bmp");
  ASSERT_TRUE(testing_support::WaitFor([&] { return QFile::exists(splash1); }, 60000))
      << "the first copy never showed its splash";

  std::unique_ptr<QProcess> segunda(Arranca(trabajo2_.path()));
  ASSERT_TRUE(segunda->waitForFinished(120000)) << "the second copy never ended";
  EXPECT_EQ(segunda->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(segunda->exitCode(), 0);
  EXPECT_FALSE(QFile::exists(QDir(trabajo2_.path()).filePath("Splash.bmp")));

  // The first copy is still waiting in its first window.
  EXPECT_EQ(primera->state(), QProcess::Running);
  primera->kill();
  primera->waitForFinished(30000);
}
#endif

}  // namespace

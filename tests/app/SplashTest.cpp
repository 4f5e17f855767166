/*
 * Tests the splash and about form built from TSplashVersionInfo. The title and labels come from
 * the version fields, and the gi switch writes Splash.bmp into the current folder. The status
 * label and progress bar stay hidden until the start-up shows them through IStartupSplash. The
 * support label calls the OpenAddress hook only on a press and release inside it, and the close
 * button calls RequestTerminate. The fixture switches the current folder to a temporary one so the
 * picture lands there, then restores it after each test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/FSplash.h"
#include "tests/support/QtApp.h"

namespace {

// Every field is filled here. Tests that need one empty clear it on their own copy.
TSplashVersionInfo Version() {
  TSplashVersionInfo info;
  info.CompanyName = "Vorteq Sistemas";
  info.ProductName = "Zuva Distribución";
  info.ProductVersion = "4.6.0.0";
  info.LegalCopyright = "© Vorteq";
  info.Telefono = "900 100 200";
  info.WWW = "https://soporte.example";
  return info;
}

class SplashTest : public ::testing::Test {
protected:
  void SetUp() override {
    testing_support::QtApp();
    ASSERT_TRUE(folder_.isValid());
    previous_ = QDir::currentPath();
    QDir::setCurrent(folder_.path());
  }
  void TearDown() override { QDir::setCurrent(previous_); }

  void Mouse(QWidget* widget, QEvent::Type type, QPoint at) {
    // A press carries LeftButton as the held button and a release carries none, as a real click
    // does. The global point is mapped from the local one so both coordinates agree.
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }

  QTemporaryDir folder_;
  QString previous_;
};

}  // namespace

TEST_F(SplashTest, TheGiSwitchSavesAPictureOfTheSplash) {
  struct Case {
    QStringList arguments;
    bool written;
  } cases[] = {
      {{"-gi"}, true}, {{"/GI"}, true}, {{"-Gi", "otro"}, true},
      {{}, false},     {{"gi"}, false}, {{"-gix"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    // Removed before each case, so a picture left by an earlier case cannot make a refusing case
    // look like it wrote one.
    QFile::remove("Splash.bmp");
    TFSplash splash(Version());
    splash.SetArguments(c.arguments);
    splash.ShowSplash();
    QFile file("Splash.bmp");
    EXPECT_EQ(file.exists(), c.written);
    if (c.written) {
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      // "BM" is the signature every BMP file starts with.
      EXPECT_EQ(file.read(2), QByteArray("BM"));
    }
  }
}

TEST_F(SplashTest, TextsComeFromTheVersionInformation) {
  TFSplash splash(Version());
  // Company and product are joined with " - ", then " -> Acerca" is added.
  EXPECT_EQ(splash.windowTitle(),
            QString::fromUtf8("Vorteq Sistemas - Zuva Distribución -> Acerca"));
  EXPECT_EQ(splash.lbProductVersion->text(), "4.6.0.0");
  EXPECT_EQ(splash.LabelLegalCopyright->text(), QString::fromUtf8("© Vorteq"));
  EXPECT_EQ(splash.LabelTelefono->text(), "900 100 200");
  EXPECT_EQ(splash.DireccionSoporte, "https://soporte.example");
  EXPECT_EQ(splash.GetClaveActualizacion(), "KWOB");
  EXPECT_FALSE(splash.imgAPP->isHidden());
}

TEST_F(SplashTest, StatusAndBarAreHiddenUntilTheStartUpShowsThem) {
  TFSplash splash(Version());
  splash.SetArguments({});
  // Showing the status before the splash does not stick, since painting the splash hides the label
  // and bar again. The status text keeps its default.
  splash.ShowEstado();  // shown too early: the first paint hides them again
  splash.ShowSplash();
  EXPECT_FALSE(splash.lbEstadoApertura->isVisible());
  EXPECT_FALSE(splash.pbEstadoApertura->isVisible());
  EXPECT_EQ(splash.Estado(), "Actualizando Base de Datos ...");

  IStartupSplash& seam = splash;
  // Driven through the interface the start-up uses: a range of 0 to 4, then one step, so the bar
  // moves from 0 to 1.
  seam.SetProgreso(0, 4);
  seam.ShowEstado();
  seam.StepProgreso();
  seam.SetEstado("Buscando actualizaciones ...");
  EXPECT_TRUE(splash.lbEstadoApertura->isVisible());
  EXPECT_TRUE(splash.pbEstadoApertura->isVisible());
  EXPECT_EQ(splash.pbEstadoApertura->maximum(), 4);
  EXPECT_EQ(seam.Progreso(), 1);
  EXPECT_EQ(splash.lbEstadoApertura->text(), "Buscando actualizaciones ...");
  seam.CloseSplash();
  EXPECT_FALSE(splash.isVisible());
}

TEST_F(SplashTest, SupportLabelOpensItsAddressOnlyWhenReleasedOnIt) {
  TFSplash splash(Version());
  splash.SetArguments({});
  std::vector<std::string> opened;
  splash.OpenAddress = [&opened](const std::string& address) { opened.push_back(address); };
  splash.ShowSplash();
  const QColor red(255, 0, 0), blue(0, 0, 255);

  Mouse(splash.LabelWWW, QEvent::MouseButtonPress, {2, 2});
  // Pressing marks the label red.
  EXPECT_EQ(splash.LabelWWW->palette().color(QPalette::WindowText), red);
  // The release lands at (-10, height + 10), outside the label. It restores blue and opens
  // nothing.
  Mouse(splash.LabelWWW, QEvent::MouseButtonRelease, {-10, splash.LabelWWW->height() + 10});
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(splash.LabelWWW->palette().color(QPalette::WindowText), blue);

  Mouse(splash.LabelWWW, QEvent::MouseButtonPress, {2, 2});
  // Press and release both at (2, 2), inside the label, open the address exactly once.
  Mouse(splash.LabelWWW, QEvent::MouseButtonRelease, {2, 2});
  EXPECT_EQ(opened, std::vector<std::string>{"https://soporte.example"});
}

TEST_F(SplashTest, WithoutTelefonoOrWWWTheLabelAndTheAddressStayEmpty) {
  TSplashVersionInfo info = Version();
  info.Telefono.clear();
  info.WWW.clear();
  TFSplash splash(info);
  splash.SetArguments({});
  int opened = 0;
  splash.OpenAddress = [&opened](const std::string&) { ++opened; };
  EXPECT_EQ(splash.LabelTelefono->text(), "");
  EXPECT_EQ(splash.DireccionSoporte, "");
  splash.ShowSplash();
  Mouse(splash.LabelWWW, QEvent::MouseButtonPress, {2, 2});
  // With WWW empty, a full click inside the label does not call the hook.
  Mouse(splash.LabelWWW, QEvent::MouseButtonRelease, {2, 2});
  EXPECT_EQ(opened, 0);
}

TEST_F(SplashTest, CloseButtonAsksTheApplicationToEnd) {
  TFSplash splash(Version());
  int requests = 0;
  splash.RequestTerminate = [&requests] { ++requests; };
  splash.btnCerrar->click();
  EXPECT_EQ(requests, 1);
  // The button never takes keyboard focus.
  EXPECT_EQ(splash.btnCerrar->focusPolicy(), Qt::NoFocus);
}

#include "app/TraduccionesQt.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include <QAbstractFileIconProvider>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPushButton>
#include <QTranslator>

#include "tests/support/QtApp.h"

namespace {

// Qt's standard buttons and its pickers speak Spanish once the start-up has
// loaded Qt's translations (Debian's qt6-translations-l10n).
TEST(TraduccionesQtTest, QtsOwnButtonsAndPickersSpeakSpanish) {
  QApplication& app = testing_support::QtApp();
  ASSERT_TRUE(CargaTraduccionesQt(app));
  {
    QDialogButtonBox botones(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    EXPECT_EQ(botones.button(QDialogButtonBox::Cancel)->text(), "Cancelar");
    EXPECT_EQ(botones.button(QDialogButtonBox::Open)->text(), "Abrir");
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Ver en:");
    // The pickers' type column and the calendars' months.
    EXPECT_EQ(QAbstractFileIconProvider().type(QFileInfo(QDir::tempPath())), "Carpeta");
    EXPECT_NE(QLocale().monthName(12, QLocale::ShortFormat), "Dec");
  }
  // The other tests of this binary see Qt as they found it.
  for (auto* traductor : app.findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
    QCoreApplication::removeTranslator(traductor);
    delete traductor;
  }
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), "Look in:");
  QLocale::setDefault(QLocale::c());
}

// Without a display Qt stops with its own plugin error in English, after the
// whole build; the run script says in one line what is missing, at once.
TEST(RunScriptTest, WithoutADisplayItSaysSoBeforeBuilding) {
  const std::string orden =
      std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM bash '") +
      TARVEX_SOURCE_DIR + "/scripts/run.sh' 2>&1; echo \"rc=$?\"";
  FILE* salida = ::popen(orden.c_str(), "r");
  ASSERT_NE(salida, nullptr);
  std::string texto;
  char bloque[512];
  while (size_t leidos = std::fread(bloque, 1, sizeof bloque, salida)) texto.append(bloque, leidos);
  ::pclose(salida);
  EXPECT_EQ(texto,
            "El programa necesita una pantalla gráfica (X11 o Wayland): no hay ninguna (DISPLAY "
            "está vacía).\nrc=1\n");
}

}  // namespace

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QStatusBar>

#include "config/ConfigAlmacen.h"
#include "config/forms/uFDatosConexion.h"
#include "config/forms/uFGeneraBD.h"
#include "config/forms/uFIBBackup.h"
#include "config/forms/uFSeleccionaBD2.h"
#include "tests/support/PanelesEstado.h"
#include "tests/ui/DatabaseAdminFixture.h"
#include "ui/FBaseForm.h"
#include "ui/StatusBar.h"

namespace {

using testing_support::TestDatabase;

class StatusBarTest : public admin_test::DatabaseAdminTest {
protected:
  db::Database& sistema = TestDatabase::Get().System();
  db::Transaction tranSis{sistema};
};

// Every dialog built on the base form, at the size its design gives it (its
// own size where it gives none): the status bar lies inside the window, and
// each of its panels, or the box of its simple text (the chooser's count),
// shows whole, both edges drawn inside the window.
TEST_F(StatusBarTest, EveryBaseFormShowsItsStatusBarAndItsPanelsWhole) {
  TConfigAlmacen config(folders.CommonFile("KWOB.ini"));
  config.SetRutaIniUsuario(folders.UserFile("KWOB.ini"));
  struct Caso {
    const char* formulario;
    std::function<std::unique_ptr<TFBaseForm>()> crea;
    QSize tamano;  // empty: its own
  } casos[] = {
      {"base",
       [] {
         auto form = std::make_unique<TFBaseForm>();
         form->SetStatusText(0, "Listo");
         form->SetStatusText(2, "Copia");
         return form;
       },
       QSize(400, 250)},
      {"selección de base de datos",
       [&]() -> std::unique_ptr<TFBaseForm> {
         return std::make_unique<TFSeleccionaBD2>(nullptr, sistema, tranSis, config);
       },
       QSize(500, 400)},
      {"datos de conexión",
       [&]() -> std::unique_ptr<TFBaseForm> {
         return std::make_unique<TFDatosConexion>(nullptr, sistema, tranSis);
       },
       {}},
      {"copias de seguridad",
       []() -> std::unique_ptr<TFBaseForm> {
         return std::make_unique<TFIBBackup>(nullptr, "/datos/E.FDB", 'R', nullptr, "1",
                                             "KWOB.ini");
       },
       {}},
      {"generación de base de datos",
       []() -> std::unique_ptr<TFBaseForm> {
         return std::make_unique<TFGeneraBD>(nullptr, "0.0.0.0", 3050);
       },
       QSize(800, 400)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.formulario);
    std::unique_ptr<TFBaseForm> form = c.crea();
    if (!c.tamano.isEmpty()) form->resize(c.tamano);
    form->show();
    QApplication::processEvents();
    if (!c.tamano.isEmpty()) {
      EXPECT_EQ(form->size(), c.tamano);
    }
    EXPECT_EQ(testing_support::EstadoNoEntero(*form, *form->sbBaseMain),
              std::vector<std::string>{});
    form->hide();
  }
}

// A status text longer than its panel, or of several lines, keeps the bar
// and each panel one line tall, so nothing above the bar moves, and does not
// widen the window: it ends in "…" (whole in the tooltip), and shows whole
// once the window is wide enough.
TEST_F(StatusBarTest, ALongTextKeepsTheBarAndItsPanelsOneLineTallAndEndsInAnEllipsis) {
  TFBaseForm form;
  form.resize(400, 250);
  form.SetStatusText(0, "Listo");
  form.show();
  QApplication::processEvents();
  const QList<TPanelBarra*> paneles =
      form.sbBaseMain->findChildren<TPanelBarra*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(paneles.size(), 3);
  const auto alturas = [&] {
    std::vector<int> h{form.sbBaseMain->height()};
    for (const TPanelBarra* panel : paneles) h.push_back(panel->height());
    return h;
  };
  const std::vector<int> antes = alturas();
  const QSize tamano = form.size();

  const QString largo =
      "Exportación de albaranes completada. Se han exportado 12 línea(s) y "
      "1 albarán(es) al fichero del concesionario.";
  for (const QString& texto : {largo + "\n", largo + "\nSegunda línea"}) {
    SCOPED_TRACE(texto.toStdString());
    form.SetStatusText(0, texto);
    QApplication::processEvents();
    EXPECT_EQ(alturas(), antes);
    EXPECT_EQ(form.size(), tamano);
    EXPECT_EQ(form.StatusText(0), texto);
    EXPECT_TRUE(paneles[0]->TextoRecortado().endsWith(QChar(0x2026)))
        << paneles[0]->TextoRecortado().toStdString();
    EXPECT_FALSE(paneles[0]->TextoMostrado().contains('\n'));
  }
  EXPECT_EQ(testing_support::EstadoNoEntero(form, *form.sbBaseMain), std::vector<std::string>{});

  form.SetStatusText(0, largo);
  form.resize(1600, 250);
  QApplication::processEvents();
  EXPECT_EQ(paneles[0]->TextoRecortado(), largo);
  EXPECT_EQ(alturas(), antes);
  form.hide();
}

}  // namespace

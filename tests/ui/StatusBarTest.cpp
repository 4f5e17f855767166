#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QProgressBar>
#include <QStatusBar>
#include <QVBoxLayout>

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

// Bars of two and three panels, short and long texts: a panel whose text
// fits keeps it whole, a long text takes only the room the others leave and
// uses all of it (long ones share it evenly), a panel's designed width beyond
// its text is given up before any text is cut, a progress bar shown over a
// panel keeps it as designed, and the panels lie in the bar's band without
// overlapping, each one line tall.
TEST_F(StatusBarTest, APanelWhoseTextFitsKeepsItWholeAndALongTextTakesTheRoomLeft) {
  const QString base = "Base de datos : Empresa de demostración";
  const QString exportacion =
      "Exportación de albaranes completada. Se han exportado 2 línea(s) y 1 albarán(es).";
  const QString largo = QString(
                            "2 códigos de barras mostrados. (Importados/Actualizados: 2 / "
                            "Errores: 0) ")
                            .repeated(2);
  const QString otroLargo = QString("Importando artículo 000124 ").repeated(3);
  struct Panel {
    int ancho;  // as designed
    int estiramiento;
    QString texto;
  };
  struct Caso {
    const char* barra;
    std::vector<Panel> paneles;
    int holgura;            // the bar's width over what the panels' texts need (< 0: short of it)
    bool progreso = false;  // a progress bar shown over panel 0
    std::vector<bool> enteros;  // each panel's text shown whole
  } casos[] = {
      // Heineken after "Exportar Albaranes": panel 0, empty, gives up its room.
      {"dos: vacío y largo", {{420, 0, ""}, {150, 1, exportacion}}, 40, false, {true, true}},
      {"dos: vacío y largo, con la barra de progreso",
       {{420, 0, ""}, {150, 1, exportacion}},
       40,
       true,
       {true, false}},
      {"dos: corto y largo", {{100, 0, "Listo"}, {200, 1, largo}}, -400, false, {true, false}},
      {"dos: largo y largo", {{250, 0, otroLargo}, {150, 1, largo}}, -500, false, {false, false}},
      // Spar after an import: the database's name stays whole.
      {"tres: corto, largo y vacío",
       {{100, 0, base}, {400, 0, largo}, {100, 0, ""}},
       -300,
       false,
       {true, false, true}},
      {"tres: corto, largo y largo",
       {{100, 0, "Listo"}, {250, 0, otroLargo}, {100, 1, largo}},
       -900,
       false,
       {true, false, false}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.barra);
    QWidget ventana;
    auto* layout = new QVBoxLayout(&ventana);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    auto* barra = new TStatusBar(&ventana);
    layout->addWidget(barra);
    std::vector<TPanelBarra*> paneles;
    int disenado = 0;
    for (const Panel& p : c.paneles) {
      paneles.push_back(barra->AddPanel(p.ancho, p.estiramiento));
      paneles.back()->setText(p.texto);
      disenado += p.ancho;
    }
    if (c.progreso) {
      auto* progreso = new QProgressBar(paneles[0]);
      progreso->setGeometry(0, 0, c.paneles[0].ancho, 18);
      paneles[0]->ReservaPara(progreso);
    }
    // The band QStatusBar lays its panels in: 2 pixels from the bar's left,
    // 4 from its right, 6 between panels.
    const int huecos = 6 + 6 * static_cast<int>(paneles.size() - 1);
    int textos = 0;
    for (const TPanelBarra* panel : paneles) textos += panel->sizeHint().width();
    const int ancho = std::max(textos + huecos + c.holgura, disenado + huecos);
    ventana.resize(ancho, 120);
    ventana.show();
    QApplication::processEvents();
    ASSERT_EQ(barra->width(), ancho);

    int x = 2;
    int ocupado = 0;
    std::vector<int> cortados;
    for (size_t i = 0; i < paneles.size(); ++i) {
      SCOPED_TRACE(i);
      const TPanelBarra* panel = paneles[i];
      EXPECT_EQ(panel->x(), x);
      EXPECT_EQ(panel->height(), paneles[0]->height());
      x += panel->width() + 6;
      ocupado += panel->width();
      const bool entero = panel->TextoRecortado() == panel->TextoMostrado();
      EXPECT_EQ(entero, c.enteros[i]) << panel->width() << " " << panel->sizeHint().width();
      if (!entero) cortados.push_back(panel->width());
      if (c.progreso && i == 0) {
        EXPECT_EQ(panel->width(), c.paneles[0].ancho);
      }
    }
    EXPECT_LE(x - 6, ancho - 4);
    // A cut text has all the room the others leave: the band is full, and
    // long texts share it evenly.
    if (!cortados.empty()) {
      EXPECT_EQ(ocupado + huecos, ancho);
      const auto [menor, mayor] = std::minmax_element(cortados.begin(), cortados.end());
      EXPECT_LE(*mayor - *menor, 1);
    }
    ventana.hide();
  }
}

}  // namespace

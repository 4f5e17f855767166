/*
 * Checks the shared window-frame helpers. CreaBarraEstado builds a status bar with named panels
 * and a hidden progress bar, placed either inside panel 0 or over the bar itself.
 * CreaListaIncidencias builds the incident list. ConectaDetener ties a stop button to a callback
 * and, when one is given, to an action's enabled state. Each test first calls QtApp so that
 * widgets can be created.
 */
#include "partners/forms/ArmazonSocio.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QWidget>

#include "tests/support/QtApp.h"
#include "ui/ListView.h"

namespace {

TEST(ArmazonSocioTest, TheFrameKeepsEachWindowsNamesWidthsAndPlaces) {
  testing_support::QtApp();
  QWidget ventana;
  // The design's fourth value is 0, which puts the progress bar inside panel 0; the second design
  // below uses -1, which places it on the bar itself.
  const TBarraEstado sobrePanel =
      CreaBarraEstado(&ventana, {"StatusBar",
                                 {{"StatusPanel0", 420}, {"StatusPanel1", 150, 1}},
                                 "pbBarraProgreso",
                                 0,
                                 QRect(0, 0, 420, 18)});
  EXPECT_EQ(sobrePanel.barra->objectName(), "StatusBar");
  ASSERT_EQ(sobrePanel.paneles.size(), 2u);
  EXPECT_EQ(sobrePanel.paneles[1]->objectName(), "StatusPanel1");
  EXPECT_EQ(sobrePanel.paneles[0]->AnchoDisenado(), 420);
  EXPECT_EQ(sobrePanel.progreso->parentWidget(), sobrePanel.paneles[0]);
  EXPECT_TRUE(sobrePanel.progreso->isHidden());
  EXPECT_FALSE(sobrePanel.progreso->isTextVisible());
  // A panel widened by its text: the bar covers it still, not its least width.
  ventana.show();
  sobrePanel.paneles[0]->resize(600, 18);
  // The expected 600 width shows the bar follows the panel's current width, not its designed 420.
  EXPECT_EQ(sobrePanel.progreso->geometry(), QRect(0, 0, 600, 18));

  TDisenoBarraEstado diseno{"Status", {{"Panel0", 420}}, "PBTras", -1, QRect(2, 2, 416, 16)};
  // Text is switched on only in this design; the first one is checked above to show none.
  diseno.textoProgreso = true;
  const TBarraEstado sobreBarra = CreaBarraEstado(&ventana, diseno);
  EXPECT_EQ(sobreBarra.progreso->parentWidget(), sobreBarra.barra);
  EXPECT_EQ(sobreBarra.progreso->geometry(), QRect(2, 2, 416, 16));
  // Over the bar's left end it follows panel 0, two pixels short as designed.
  sobreBarra.barra->show();
  sobreBarra.paneles[0]->setGeometry(0, 0, 500, 18);
  // Worked numbers: panel 0 goes to 500 wide and the bar keeps its 2-pixel inset on each side, so
  // 500 - 2 - 2 = 496 wide at x 2, height 16.
  EXPECT_EQ(sobreBarra.progreso->geometry(), QRect(2, 2, 496, 16));

  QWidget pagina;
  TListView* lista =
      CreaListaIncidencias(&pagina, "LvIncidencias",
                           {{"Hora", 70}, {"Incidencia", 450}, {"Código Cliente", 100}}, nullptr);
  EXPECT_EQ(lista->objectName(), "LvIncidencias");
  // Three columns were designed, yet four are counted. The designed ones start at index 1, so the
  // third one, "Código Cliente", sits at 3.
  ASSERT_EQ(lista->ColumnCount(), 4);
  EXPECT_EQ(lista->Column(3).Caption, "Código Cliente");
}

TEST(ArmazonSocioTest, TheStopButtonRunsTheStopAndFollowsItsAction) {
  testing_support::QtApp();
  QWidget ventana;
  auto* boton = new QPushButton("Detener", &ventana);
  int paradas = 0;
  // With no action, a click runs the callback exactly once.
  ConectaDetener(boton, nullptr, &ventana, [&paradas] { ++paradas; });
  boton->click();
  EXPECT_EQ(paradas, 1);

  auto* otro = new QPushButton("Detener", &ventana);
  auto* accion = new QAction("Detener", &ventana);
  ConectaDetener(otro, accion, &ventana, [&paradas] { ++paradas; });
  otro->click();
  EXPECT_EQ(paradas, 2);
  // With an action, the button mirrors the action's enabled state both ways, while clicks still
  // run the callback.
  accion->setEnabled(false);
  EXPECT_FALSE(otro->isEnabled());
  accion->setEnabled(true);
  EXPECT_TRUE(otro->isEnabled());
}

}  // namespace

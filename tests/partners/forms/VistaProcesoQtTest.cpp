/*
 * Checks that TVistaProcesoQt carries the state of a run, bound to it through
 * TEstadoProceso::Vincula, onto Qt widgets: a progress bar, an incident list and a status text.
 * Each test drives only the TEstadoProceso calls and then reads the widgets, so what they show
 * comes from the view alone. The second test also checks when rows held back by a model in update
 * reach the screen: only when events are processed or the run ends.
 */
#include "partners/forms/VistaProcesoQt.h"

#include <gtest/gtest.h>

#include <QMetaObject>
#include <QProgressBar>
#include <QTreeView>

#include "partners/core/EstadoProceso.h"
#include "partners/forms/ModeloRegistros.h"
#include "tests/support/FixedClock.h"
#include "tests/support/QtApp.h"
#include "ui/ListView.h"

namespace {

TEST(VistaProcesoQtTest, TheFormsWidgetsFollowTheRunAndAQueuedStopEndsIt) {
  testing_support::QtApp();
  // The fixed clock makes each incident's time column read 18:30:00.
  testing_support::FixedClock reloj(EncodeDateTime({2024, 3, 5, 18, 30, 0}));
  QProgressBar barra;
  TListView lvIncidencias;
  QString estadoMostrado;
  TVistaProcesoQt vista(&barra, &lvIncidencias, [&](const QString& t) { estadoMostrado = t; });
  TEstadoProceso estado;
  estado.Vincula(&vista);

  estado.SetEnProceso(true);
  estado.InicioProgreso(10);
  estado.SetEstado("Importando clientes");
  estado.AddIncidencia("Inicio de la importación", 0);
  int registros = 0;
  // The stop is queued, so it runs only when EntreRegistros processes events at the end of the
  // third record (i = 2); the condition then sees EnProceso false and the loop ends after 3
  // records, not 10.
  for (int i = 0; i < 10 && estado.EnProceso(); ++i) {
    ++registros;
    // The stop button's click, waiting in the queue when the third record ends.
    if (i == 2)
      QMetaObject::invokeMethod(
          &barra, [&] { estado.Detener(); }, Qt::QueuedConnection);
    estado.EntreRegistros();
  }
  estado.AddIncidencia("Proceso detenido", 7);

  EXPECT_EQ(registros, 3);
  EXPECT_EQ(barra.maximum(), 10);
  EXPECT_EQ(barra.value(), 3);
  EXPECT_EQ(estadoMostrado, "Importando clientes");
  // Incidents are listed newest first: row 0 holds the last one added, with its image index 7 and
  // an empty first column.
  ASSERT_EQ(lvIncidencias.ItemCount(), 2);
  EXPECT_EQ(lvIncidencias.Item(0).ImageIndex, 7);
  EXPECT_EQ(lvIncidencias.Cell(0, 0), "");
  EXPECT_EQ(lvIncidencias.Cell(0, 1), "18:30:00");
  EXPECT_EQ(lvIncidencias.Cell(0, 2), "Proceso detenido");
  EXPECT_EQ(lvIncidencias.Cell(1, 2), "Inicio de la importación");
  estado.FinProgreso();
  EXPECT_FALSE(barra.isVisible());
}

// A load holds its rows back from the view; the row handed in comes into
// view, with the rows before it, only when the events are processed, and the
// last one again when the run ends.
TEST(VistaProcesoQtTest, TheRowHandledComesIntoViewAsTheEventsAreProcessed) {
  testing_support::QtApp();
  TRegistrosCargados registros;
  TModeloRegistros modelo(registros);
  modelo.SetColumnas({{"", 20}, {"Código", 80}});
  QTreeView lista;
  modelo.Vincula(lista);
  // At 150 pixels tall the list cannot show 600 rows, so scrolling to row 599 must push row 0 out
  // of view.
  lista.resize(200, 150);
  lista.show();
  TVistaProcesoQt vista(nullptr, nullptr);
  TEstadoProceso estado;
  estado.Vincula(&vista);
  auto aLaVista = [&](int fila) {
    const QRect celda = lista.visualRect(modelo.index(fila, 0));
    return celda.isValid() && lista.viewport()->rect().contains(celda);
  };

  estado.InicioProgreso(1000);
  modelo.BeginUpdate();
  for (size_t i = 0; i < 600; ++i) {
    registros.Add("Fila", 0, {std::to_string(i)});
    vista.MuestraFila(&lista, i);
  }
  // While BeginUpdate holds, the rows added and handed to MuestraFila do not reach the model yet.
  EXPECT_EQ(modelo.rowCount(), 0);
  estado.ProcesaEventos();
  EXPECT_EQ(modelo.rowCount(), 600);
  EXPECT_TRUE(aLaVista(599));
  EXPECT_FALSE(aLaVista(0));

  for (size_t i = 600; i < 1000; ++i) {
    registros.Add("Fila", 0, {std::to_string(i)});
    vista.MuestraFila(&lista, i);
  }
  // FinProgreso brings row 999 into view with no call to ProcesaEventos, while the model is still
  // in update.
  estado.FinProgreso();
  EXPECT_TRUE(aLaVista(999));
  modelo.EndUpdate();
  EXPECT_EQ(modelo.rowCount(), 1000);
}

}  // namespace

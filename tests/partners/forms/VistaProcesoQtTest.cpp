#include "partners/forms/VistaProcesoQt.h"

#include <gtest/gtest.h>

#include <QMetaObject>
#include <QProgressBar>

#include "partners/core/EstadoProceso.h"
#include "tests/support/FixedClock.h"
#include "tests/support/QtApp.h"
#include "ui/ListView.h"

namespace {

TEST(VistaProcesoQtTest, TheFormsWidgetsFollowTheRunAndAQueuedStopEndsIt) {
  testing_support::QtApp();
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
  ASSERT_EQ(lvIncidencias.ItemCount(), 2);
  EXPECT_EQ(lvIncidencias.Item(0).ImageIndex, 7);
  EXPECT_EQ(lvIncidencias.Cell(0, 0), "");
  EXPECT_EQ(lvIncidencias.Cell(0, 1), "18:30:00");
  EXPECT_EQ(lvIncidencias.Cell(0, 2), "Proceso detenido");
  EXPECT_EQ(lvIncidencias.Cell(1, 2), "Inicio de la importación");
  estado.FinProgreso();
  EXPECT_FALSE(barra.isVisible());
}

}  // namespace

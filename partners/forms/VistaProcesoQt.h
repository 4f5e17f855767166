#pragma once
#include <cstddef>
#include <functional>

#include <QString>

#include "partners/core/EstadoProceso.h"

class QAbstractItemView;
class QProgressBar;
class TListView;

// The run state bound to a partner form's widgets: the progress bar, the
// status text (the panel each form uses) and the "Incidencias" list. Pending
// events are processed here, so the form's stop button runs between records.
// Every widget is the form's and optional (null: not shown); Heineken binds
// no incidence list.
class TVistaProcesoQt : public TVistaProceso {
public:
  TVistaProcesoQt(QProgressBar* barra, TListView* incidencias,
                  std::function<void(const QString&)> estado = {});

  void ProgresoCambiado(const TProgreso& progreso) override;
  void IncidenciaAnadida(const TIncidencia& linea) override;
  void ProcesaEventos() override;

  // The row a loop is handling. It is scrolled into view when the pending
  // events are next processed, which the forms do at most every few tens of
  // milliseconds, and when the run ends (the bar hidden): a scroll per
  // record would cost a long export more than its records. A list whose
  // model holds back the rows of a load (TModeloRegistros::BeginUpdate) is
  // first shown the rows loaded so far.
  void MuestraFila(QAbstractItemView* vista, size_t fila);

private:
  void AplicaFila();

  QProgressBar* barra_;     // the form's; not owned
  TListView* incidencias_;  // the form's; not owned
  std::function<void(const QString&)> estado_;
  QString ultimoEstado_;
  QAbstractItemView* vistaFila_ = nullptr;  // the form's; not owned; null: none pending
  size_t fila_ = 0;
};

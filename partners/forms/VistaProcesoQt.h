#pragma once
#include <functional>

#include <QString>

#include "partners/core/EstadoProceso.h"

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

private:
  QProgressBar* barra_;     // the form's; not owned
  TListView* incidencias_;  // the form's; not owned
  std::function<void(const QString&)> estado_;
  QString ultimoEstado_;
};

#include "partners/forms/VistaProcesoQt.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QProgressBar>

#include "partners/forms/ModeloRegistros.h"
#include "ui/ListView.h"

TVistaProcesoQt::TVistaProcesoQt(QProgressBar* barra, TListView* incidencias,
                                 std::function<void(const QString&)> estado)
    : barra_(barra), incidencias_(incidencias), estado_(std::move(estado)) {}

void TVistaProcesoQt::ProgresoCambiado(const TProgreso& progreso) {
  if (!progreso.visible) AplicaFila();
  if (barra_ != nullptr) {
    barra_->setVisible(progreso.visible);
    barra_->setMaximum(progreso.total);
    barra_->setValue(progreso.hecho);
  }
  const QString texto = QString::fromStdString(progreso.estado);
  if (estado_ && texto != ultimoEstado_) {
    ultimoEstado_ = texto;
    estado_(texto);
  }
}

void TVistaProcesoQt::IncidenciaAnadida(const TIncidencia& linea) {
  if (incidencias_ == nullptr) return;
  // The newest line goes on top, with an empty caption: the forms show the
  // image in the first column and the time and text in the next two.
  TListItem item;
  item.ImageIndex = linea.imagen;
  item.SubItems << QString::fromStdString(linea.hora) << QString::fromStdString(linea.texto);
  for (const std::string& celda : linea.celdas) item.SubItems << QString::fromStdString(celda);
  TListViewModel* modelo = incidencias_->ListModel();
  modelo->items.insert(modelo->items.begin(), std::move(item));
  // A log of a few hundred lines: a reset is cheap and keeps the model honest.
  modelo->Reset();
}

void TVistaProcesoQt::ProcesaEventos() {
  AplicaFila();
  QCoreApplication::processEvents();
}

void TVistaProcesoQt::MuestraFila(QAbstractItemView* vista, size_t fila) {
  vistaFila_ = vista;
  fila_ = fila;
}

void TVistaProcesoQt::AplicaFila() {
  QAbstractItemView* vista = vistaFila_;
  if (vista == nullptr) return;
  vistaFila_ = nullptr;
  QAbstractItemModel* modelo = vista->model();
  if (modelo == nullptr) return;
  if (auto* registros = dynamic_cast<TModeloRegistros*>(modelo)) registros->MuestraCargadas();
  vista->scrollTo(modelo->index(static_cast<int>(fila_), 0));
}

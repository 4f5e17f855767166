#include "partners/forms/ArmazonSocio.h"

#include <algorithm>

#include <QAction>
#include <QEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "partners/core/EstadoProceso.h"
#include "ui/ListView.h"
#include "ui/StatusBar.h"

namespace {

// A panel wider than its designed width (a long text widens it) would show
// the end of its text beside a bar sized for that width: the bar follows
// the width of the panel it lies over, keeping the margin the window's
// design gives it. Over the status bar's left end it lies over panel 0.
class BarraSobrePanel : public QObject {
public:
  BarraSobrePanel(TPanelBarra* panel, bool hijaDelPanel, QProgressBar* barra, QRect geometria)
      : QObject(barra),
        barra_(barra),
        geometria_(geometria),
        hijaDelPanel_(hijaDelPanel),
        margen_(std::max(0, panel->AnchoDisenado() - geometria.x() - geometria.width())) {
    panel->installEventFilter(this);
  }
  bool eventFilter(QObject* objeto, QEvent* event) override {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
      const auto* panel = static_cast<QWidget*>(objeto);
      const int derecha = hijaDelPanel_ ? panel->width() : panel->geometry().right() + 1;
      barra_->setGeometry(geometria_.x(), geometria_.y(),
                          std::max(geometria_.width(), derecha - geometria_.x() - margen_),
                          geometria_.height());
    }
    return false;
  }

private:
  QProgressBar* barra_;
  QRect geometria_;
  bool hijaDelPanel_;
  int margen_;
};

}  // namespace

TBarraEstado CreaBarraEstado(QWidget* ventana, const TDisenoBarraEstado& diseno) {
  TBarraEstado b;
  auto* barra = new TStatusBar(ventana);
  b.barra = barra;
  b.barra->setObjectName(diseno.nombre);
  for (const TPanelEstado& panel : diseno.paneles) {
    TPanelBarra* etiqueta = barra->AddPanel(panel.anchoMinimo, panel.estiramiento);
    etiqueta->setObjectName(panel.nombre);
    b.paneles.push_back(etiqueta);
  }
  QWidget* debajo =
      diseno.panelProgreso >= 0
          ? static_cast<QWidget*>(b.paneles.at(static_cast<size_t>(diseno.panelProgreso)))
          : b.barra;
  b.progreso = new QProgressBar(debajo);
  b.progreso->setObjectName(diseno.nombreProgreso);
  b.progreso->setGeometry(diseno.geometria);
  if (!b.paneles.empty()) {
    TPanelBarra* bajo = b.paneles.at(static_cast<size_t>(std::max(0, diseno.panelProgreso)));
    new BarraSobrePanel(bajo, diseno.panelProgreso >= 0, b.progreso, diseno.geometria);
    // While it runs, the progress bar keeps the room it was designed in;
    // the rest of the time a long text in another panel may take it.
    bajo->ReservaPara(b.progreso);
  }
  b.progreso->setTextVisible(diseno.textoProgreso);
  b.progreso->setVisible(diseno.progresoVisible);
  return b;
}

TListView* CreaListaIncidencias(QWidget* pagina, const char* nombre,
                                const std::vector<TColumnaIncidencias>& columnas,
                                TImageList* imagenes) {
  auto* layout = new QVBoxLayout(pagina);
  auto* lista = new TListView(pagina);
  lista->setObjectName(nombre);
  lista->AddColumn(QString(), 20);
  for (const TColumnaIncidencias& columna : columnas)
    lista->AddColumn(columna.titulo, columna.ancho);
  if (imagenes != nullptr) lista->SetSmallImages(imagenes);
  layout->addWidget(lista);
  return lista;
}

void ConectaDetener(QPushButton* boton, QAction* accion, QWidget* ventana,
                    std::function<void()> detener) {
  if (accion == nullptr) {
    QObject::connect(boton, &QPushButton::clicked, ventana, std::move(detener));
    return;
  }
  QObject::connect(boton, &QPushButton::clicked, accion, &QAction::trigger);
  QObject::connect(accion, &QAction::triggered, ventana, std::move(detener));
  QObject::connect(accion, &QAction::changed, boton,
                   [boton, accion] { boton->setEnabled(accion->isEnabled()); });
}

bool CierreRehusado(TEstadoProceso& estado, TPanelBarra* panel, TParadaVentana parada) {
  if (estado.PuedeCerrarse()) return false;
  if (panel == nullptr || panel->Retenido()) return true;
  // Held over the run's own texts, which most runs write to this same panel
  // at every step: written once, the reason would be gone before it is read.
  panel->Retiene(
      QString::fromUtf8(parada == TParadaVentana::BotonDetener ? kPulseDetener : kCierreAlAcabar));
  estado.AlAcabarEjecucion([panel = QPointer<TPanelBarra>(panel)] {
    if (panel) panel->Suelta();
  });
  return true;
}

#include "partners/forms/ArmazonSocio.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "ui/ListView.h"

TBarraEstado CreaBarraEstado(QWidget* ventana, const TDisenoBarraEstado& diseno) {
  TBarraEstado b;
  b.barra = new QStatusBar(ventana);
  b.barra->setObjectName(diseno.nombre);
  b.barra->setSizeGripEnabled(false);
  for (const TPanelEstado& panel : diseno.paneles) {
    auto* etiqueta = new QLabel(b.barra);
    etiqueta->setObjectName(panel.nombre);
    etiqueta->setMinimumWidth(panel.anchoMinimo);
    b.barra->addWidget(etiqueta, panel.estiramiento);
    b.paneles.push_back(etiqueta);
  }
  QWidget* debajo =
      diseno.panelProgreso >= 0
          ? static_cast<QWidget*>(b.paneles.at(static_cast<size_t>(diseno.panelProgreso)))
          : b.barra;
  b.progreso = new QProgressBar(debajo);
  b.progreso->setObjectName(diseno.nombreProgreso);
  b.progreso->setGeometry(diseno.geometria);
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

#pragma once
#include <functional>
#include <vector>

#include <QRect>
#include <QString>

#include "ui/StatusBar.h"

class QAction;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QWidget;
class TEstadoProceso;
class TImageList;
class TListView;

// The frame every partner window builds around its own pages: the status
// bar with its panels and the progress bar laid over one of them, the
// "Incidencias" list, and the stop button. Each window keeps its own names
// and widths for these widgets; the shell builds them one way.

struct TPanelEstado {
  const char* nombre;
  int anchoMinimo;
  int estiramiento = 0;  // the panel that takes the bar's spare width: 1
};

struct TDisenoBarraEstado {
  const char* nombre;  // the status bar's objectName
  std::vector<TPanelEstado> paneles;
  const char* nombreProgreso;  // the progress bar's objectName
  // The progress bar lies over panel `panelProgreso` (a child of it) or,
  // with -1, over the status bar's left end; `geometria` places it there.
  int panelProgreso = 0;
  QRect geometria;
  bool textoProgreso = false;    // the bar's percentage shown
  bool progresoVisible = false;  // shown from the start
};

struct TBarraEstado {
  QStatusBar* barra = nullptr;
  std::vector<TPanelBarra*> paneles;
  QProgressBar* progreso = nullptr;
};

// Builds the status bar of `ventana` (its owner) as `diseno` says; the
// caller adds it to its layout.
TBarraEstado CreaBarraEstado(QWidget* ventana, const TDisenoBarraEstado& diseno);

struct TColumnaIncidencias {
  QString titulo;
  int ancho;
};

// The incidence list filling `pagina` (which gets a layout holding only
// it): an image column of 20 pixels, then `columnas` ("Hora",
// "Descripción" and the partner's own), with `imagenes` as its small
// images (null: none). New lines go on top (TVistaProcesoQt).
TListView* CreaListaIncidencias(QWidget* pagina, const char* nombre,
                                const std::vector<TColumnaIncidencias>& columnas,
                                TImageList* imagenes);

// The stop button runs `detener`; with `accion`, through that action, whose
// enabled state the button then follows.
void ConectaDetener(QPushButton* boton, QAction* accion, QWidget* ventana,
                    std::function<void()> detener);

// Why a window does not close during a run, as the status bar says it:
// where the window has a stop button, how to end the run; where it has none
// (Heineken), that the window can be closed once the run has ended.
inline constexpr const char* kPulseDetener = "Pulse Detener para parar el proceso.";
inline constexpr const char* kCierreAlAcabar = "La ventana podrá cerrarse cuando acabe el proceso.";
enum class TParadaVentana { BotonDetener, SinBoton };

// "Cerrar", Esc and the window's close box while a run goes on (its handler
// on the stack): refused, since the run would go on over a destroyed window,
// and the user told why in `panel` of the status bar. The reason stays there
// until the run's handler returns, whatever the run writes to the panel
// meanwhile; then the panel shows the run's own last text. True when
// refused. Once the handler has returned the window closes, whatever the
// run's flag says: a loop that ended without lowering it is over all the same.
bool CierreRehusado(TEstadoProceso& estado, TPanelBarra* panel, TParadaVentana parada);

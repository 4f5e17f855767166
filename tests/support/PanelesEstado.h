#pragma once
#include <string>
#include <vector>

#include <QImage>
#include <QProgressBar>
#include <QStatusBar>
#include <QWidget>

namespace testing_support {

namespace detalle {

// The separate runs of drawn pixels (anything but the bar's background) in
// one column of the window's image, from row `desde` down to the image's end.
inline int TrazosEnColumna(const QImage& imagen, int x, int desde, const QColor& fondo) {
  int trazos = 0;
  bool enTrazo = false;
  for (int y = desde; y < imagen.height(); ++y) {
    const bool dibujado = imagen.pixelColor(x, y) != fondo;
    if (dibujado && !enTrazo) ++trazos;
    enTrazo = dibujado;
  }
  return trazos;
}

}  // namespace detalle

// What of a shown window's status bar the user does not see whole: the bar
// when it reaches past the window, and every panel (or the box of the bar's
// simple text) that is not a framed box with both its top and its bottom
// edge drawn inside the window. Each panel is looked at by its right end,
// where no text reaches. Empty when all shows whole.
inline std::vector<std::string> EstadoNoEntero(QWidget& ventana, QStatusBar& barra) {
  std::vector<std::string> fallos;
  const QRect enVentana(barra.mapTo(&ventana, QPoint(0, 0)), barra.size());
  if (!ventana.rect().contains(enVentana)) fallos.push_back(barra.objectName().toStdString());
  const QImage imagen = ventana.grab().toImage();
  const QColor fondo = barra.palette().color(QPalette::Window);
  const auto entero = [&](int x) {
    return x >= 0 && x < imagen.width() &&
           detalle::TrazosEnColumna(imagen, x, enVentana.top(), fondo) >= 2;
  };
  if (!barra.currentMessage().isEmpty()) {
    if (!entero(enVentana.right() - 8)) fallos.push_back("texto simple");
    return fallos;
  }
  int numero = 0;
  for (QWidget* panel : barra.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!panel->isVisible() || qobject_cast<QProgressBar*>(panel)) continue;
    const int derecha = panel->mapTo(&ventana, QPoint(panel->width() - 3, 0)).x();
    if (!entero(derecha))
      fallos.push_back("panel " + std::to_string(numero) + " " + panel->objectName().toStdString());
    ++numero;
  }
  return fallos;
}

}  // namespace testing_support

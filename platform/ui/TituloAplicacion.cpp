#include "platform/ui/TituloAplicacion.h"

#include <utility>

namespace ui {

namespace {

// The application's own title until the start-up sets one.
std::string& Titulo() {
  static std::string titulo = "Módulo Distribución - Tarvex ERP";
  return titulo;
}

}  // namespace

const std::string& TituloAplicacion() { return Titulo(); }

void SetTituloAplicacion(std::string titulo) { Titulo() = std::move(titulo); }

}  // namespace ui

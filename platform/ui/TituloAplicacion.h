#pragma once
#include <string>

namespace ui {

// The application's title as the boxes that are "captioned with the
// application title" show it. The application object keeps it in step (its
// SetTitle sets this too), so the business objects caption their boxes
// without reaching for the application.
const std::string& TituloAplicacion();
void SetTituloAplicacion(std::string titulo);

}  // namespace ui

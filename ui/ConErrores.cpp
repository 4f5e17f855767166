/*
 * Runs one step and turns any std::exception into a message box and a false result.
 */
#include "ui/ConErrores.h"

#include <exception>

namespace ui {

bool ConErrores(const std::string& titulo, const std::function<void()>& paso, MsgIcon icono) {
  try {
    paso();
    return true;
  } catch (const std::exception& error) {
    ShowMessage(titulo, error.what(), icono, mbOK);
    return false;
  }
}

}  // namespace ui

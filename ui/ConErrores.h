#pragma once
#include <functional>
#include <string>

#include "platform/ui/DialogService.h"

namespace ui {

// What a handler does with an error of one of its steps: the step is left,
// its error (the program's, the database's, a file's) is shown in a box with
// the handler's caption, the error's own text and a stop icon, and the
// handler carries on after the step. False when the step raised, for the
// handlers that stop there.
//
//   if (!ui::ConErrores("Error", [&] { conexion.Insert(*sql_); })) return;
bool ConErrores(const std::string& titulo, const std::function<void()>& paso,
                MsgIcon icono = MsgIcon::Stop);

}  // namespace ui

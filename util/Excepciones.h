#pragma once
#include <string>

#include "platform/core/Exception.h"

// Raised when the user lacks a right ("ACCESO RESTRINGIDO AL ADMINISTRADOR!",
// "NO TIENE PERMISOS SUFICIENTES!"); the handler that raises it catches it
// and shows its message in an information box.
class EPermisos : public Exception {
public:
  explicit EPermisos(const std::string& message);
};

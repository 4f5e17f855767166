#pragma once
#include <string>

#include "update/Version.h"

// This program as the update check knows it: its application code and the
// version installed. The update window attaches the service's program record
// to the version while a check runs.
struct TEntradaPrograma {
  std::string CodigoAplicacion;
  TVersion Version;
};

#pragma once
#include <string>

#include "platform/core/DateTime.h"

namespace db {

// Which events a database reports to its monitor (the "trace flags").
enum TraceFlag : unsigned {
  tfQPrepare = 1u << 0,
  tfQExecute = 1u << 1,
  tfQFetch = 1u << 2,
  tfError = 1u << 3,
  tfStmt = 1u << 4,
  tfConnect = 1u << 5,
  tfTransact = 1u << 6,
  tfBlob = 1u << 7,
  tfService = 1u << 8,
  tfMisc = 1u << 9,
};
inline constexpr unsigned tfAll = (1u << 10) - 1;

// Receives one text per traced event (prepare, execute with its parameter
// values, error, connect/disconnect, start/commit/rollback). Values of
// parameters marked secret (Param::SetSecret), and of those whose name holds
// PASS, CLAVE or CONTRASENA, arrive as "****".
class Monitor {
public:
  virtual ~Monitor() = default;
  virtual void OnEvent(TraceFlag kind, const std::string& text, TDateTime when) = 0;
};

}  // namespace db

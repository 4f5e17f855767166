#pragma once
#include <optional>
#include <string>

namespace db {
class Query;
}

// The article that holds a bar code, when exactly one row of CODIGOBARRAS
// holds it. The partner imports that create articles refuse a new one only
// then: two articles sharing a code were never a reason to refuse a third,
// and no row at all is a free code. Reads at most two rows, on the caller's
// query and transaction.
std::optional<std::string> ArticuloDelCodigoBarras(db::Query& query, const std::string& codigo);

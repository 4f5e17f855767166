#pragma once
#include <cstdint>
#include <string>

#include "platform/core/DateTime.h"

namespace db {
class Command;
}  // namespace db

// The columns of a portfolio's row as the customer's and the supplier's
// loads read them: a NULL column reads as 0, "" or no date, since the
// statements' outer joins leave a due without a document or concept.
namespace filacartera {

int32_t Entero(db::Command& row, const char* nombre);
double Real(db::Command& row, const char* nombre);
std::string Texto(db::Command& row, const char* nombre);
TDateTime Fecha(db::Command& row, const char* nombre);

}  // namespace filacartera

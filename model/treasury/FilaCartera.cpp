/*
 * Reads a portfolio row's columns by name. A NULL column gives 0, an empty string or the date
 * value 0; any other column gives the field's own conversion.
 */
#include "model/treasury/FilaCartera.h"

#include "platform/db/Query.h"

namespace filacartera {

int32_t Entero(db::Command& row, const char* nombre) {
  const db::Field& f = row.FieldByName(nombre);
  return f.IsNull() ? 0 : f.AsInteger();
}

double Real(db::Command& row, const char* nombre) {
  const db::Field& f = row.FieldByName(nombre);
  return f.IsNull() ? 0 : f.AsDouble();
}

std::string Texto(db::Command& row, const char* nombre) {
  const db::Field& f = row.FieldByName(nombre);
  return f.IsNull() ? std::string() : f.AsString();
}

TDateTime Fecha(db::Command& row, const char* nombre) {
  const db::Field& f = row.FieldByName(nombre);
  return f.IsNull() ? 0 : f.AsDateTime();
}

}  // namespace filacartera

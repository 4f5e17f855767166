/*
 * Each conversion forwards to the Variant holding the current row's value, so the Variant's rules
 * for NULL and text decide every result.
 */
#include "platform/db/Field.h"

namespace db {

std::string Field::AsString() const { return value_.AsString(); }
int Field::AsInteger() const { return value_.AsInteger(); }
int64_t Field::AsInt64() const { return value_.AsInt64(); }
double Field::AsDouble() const { return value_.AsDouble(); }
TDateTime Field::AsDateTime() const { return value_.AsDateTime(); }

}  // namespace db

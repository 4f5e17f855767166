/*
 * Implements the row-reading helpers. Each Read function looks the column up with FindField and
 * stores the converted value only when the column is there, so a missing column leaves the
 * caller's field as it was. The flag helpers turn a column into a bool by two conventions, and
 * FindAliased prefers an alias column over the plain one.
 */
#include "model/core/RowFields.h"

#include "platform/db/Command.h"
#include "platform/db/Field.h"

namespace rowfields {

db::Field* Find(db::Command& row, std::string_view column) { return row.FindField(column); }

db::Field* FindAliased(db::Command& row, std::string_view alias, std::string_view plain) {
  // The alias wins whenever the row has that column, even when its value is NULL. The plain name
  // is tried only when the alias column is absent.
  if (db::Field* field = row.FindField(alias)) return field;
  return row.FindField(plain);
}

// Any text other than exactly "S", such as "s", "N" or "", gives false.
bool IsFlagS(const db::Field& field) { return field.AsString() == "S"; }

// IsNull is checked first so a NULL column gives false. Values like 2 or -1 are false too.
bool IsFlag1(const db::Field& field) { return !field.IsNull() && field.AsInteger() == 1; }

namespace {

template <typename T, typename Read>
bool ReadWith(db::Command& row, std::string_view column, T& out, Read read) {
  db::Field* field = row.FindField(column);
  if (!field) return false;
  // out is written only after the field is found, which lets a loader call several Read functions
  // on a row that carries only some columns.
  out = read(*field);
  return true;
}

}  // namespace

bool ReadText(db::Command& row, std::string_view column, std::string& field) {
  return ReadWith(row, column, field, [](const db::Field& f) { return f.AsString(); });
}

bool ReadInteger(db::Command& row, std::string_view column, int& field) {
  return ReadWith(row, column, field, [](const db::Field& f) { return f.AsInteger(); });
}

bool ReadInt64(db::Command& row, std::string_view column, int64_t& field) {
  return ReadWith(row, column, field, [](const db::Field& f) { return f.AsInt64(); });
}

bool ReadDouble(db::Command& row, std::string_view column, double& field) {
  return ReadWith(row, column, field, [](const db::Field& f) { return f.AsDouble(); });
}

bool ReadDateTime(db::Command& row, std::string_view column, TDateTime& field) {
  return ReadWith(row, column, field, [](const db::Field& f) { return f.AsDateTime(); });
}

bool ReadFlagS(db::Command& row, std::string_view column, bool& field) {
  return ReadWith(row, column, field, [](const db::Field& f) { return IsFlagS(f); });
}

bool ReadFlag1(db::Command& row, std::string_view column, bool& field) {
  return ReadWith(row, column, field, [](const db::Field& f) { return IsFlag1(f); });
}

}  // namespace rowfields

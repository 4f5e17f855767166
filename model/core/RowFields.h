#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/DateTime.h"

namespace db {
class Command;
class Field;
}  // namespace db

// Helpers for loading business objects from a row.
//
// Many selects of the ERP carry only some of an object's columns, and several
// objects are often filled from one row. The rule every loader follows: a
// column that may be missing is read only when the row has it, and the field
// keeps its value otherwise; a required column is read with FieldByName, which
// raises when the row lacks it. NULL reads as "" and 0.
namespace rowfields {

// The column when the row has it, else null.
db::Field* Find(db::Command& row, std::string_view column);
// Where one row carries the columns of several objects each object reads its
// own alias first and falls back to the plain column name.
db::Field* FindAliased(db::Command& row, std::string_view alias, std::string_view plain);

// Yes/no columns: most hold "S"/"N" (true only for "S"); a few hold 1/0
// (true only for 1).
bool IsFlagS(const db::Field& field);
bool IsFlag1(const db::Field& field);

// Each reads the column into the field when the row has it and tells whether
// it did; the field is left untouched otherwise.
bool ReadText(db::Command& row, std::string_view column, std::string& field);
bool ReadInteger(db::Command& row, std::string_view column, int& field);
bool ReadInt64(db::Command& row, std::string_view column, int64_t& field);
bool ReadDouble(db::Command& row, std::string_view column, double& field);
bool ReadDateTime(db::Command& row, std::string_view column, TDateTime& field);
bool ReadFlagS(db::Command& row, std::string_view column, bool& field);
bool ReadFlag1(db::Command& row, std::string_view column, bool& field);

}  // namespace rowfields

/*
 * Implements the CONFIG storage: each read or write splits its path into section and option name,
 * checks both against the column widths, and finds the row through Locate without regard to letter
 * case. Reads run inside a ReadScope that commits only a transaction it started itself. Writes
 * choose UPDATE or INSERT by what Locate found, inside a TransactionScope that commits at once.
 * The integer and boolean accessors go through the same text path.
 */
#include "config/ConfigStorage.h"

#include <cstddef>

#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace {

// Widths of the CONFIG columns; Firebird refuses a longer bound text.
constexpr std::size_t kNameWidth = 100;
constexpr std::size_t kValueWidth = 4000;

// Both sides are upper-cased, so the path "general\Foo" finds a row stored as "GENERAL\FOO".
constexpr const char* kSelectRow =
    "SELECT SECTION, OPTIONNAME, OPTIONVALUE FROM CONFIG "
    "WHERE UPPER(SECTION) = UPPER(CAST(:SECCION AS VARCHAR(100))) "
    "AND UPPER(OPTIONNAME) = UPPER(CAST(:OPCION AS VARCHAR(100)))";
// The WHERE uses the exact stored SECTION and OPTIONNAME from Locate, and the SET rewrites them in
// the path's case: a row "GENERAL\X" written through "General\X" becomes "General\X".
constexpr const char* kUpdateRow =
    "UPDATE CONFIG SET SECTION = :SECCION, OPTIONNAME = :OPCION, OPTIONVALUE = :VALOR "
    "WHERE SECTION = :SECCION_ANT AND OPTIONNAME = :OPCION_ANT";
constexpr const char* kInsertRow =
    "INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES (:SECCION, :OPCION, :VALOR)";
// HoldsRows needs only to know whether one row exists.
constexpr const char* kAnyRow = "SELECT FIRST 1 1 AS HAY FROM CONFIG";

struct SettingPath {
  std::string section;
  std::string name;
};

// Splits at the first backslash only, so "A\B\C" gives section "A" and name "B\C". A path with no
// backslash, or with an empty section or name, raises Exception.
SettingPath SplitPath(const std::string& path) {
  const auto slash = path.find('\\');
  if (slash == std::string::npos || slash == 0 || slash + 1 == path.size()) {
    throw Exception("Ruta de configuración no válida: \"" + path + "\".");
  }
  return {path.substr(0, slash), path.substr(slash + 1)};
}

// Lengths are counted in UTF-8 characters, not bytes.
bool FitsNameColumns(const SettingPath& p) {
  return Utf8Length(p.section) <= kNameWidth && Utf8Length(p.name) <= kNameWidth;
}

// Ends the transaction after a read only when the read had to start it.
class ReadScope {
public:
  // Owns the transaction only if none was active when the scope was built.
  explicit ReadScope(db::Transaction& tr) : tr_(tr), owned_(!tr.InTransaction()) {}
  ~ReadScope() {
    if (owned_ && tr_.InTransaction()) {
      // A commit error is swallowed here because the destructor must not throw; the read's result
      // has already been taken.
      try {
        tr_.Commit();
      } catch (...) {
      }
    }
  }
  ReadScope(const ReadScope&) = delete;
  ReadScope& operator=(const ReadScope&) = delete;

private:
  db::Transaction& tr_;
  bool owned_;
};

}  // namespace

struct TConfigStorage::Row {
  bool found = false;
  std::string section;
  std::string name;
  std::string value;
};

TConfigStorage::TConfigStorage(db::Database& database, db::Transaction& transaction)
    : database_(database), transaction_(transaction) {}

// Leaves found false when no row matches. The stored section and name are kept in their own letter
// case, because the UPDATE must match them exactly.
TConfigStorage::Row TConfigStorage::Locate(const std::string& section, const std::string& name) {
  Row row;
  db::Query query(database_, transaction_);
  query.SetSQL(kSelectRow);
  query.ParamByName("SECCION").SetString(section);
  query.ParamByName("OPCION").SetString(name);
  query.Open();
  if (!query.IsEmpty()) {
    row.found = true;
    row.section = query.FieldByName("SECTION").AsString();
    row.name = query.FieldByName("OPTIONNAME").AsString();
    row.value = query.FieldByName("OPTIONVALUE").AsString();
  }
  query.Close();
  return row;
}

std::string TConfigStorage::ReadString(const std::string& path, const std::string& defaultValue) {
  const SettingPath p = SplitPath(path);
  // No row can hold a longer name, and binding it would be refused.
  if (!FitsNameColumns(p)) return defaultValue;
  ReadScope scope(transaction_);
  const Row row = Locate(p.section, p.name);
  // An empty stored value counts as missing: a row with OPTIONVALUE '' read with default "x" gives
  // "x".
  if (!row.found || row.value.empty()) return defaultValue;
  return row.value;
}

int TConfigStorage::ReadInteger(const std::string& path, int defaultValue) {
  // Reads with "" as its default, so a missing or empty row falls through to TextToInteger's
  // default.
  return TextToInteger(ReadString(path, ""), defaultValue);
}

bool TConfigStorage::ReadBoolean(const std::string& path, bool defaultValue) {
  return TextToBoolean(ReadString(path, ""), defaultValue);
}

void TConfigStorage::WriteString(const std::string& path, const std::string& value) {
  const SettingPath p = SplitPath(path);
  // Unlike reads, which fall back to the default, a write that cannot fit is refused.
  if (!FitsNameColumns(p)) {
    throw Exception("El nombre del ajuste \"" + path + "\" no cabe en SECTION/OPTIONNAME (" +
                    std::to_string(kNameWidth) + " caracteres).");
  }
  if (Utf8Length(value) > kValueWidth) {
    throw Exception("El valor del ajuste \"" + path + "\" no cabe en OPTIONVALUE (" +
                    std::to_string(kValueWidth) + " caracteres).");
  }

  // The lookup and the write share one transaction scope, so they are committed together.
  db::TransactionScope scope(transaction_);
  const Row row = Locate(p.section, p.name);
  // The comparison is case-sensitive: writing "true" over a stored "TRUE" issues the UPDATE.
  if (row.found && row.value == value) {
    scope.Commit();
    return;
  }
  db::Statement statement(database_, transaction_);
  statement.SetSQL(row.found ? kUpdateRow : kInsertRow);
  statement.ParamByName("SECCION").SetString(p.section);
  statement.ParamByName("OPCION").SetString(p.name);
  statement.ParamByName("VALOR").SetString(value);
  // The old keys are bound only for the UPDATE, which is the only statement that names them.
  if (row.found) {
    statement.ParamByName("SECCION_ANT").SetString(row.section);
    statement.ParamByName("OPCION_ANT").SetString(row.name);
  }
  statement.ExecQuery();
  statement.Close();
  scope.Commit();
}

void TConfigStorage::WriteInteger(const std::string& path, int value) {
  WriteString(path, std::to_string(value));
}

void TConfigStorage::WriteBoolean(const std::string& path, bool value) {
  WriteString(path, value ? "TRUE" : "FALSE");
}

bool TConfigStorage::HoldsRows() {
  ReadScope scope(transaction_);
  db::Query query(database_, transaction_);
  query.SetSQL(kAnyRow);
  query.Open();
  const bool any = !query.IsEmpty();
  query.Close();
  return any;
}

// For example, "yes" gives true, "0" gives false, "2" gives true, and "abc" gives the default.
bool TConfigStorage::TextToBoolean(const std::string& text, bool defaultValue) {
  const std::string upper = UpperCase(text);
  if (upper == "TRUE" || upper == "YES" || upper == "Y") return true;
  if (upper == "FALSE" || upper == "NO" || upper == "N") return false;
  int number = 0;
  if (!TryStrToInt(text, number)) return defaultValue;
  return number != 0;
}

int TConfigStorage::TextToInteger(const std::string& text, int defaultValue) {
  int number = 0;
  return TryStrToInt(text, number) ? number : defaultValue;
}

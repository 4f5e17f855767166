#include "model/core/TableColumns.h"

#include <cstdint>
#include <map>
#include <utility>

#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Command.h"
#include "platform/db/Query.h"

namespace tablecolumns {

namespace {

// A database object can be closed and opened again, or another one take its
// place in memory, so neither identifies an attachment. The attachment
// carries its own mark instead: a session variable, which lives exactly as
// long as the attachment and is seen by no other.
constexpr const char* kVariable = "TARVEX_COLUMNAS";

struct Cache {
  uint64_t lastMark = 0;
  // attachment mark -> table -> columns
  std::map<std::string, std::map<std::string, std::set<std::string>>> byAttachment;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

std::string AttachmentMark(db::Query& q) {
  q.SetSQL(std::string("SELECT RDB$GET_CONTEXT('USER_SESSION', '") + kVariable +
           "') FROM RDB$DATABASE");
  q.Open();
  if (!q.Fields(0).IsNull()) {
    std::string mark = q.Fields(0).AsString();
    q.Close();
    return mark;
  }
  q.Close();
  const std::string mark = std::to_string(++TheCache().lastMark);
  q.SetSQL(std::string("SELECT RDB$SET_CONTEXT('USER_SESSION', '") + kVariable +
           "', CAST(:MARCA AS VARCHAR(20))) FROM RDB$DATABASE");
  q.ParamByName("MARCA").SetString(mark);
  q.Open();
  q.Close();
  return mark;
}

std::set<std::string> ReadColumns(db::Query& q, const std::string& table) {
  q.SetSQL(
      "SELECT TRIM(RDB$FIELD_NAME) AS COLUMNA FROM RDB$RELATION_FIELDS "
      "WHERE RDB$RELATION_NAME = CAST(:TABLA AS VARCHAR(63))");
  q.ParamByName("TABLA").SetString(table);
  q.Open();
  std::set<std::string> columns;
  while (!q.Eof()) {
    columns.insert(UpperCase(q.Fields(0).AsString()));
    q.Next();
  }
  q.Close();
  return columns;
}

}  // namespace

const std::set<std::string>& Of(db::Command& on, std::string_view table) {
  if (on.GetDatabase() == nullptr || on.GetTransaction() == nullptr)
    throw Exception("No hay base de datos o transacción para leer las columnas de " +
                    std::string(table) + ".");
  db::Query q(*on.GetDatabase(), *on.GetTransaction());
  const std::string name = UpperCase(std::string(table));
  auto& tables = TheCache().byAttachment[AttachmentMark(q)];
  auto found = tables.find(name);
  if (found == tables.end()) found = tables.emplace(name, ReadColumns(q, name)).first;
  return found->second;
}

bool Has(const std::set<std::string>& columns, std::string_view column) {
  return columns.count(UpperCase(std::string(column))) > 0;
}

}  // namespace tablecolumns

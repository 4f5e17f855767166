#include "model/core/TableColumns.h"

#include <cstdint>
#include <map>
#include <utility>

#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Command.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace tablecolumns {

namespace {

// A database object can be closed and opened again, or another one take its
// place in memory, so neither identifies an attachment: the number the
// attachment gets when it is made does. A DDL statement on the attachment
// drops what was read of it, since the layout may have changed.
struct Layout {
  uint64_t schemaChanges = 0;
  std::map<std::string, std::set<std::string>> tables;
};

std::map<uint64_t, Layout>& TheCache() {
  static std::map<uint64_t, Layout> cache;
  return cache;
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
  db::Database& database = *on.GetDatabase();
  const std::string name = UpperCase(std::string(table));
  Layout& layout = TheCache()[database.AttachmentId()];
  if (layout.schemaChanges != database.SchemaChanges()) {
    layout.tables.clear();
    layout.schemaChanges = database.SchemaChanges();
  }
  auto found = layout.tables.find(name);
  if (found == layout.tables.end()) {
    db::Query q(database, *on.GetTransaction());
    found = layout.tables.emplace(name, ReadColumns(q, name)).first;
  }
  return found->second;
}

bool Has(const std::set<std::string>& columns, std::string_view column) {
  return columns.count(UpperCase(std::string(column))) > 0;
}

}  // namespace tablecolumns

/*
 * Copies a table's stored rows into memory and replays them as inserts through a caller's
 * statement. The constructor first asks the engine catalog for the table's non-computed columns in
 * field-position order, then selects exactly those columns in the same transaction, so every saved
 * row is a vector of values aligned with columnas_. Prepara turns that column list into an insert
 * with parameters P0, P1 and so on in the same order, and Inserta binds a saved row to them by
 * position. Prepara has to run on a statement before any Inserta uses it.
 */
#include "bench/support/FilasGuardadas.h"

#include <stdexcept>

#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace bench {

TFilasGuardadas::TFilasGuardadas(db::Database& base, const std::string& tabla,
                                 const std::string& orden, const std::string& donde)
    : tabla_(tabla) {
  db::Transaction tr(base);
  db::Statement sql(base, tr);
  // The table's name is the benchmark's own constant, never outside input.
  sql.SetSQL(
      "SELECT TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF "
      "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
      "WHERE RF.RDB$RELATION_NAME = :TABLA AND F.RDB$COMPUTED_BLR IS NULL "
      "ORDER BY RF.RDB$FIELD_POSITION");
  sql.ParamByName("TABLA").SetString(tabla);
  sql.ForEachRow([&](db::Statement& fila) { columnas_.push_back(fila.Fields(0).AsString()); });
  // Catalog names are compared exactly, so a name given in another case also ends here, before a
  // SELECT with no columns is built.
  if (columnas_.empty()) throw std::runtime_error("La tabla " + tabla + " no tiene columnas");

  std::string lista;
  for (const std::string& columna : columnas_) lista += (lista.empty() ? "" : ", ") + columna;
  sql.SetSQL("SELECT " + lista + " FROM " + tabla + (donde.empty() ? "" : " WHERE " + donde) +
             " ORDER BY " + orden);
  sql.ForEachRow([&](db::Statement& fila) {
    std::vector<Variant> valores;
    valores.reserve(columnas_.size());
    for (int i = 0; i < fila.FieldCount(); ++i) valores.push_back(fila.Fields(i).AsVariant());
    filas_.push_back(std::move(valores));
  });
  tr.Commit();
}

size_t TFilasGuardadas::Indice(const std::string& columna) const {
  for (size_t i = 0; i < columnas_.size(); ++i)
    if (columnas_[i] == columna) return i;
  throw std::logic_error(tabla_ + " no tiene la columna " + columna);
}

void TFilasGuardadas::Prepara(db::Statement& sql) const {
  std::string lista, valores;
  for (size_t i = 0; i < columnas_.size(); ++i) {
    lista += (i == 0 ? "" : ", ") + columnas_[i];
    valores += (i == 0 ? ":P" : ", :P") + std::to_string(i);
  }
  sql.SetSQL("INSERT INTO " + tabla_ + " (" + lista + ") VALUES (" + valores + ")");
  // One parameter per column, in column order, is what lets Inserta bind by index.
  if (sql.ParamCount() != static_cast<int>(columnas_.size()))
    throw std::logic_error("insert de " + tabla_ + ": parámetros inesperados");
}

void TFilasGuardadas::Inserta(db::Statement& sql, size_t fila) const {
  const std::vector<Variant>& valores = filas_.at(fila);
  // The parameters were named in column order, each once: index i is
  // column i.
  for (size_t i = 0; i < valores.size(); ++i)
    sql.Params(static_cast<int>(i)).SetVariant(valores[i]);
  sql.ExecQuery();
}

}  // namespace bench

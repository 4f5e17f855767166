#pragma once
#include <string>

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

// How the partner tests read the company database back: a statement run in
// a transaction of its own and rolled back sees only what was committed, as
// another workstation would; one run in the test's own transaction also sees
// what that transaction has not committed yet.
namespace partners_test {

enum class TNulo {
  Texto,    // a null field reads as its text (empty)
  Marcado,  // a null field reads "NULL", to tell it from an empty text
};

// The first field of the first row of `sql`, "(ninguna fila)" for none.
inline std::string Valor(db::Database& db, db::Transaction& tr, const std::string& sql,
                         TNulo nulo = TNulo::Texto) {
  db::Query q(db, tr);
  q.SetSQL(sql);
  std::string v = "(ninguna fila)";
  if (q.OpenFirst())
    v = nulo == TNulo::Marcado && q.Fields(0).IsNull() ? "NULL" : q.Fields(0).AsString();
  q.Close();
  return v;
}

inline std::string Valor(db::Database& db, const std::string& sql, TNulo nulo = TNulo::Texto) {
  db::Transaction otra(db);
  std::string v = Valor(db, otra, sql, nulo);
  otra.Rollback();
  return v;
}

// Every row of `sql`, joined by ",", each row's fields by "|".
inline std::string Filas(db::Database& db, const std::string& sql) {
  db::Transaction otra(db);
  db::Query q(db, otra);
  q.SetSQL(sql);
  std::string v;
  q.ForEachRow([&](db::Query& f) {
    if (!v.empty()) v += ",";
    for (int i = 0; i < f.FieldCount(); ++i) v += (i ? "|" : "") + f.Fields(i).AsString();
    return true;
  });
  q.Close();
  otra.Rollback();
  return v;
}

// The first field of the first row as a number; -1 for no row.
inline double Doble(db::Database& db, const std::string& sql) {
  db::Transaction otra(db);
  db::Query q(db, otra);
  q.SetSQL(sql);
  const double v = q.OpenFirst() ? q.Fields(0).AsDouble() : -1;
  q.Close();
  otra.Rollback();
  return v;
}

// The rows of "SELECT COUNT(*) FROM " + `donde` (a table and its condition).
inline int Cuenta(db::Database& db, db::Transaction& tr, const std::string& donde) {
  return std::stoi(Valor(db, tr, "SELECT COUNT(*) FROM " + donde));
}

inline int Cuenta(db::Database& db, const std::string& donde) {
  return std::stoi(Valor(db, "SELECT COUNT(*) FROM " + donde));
}

}  // namespace partners_test

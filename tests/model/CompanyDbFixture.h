#pragma once
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDatabase.h"

namespace company_db_fixture {

using Fila = std::map<std::string, Variant>;

// Works on the shared company database in a transaction that is rolled back,
// with helpers that write rows by hand and read them back by column name.
class CompanyDbFixture : public testing::Test {
protected:
  db::Database& db_ = testing_support::TestDatabase::Get().Company();
  db::Transaction tr_{db_};
  db::Query query_{db_, tr_};
  db::Statement sql_{db_, tr_};

  void Run(const std::string& text) {
    sql_.SetSQL(text);
    sql_.ExecQuery();
    sql_.Close();
  }

  std::vector<Fila> Rows(const std::string& text) {
    db::Query q(db_, tr_);
    q.SetSQL(text);
    q.Open();
    std::vector<Fila> filas;
    for (q.First(); !q.Eof(); q.Next()) {
      Fila fila;
      for (int i = 0; i < q.FieldCount(); ++i) fila[q.Fields(i).Name()] = q.Fields(i).AsVariant();
      filas.push_back(std::move(fila));
    }
    q.Close();
    return filas;
  }

  // Every column of the first row the statement selects; empty without one.
  Fila Row(const std::string& text) {
    db::Query q(db_, tr_);
    q.SetSQL(text);
    q.Open();
    Fila fila;
    if (!q.IsEmpty())
      for (int i = 0; i < q.FieldCount(); ++i) fila[q.Fields(i).Name()] = q.Fields(i).AsVariant();
    q.Close();
    return fila;
  }

  int Count(const std::string& table, const std::string& where) {
    return static_cast<int>(
        Rows("SELECT COUNT(*) AS N FROM " + table + " WHERE " + where)[0]["N"].AsInt64());
  }
};

}  // namespace company_db_fixture

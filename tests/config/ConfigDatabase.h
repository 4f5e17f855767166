#pragma once
#include <string>

#include <gtest/gtest.h>

#include "config/ConfigStorage.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDatabase.h"

namespace config_test {

// A company database of its own per test (settings writes commit), with the
// configuration transaction and the storage over its CONFIG table.
class ConfigDatabaseTest : public testing::Test {
protected:
  ConfigDatabaseTest() : path_(testing_support::TestDatabase::Get().NewCompanyDatabase()) {
    testing_support::TestDatabase::OpenEmbedded(db_, path_);
  }

  // Rows for the case at hand: constant SQL of the test itself.
  void Run(const std::string& sql) { testing_support::TestDatabase::RunScript(db_, sql); }

  struct Row {
    std::string section;
    std::string name;
    std::string value;
    std::string version;
    int count = 0;  // rows of the path, letter case aside
  };
  // Read in a transaction of its own, as another program would see it.
  Row Read(const std::string& section, const std::string& name) {
    db::Transaction tr(db_);
    db::Query q(db_, tr);
    q.SetSQL(
        "SELECT SECTION, OPTIONNAME, OPTIONVALUE, RDB$RECORD_VERSION AS VERSION FROM CONFIG "
        "WHERE UPPER(SECTION) = UPPER(CAST(:S AS VARCHAR(100))) "
        "AND UPPER(OPTIONNAME) = UPPER(CAST(:N AS VARCHAR(100)))");
    q.ParamByName("S").SetString(section);
    q.ParamByName("N").SetString(name);
    q.Open();
    Row row;
    if (!q.IsEmpty()) {
      row.section = q.FieldByName("SECTION").AsString();
      row.name = q.FieldByName("OPTIONNAME").AsString();
      row.value = q.FieldByName("OPTIONVALUE").AsString();
      row.version = q.FieldByName("VERSION").AsString();
      q.Last();
      row.count = q.RecordCount();
    }
    q.Close();
    tr.Commit();
    return row;
  }

  std::string path_;
  db::Database db_;
  db::Transaction tr_{db_, {"read_committed", "rec_version", "nowait"}};
  TConfigStorage storage_{db_, tr_};
};

}  // namespace config_test

// The company database as db/CREATE_DB.sql builds it.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::TestDatabase;

TEST(CompanyScript, StrlenAndSubstrCountCharacters) {
  struct Case {
    const char* expression;
    const char* result;
  };
  // Each accented letter and the euro sign count as one character, so the mixed text is 13 long; a
  // start of 0 still begins at the first character, so a count of 2 yields only "A", and a start
  // past the end yields an empty string.
  const Case cases[] = {
      {"STRLEN('ABC ')", "4"},
      {"STRLEN('')", "0"},
      {"STRLEN('Año ñandú € ç')", "13"},
      {"STRLEN(:TEXT)", "7"},
      {"SUBSTR('ABCDEF', 2, 3)", "BCD"},
      {"SUBSTR('ABCDEF', 5, 10)", "EF"},
      {"SUBSTR('ABCDEF', 7, 1)", ""},
      {"SUBSTR('ABCDEF', 0, 2)", "A"},
      {"SUBSTR('ABCDEF', 2, 0)", ""},
      {"SUBSTR('ñandú €', 2, 4)", "andú"},
      {"SUBSTR(:TEXT, :START, :COUNT)", "CLI"},
      {"COALESCE(SUBSTR(NULL, 1, 2), 'null')", "null"},
  };
  db::Database& database = TestDatabase::Get().Company();
  db::Transaction tr(database);
  db::Query q(database, tr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    q.SetSQL(std::string("SELECT ") + c.expression + " AS R FROM RDB$DATABASE");
    // Only the expressions that name a parameter get a value: 'CLI0007' has 7 characters and from
    // 1 for 3 gives "CLI".
    if (db::Param* p = q.FindParam("TEXT")) p->SetString("CLI0007");
    if (db::Param* p = q.FindParam("START")) p->SetInteger(1);
    if (db::Param* p = q.FindParam("COUNT")) p->SetInteger(3);
    q.Open();
    EXPECT_EQ(q.FieldByName("R").AsString(), c.result);
  }
}

TEST(CompanyScript, SystemDatabaseIsBuiltToo) {
  db::Database& database = TestDatabase::Get().System();
  db::Transaction tr(database);
  db::Query q(database, tr);
  q.SetSQL("SELECT RDB$CHARACTER_SET_NAME AS CS FROM RDB$DATABASE");
  q.Open();
  // The character set name comes back padded to its column's width, so only its first seven
  // characters are compared.
  EXPECT_EQ(q.FieldByName("CS").AsString().substr(0, 7), "WIN1252");
}

}  // namespace

/*
 * Drives db::ScriptRunner over isql-style scripts against the shared company test database. The
 * runner works in the fixture's Transaction, and after every Run the tests find it inactive,
 * whether the run ended by commit or by error. The callback given to SetOnStatement receives each
 * statement's first line and its text, which lets the tests check how terminators, SET TERM,
 * comments and quoted text split a script. Count reads results through a Transaction of its own,
 * so it never touches the runner's.
 */
#include "platform/db/ScriptRunner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::TestDatabase;

class ScriptRunnerTest : public ::testing::Test {
protected:
  // Opens the query in its own Transaction, so the count sees only committed data and leaves the
  // fixture's tr alone; the result is column 0 of the first row.
  int Count(const std::string& sql) {
    db::Transaction tr(database);
    db::Query q(database, tr);
    q.SetSQL(sql);
    q.Open();
    return q.Fields(0).AsInteger();
  }

  db::Database& database = TestDatabase::Get().Company();
  db::Transaction tr{database};
  db::ScriptRunner runner{database, tr};
};

TEST_F(ScriptRunnerTest, RunsTermChangesProceduresAndCommentsLikeIsql) {
  const char* script = R"(SET SQL DIALECT 3;
SET NAMES UTF8;
SET AUTODDL ON;
/* A table; the comment holds a ; and a ' */
RECREATE TABLE SR_ITEMS (ID INTEGER, NOTE VARCHAR(30)); -- trailing ; comment
INSERT INTO SR_ITEMS VALUES (1, 'a;b^c');
INSERT INTO SR_ITEMS VALUES (2, 'it''s -- not a comment');
COMMIT WORK;

SET TERM ^ ;
CREATE OR ALTER PROCEDURE SR_ADD (ID INTEGER, NOTE VARCHAR(30))
AS
BEGIN
  -- the body's own ; do not end the statement
  INSERT INTO SR_ITEMS VALUES (:ID, :NOTE);
END^
EXECUTE PROCEDURE SR_ADD(3, 'tres;')^
SET TERM ; ^
EXECUTE PROCEDURE SR_ADD(4, 'cuatro');
)";
  std::vector<int> lines;
  runner.SetOnStatement([&](int line, const std::string&) { lines.push_back(line); });
  runner.Run(script);
  EXPECT_FALSE(tr.InTransaction());  // committed at the end
  EXPECT_EQ(lines, (std::vector<int>{5, 6, 7, 8, 11, 17, 19}));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SR_ITEMS"), 4);
  // All four notes come back intact, so a ; or ^ inside quotes ends no statement, and a -- inside
  // quotes starts no comment.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SR_ITEMS WHERE NOTE IN ('a;b^c', 'it''s -- not a comment', "
                  "'tres;', 'cuatro')"),
            4);
}

TEST_F(ScriptRunnerTest, ErrorStopsTheScriptAndGivesTheStatementLine) {
  const char* script = R"(RECREATE TABLE SR_FAIL (ID INTEGER NOT NULL);
INSERT INTO SR_FAIL VALUES (1);

-- the next statement fails on its second line
INSERT INTO SR_FAIL
  VALUES (NULL);
INSERT INTO SR_FAIL VALUES (3);
)";
  try {
    runner.Run(script);
    FAIL() << "no error";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.Line(), 5);
    EXPECT_NE(e.Code(), 0);
  }
  EXPECT_FALSE(tr.InTransaction());
  // The table was committed as DDL; the inserts after it were not.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SR_FAIL"), 0);
}

TEST_F(ScriptRunnerTest, WithoutAutoDdlAFailingScriptLeavesNothingBehind) {
  const char* script = R"(CREATE TABLE SR_ONE_TX (ID INTEGER NOT NULL);
CREATE GENERATOR SR_ONE_TX_GEN;
ALTER TABLE SR_ONE_TX ADD BROKEN NO_SUCH_TYPE;
)";
  runner.SetAutoDDL(false);
  // With AutoDDL off, the CREATE statements are not committed one at a time, so the failing ALTER
  // also takes the table and the generator with it, as the two catalog counts show.
  EXPECT_THROW(runner.Run(script), db::DbError);
  EXPECT_FALSE(tr.InTransaction());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'SR_ONE_TX'"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'SR_ONE_TX_GEN'"),
            0);

  // The same script without the faulty line runs and is committed at the end.
  runner.Run("CREATE TABLE SR_ONE_TX (ID INTEGER NOT NULL);\nCREATE GENERATOR SR_ONE_TX_GEN;\n");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'SR_ONE_TX'"), 1);
  // Removes what the second run committed, since the other tests share this database.
  TestDatabase::RunScript(database, "DROP TABLE SR_ONE_TX; DROP GENERATOR SR_ONE_TX_GEN;");
}

TEST_F(ScriptRunnerTest, ParseOnlyHandsOverTheStatementsAndRunsNone) {
  // Starts with another terminator, as the packaged scripts can; SET TERM
  // still changes it.
  const char* script =
      "CREATE TABLE SR_PARSED (ID INTEGER)!\n"
      "SET TERM ; !\n"
      "INSERT INTO SR_PARSED VALUES (1);\n"
      "this is not even SQL;\n";
  std::vector<std::string> statements;
  // The terminator set here is where every run starts; SET TERM inside the script changes it only
  // for that run, as the last check shows.
  runner.SetTerminator("!");
  runner.SetParseOnly(true);
  runner.SetOnStatement([&](int, const std::string& sql) { statements.push_back(sql); });
  runner.Run(script);
  // In parse-only mode SET TERM is still applied but not handed over. Each statement arrives
  // without its terminator, and text that is not SQL passes through, since nothing is sent to the
  // server.
  EXPECT_EQ(statements,
            (std::vector<std::string>{"CREATE TABLE SR_PARSED (ID INTEGER)",
                                      "INSERT INTO SR_PARSED VALUES (1)", "this is not even SQL"}));
  EXPECT_FALSE(tr.InTransaction());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'SR_PARSED'"), 0);
  EXPECT_EQ(runner.Terminator(), "!");  // the next run starts with it again
}

}  // namespace

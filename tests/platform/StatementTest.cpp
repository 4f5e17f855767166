/*
 * Exercises db::Statement and db::Query on tables that the suite creates once in the shared
 * company database. Each test binds named parameters and runs the command in the fixture's
 * Transaction; tests that write roll it back, so later tests see the seeded rows again. The
 * database's PrepareCount shows when a text is prepared anew. A RecordingMonitor captures the
 * trace so the tests can check which parameter values are masked. The DbError checks cover the
 * Firebird code, the key and lock predicates, and the note built for characters the database's
 * character set cannot hold.
 */
#include "platform/db/Statement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::TestDatabase;

class StatementTest : public ::testing::Test {
protected:
  // Runs once for the suite. RECREATE rebuilds the tables on every run, so the tests always start
  // from IDs 1 to 3 with QTY 10, 20 and 30, plus the sequence ST_GEN.
  static void SetUpTestSuite() {
    TestDatabase::RunScript(TestDatabase::Get().Company(), R"(
      RECREATE TABLE ST_ROWS (ID INTEGER NOT NULL PRIMARY KEY, CODE VARCHAR(10), QTY INTEGER);
      RECREATE TABLE ST_USERS (NAME VARCHAR(20), PASSWORD VARCHAR(20), CLAVE_FTP VARCHAR(20));
      RECREATE SEQUENCE ST_GEN;
      INSERT INTO ST_ROWS VALUES (1, 'A', 10);
      INSERT INTO ST_ROWS VALUES (2, 'B', 20);
      INSERT INTO ST_ROWS VALUES (3, 'C', 30);
    )");
  }

  db::Database& database = TestDatabase::Get().Company();
  db::Transaction tr{database};
  db::Statement st{database, tr};
};

TEST_F(StatementTest, ExecQueryStartsTheTransactionAndCountsRows) {
  // The constructor does not start the transaction; ExecQuery starts it on first use, as the next
  // check shows.
  ASSERT_FALSE(tr.InTransaction());
  st.SetSQL("UPDATE ST_ROWS SET QTY = QTY + 1 WHERE ID >= :FROM_ID");
  st.ParamByName("FROM_ID").SetInteger(2);
  st.ExecQuery();
  EXPECT_TRUE(tr.InTransaction());
  // IDs 2 and 3 satisfy ID >= 2, so two rows change.
  EXPECT_EQ(st.RowsAffected(), 2);
  st.SetSQL("DELETE FROM ST_ROWS WHERE ID = 99");
  st.ExecQuery();
  EXPECT_EQ(st.RowsAffected(), 0);
  tr.Rollback();
}

TEST_F(StatementTest, ExecuteAnswersTheRowsItChangedAndForEachRowReadsForward) {
  st.SetSQL("UPDATE ST_ROWS SET QTY = QTY + 1 WHERE ID >= :FROM_ID");
  st.ParamByName("FROM_ID").SetInteger(2);
  // Execute returns the changed row count and leaves no result open, which the next check
  // confirms.
  EXPECT_EQ(st.Execute(), 2);
  EXPECT_FALSE(st.Open());
  st.SetSQL("DELETE FROM ST_ROWS WHERE ID = 99");
  EXPECT_EQ(st.Execute(), 0);

  st.SetSQL("SELECT ID, QTY FROM ST_ROWS ORDER BY ID");
  std::vector<int> qtys;
  EXPECT_EQ(st.ForEachRow(
                [&](db::Statement& row) { qtys.push_back(row.FieldByName("QTY").AsInteger()); }),
            3);
  // Row 1 keeps 10, while rows 2 and 3 carry the +1 of the update above, still uncommitted in the
  // same transaction.
  EXPECT_EQ(qtys, (std::vector<int>{10, 21, 31}));
  EXPECT_FALSE(st.Open());
  // A callback that returns a bool stops the walk on false. Row 1 gives 1 < 1, which is false, so
  // only one row is counted.
  EXPECT_EQ(st.ForEachRow([](db::Statement& row) { return row.Fields(0).AsInteger() < 1; }), 1);
  tr.Rollback();
}

TEST_F(StatementTest, SelectIsReadForward) {
  st.SetSQL("SELECT ID FROM ST_ROWS ORDER BY ID");
  st.ExecQuery();
  EXPECT_TRUE(st.Open());
  std::vector<int> ids;
  // Eof turns true only after Next moves past the last row, and the fields still hold that row
  // afterwards, as the next check shows.
  for (; !st.Eof(); st.Next()) ids.push_back(st.FieldByName("ID").AsInteger());
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(st.FieldByName("ID").AsInteger(), 3);

  st.SetSQL("SELECT ID FROM ST_ROWS WHERE ID = 99");
  st.ExecQuery();
  // A select that finds no rows is at Eof straight after ExecQuery.
  EXPECT_TRUE(st.Eof());
}

TEST_F(StatementTest, ReturningRowIsReadable) {
  st.SetSQL(
      "INSERT INTO ST_ROWS (ID, CODE) VALUES (NEXT VALUE FOR ST_GEN + 100, :CODE) "
      "RETURNING ID, CODE");
  st.ParamByName("CODE").SetString("R");
  st.ExecQuery();
  // The RETURNING values are read as fields after ExecQuery. The sequence value is not known in
  // advance, so the check only asks for more than 100.
  EXPECT_GT(st.FieldByName("ID").AsInteger(), 100);
  EXPECT_EQ(st.FieldByName("CODE").AsString(), "R");
  EXPECT_EQ(st.RowsAffected(), 1);
  tr.Rollback();
}

TEST_F(StatementTest, StatementRunTenThousandTimesIsPreparedOnce) {
  const std::string sql = "UPDATE ST_ROWS SET QTY = :QTY WHERE ID = :ID";
  // PrepareCount is cumulative for the database, so the test compares a difference.
  const uint64_t before = database.PrepareCount();
  for (int i = 0; i < 10000; ++i) {
    st.SetSQL(sql);  // as a business object does on every call
    st.ParamByName("ID").SetInteger(1 + i % 3);
    st.ParamByName("QTY").SetInteger(i);
    st.ExecQuery();
    ASSERT_EQ(st.RowsAffected(), 1);
  }
  // Setting the same text on every pass reuses the prepared statement, so 10000 runs cost a single
  // prepare.
  EXPECT_EQ(database.PrepareCount() - before, 1u);
  tr.Rollback();
}

// Setting the text a command already holds keeps its statement and its
// parameter table, but nothing of the last run: the values, the secret marks
// and the fields start again as with a new text.
TEST_F(StatementTest, TheSameTextSetAgainKeepsTheStatementButNoValues) {
  const std::string sql = "INSERT INTO ST_ROWS (ID, CODE, QTY) VALUES (:ID, :code, :Qty)";
  const uint64_t before = database.PrepareCount();
  st.SetSQL(sql);
  st.ParamByName("ID").SetInteger(1);  // stored already: the insert fails
  st.ParamByName("CODE").SetString("X");
  st.ParamByName("QTY").SetNull();
  st.ParamByName("QTY").SetSecret();
  // The failed run leaves values and a secret mark behind; the loop below checks that setting the
  // text again clears them.
  EXPECT_THROW(st.ExecQuery(), db::DbError);

  st.SetSQL(sql);
  // One parameter per placeholder, whatever case each name was written in.
  ASSERT_EQ(st.ParamCount(), 3);
  for (int i = 0; i < st.ParamCount(); ++i) {
    SCOPED_TRACE(st.Params(i).Name());
    EXPECT_TRUE(st.Params(i).IsNull());
    EXPECT_FALSE(st.Params(i).IsSecret());
  }
  // Names are found whatever their case, as they were written or not.
  st.ParamByName("id").SetInteger(7);
  st.ParamByName("Code").SetString("G");
  st.ParamByName("qty").SetNull();
  EXPECT_EQ(st.Execute(), 1);
  // Still one prepare since the start: setting the same text again did not prepare it anew.
  EXPECT_EQ(database.PrepareCount() - before, 1u);

  // A text set in between, even an empty one, does not change that.
  st.SetSQL("");
  st.SetSQL(sql);
  st.ParamByName("ID").SetInteger(8);
  st.ParamByName("CODE").SetNull();
  st.ParamByName("QTY").SetNull();
  EXPECT_EQ(st.Execute(), 1);
  EXPECT_EQ(database.PrepareCount() - before, 1u);

  // A select set again gives its fields back once it runs.
  st.SetSQL("SELECT CODE, QTY AS QTY FROM ST_ROWS WHERE ID = :ID");
  st.ParamByName("ID").SetInteger(7);
  st.ExecQuery();
  EXPECT_EQ(st.FieldByName("CODE").AsString(), "G");
  EXPECT_TRUE(st.FieldByName("QTY").IsNull());
  st.SetSQL("SELECT CODE, QTY AS QTY FROM ST_ROWS WHERE ID = :ID");
  // Setting the select text again empties its fields until it runs once more.
  EXPECT_EQ(st.FieldCount(), 0);
  st.ParamByName("ID").SetInteger(2);
  st.ExecQuery();
  EXPECT_EQ(st.FieldByName("CODE").AsString(), "B");
  EXPECT_EQ(st.FieldByName("QTY").AsInteger(), 20);

  // Another text is prepared, and its own parameters are the only ones.
  st.SetSQL("UPDATE ST_ROWS SET QTY = :QTY WHERE ID = :ID AND QTY IS NULL");
  EXPECT_EQ(st.FindParam("CODE"), nullptr);
  st.ParamByName("ID").SetInteger(8);
  st.ParamByName("QTY").SetInteger(80);
  EXPECT_EQ(st.Execute(), 1);
  // Three prepares in all: the insert, the select and this update. The second setting of the
  // select text added none, and neither did the empty text.
  EXPECT_EQ(database.PrepareCount() - before, 3u);
  tr.Rollback();
}

TEST_F(StatementTest, TwoCommandsWithTheSameTextUseTheirOwnStatements) {
  const std::string sql = "SELECT ID FROM ST_ROWS WHERE ID >= :ID ORDER BY ID";
  // Two commands with the same text each get a statement of their own, so both cursors stay open
  // at once and read separately: 1, 2, 3 from the first, and 2, 3 from the second.
  db::Query first(database, tr);
  db::Query second(database, tr);
  first.SetSQL(sql);
  second.SetSQL(sql);
  first.ParamByName("ID").SetInteger(1);
  second.ParamByName("ID").SetInteger(2);
  first.Open();
  second.Open();
  std::vector<int> seen;
  for (; !first.Eof(); first.Next()) seen.push_back(first.FieldByName("ID").AsInteger());
  for (; !second.Eof(); second.Next()) seen.push_back(second.FieldByName("ID").AsInteger());
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 2, 3}));

  // Released statements go back to the cache and are used again.
  const uint64_t before = database.PrepareCount();
  // Unprepare returns each statement to the database's cache, and Open takes them back from there,
  // so PrepareCount does not move.
  first.Unprepare();
  second.Unprepare();
  first.Open();
  second.Open();
  EXPECT_EQ(database.PrepareCount(), before);
}

// Keeps every traced event in order, with its kind. All joins the texts one per line, so the
// checks can search the whole log with find.
class RecordingMonitor : public db::Monitor {
public:
  void OnEvent(db::TraceFlag kind, const std::string& text, TDateTime) override {
    events.push_back({kind, text});
  }
  std::string All() const {
    std::string all;
    for (const auto& [kind, text] : events) all += text + "\n";
    return all;
  }
  std::vector<std::pair<db::TraceFlag, std::string>> events;
};

TEST_F(StatementTest, MonitorSeesStatementsAndMasksPasswords) {
  RecordingMonitor monitor;
  database.SetMonitor(&monitor);
  // tfQPrepare is not among these flags, and the loop at the end checks that no event of that kind
  // arrives.
  database.SetTraceFlags(db::tfQExecute | db::tfError | db::tfTransact);
  st.SetSQL("INSERT INTO ST_USERS (NAME, PASSWORD, CLAVE_FTP) VALUES (:NAME, :PASS, :clave_ftp)");
  st.ParamByName("NAME").SetString("ana");
  st.ParamByName("PASS").SetString("secreto1");
  // Nothing marks PASS or clave_ftp as secret, yet both are masked in the log while NAME is not.
  // The log names clave_ftp as the SQL wrote it, although it is set here in capitals.
  st.ParamByName("CLAVE_FTP").SetString("secreto2");
  st.ExecQuery();
  tr.Rollback();
  st.SetSQL("SELECT NOPE FROM ST_USERS");
  EXPECT_THROW(st.ExecQuery(), db::DbError);
  tr.Rollback();
  // A password that does not convert to its parameter's type: the error names
  // the parameter, never the value, in the exception and in the log.
  st.SetSQL("SELECT ID FROM ST_ROWS WHERE ID = :CONTRASENA");
  st.ParamByName("CONTRASENA").SetString("secreto3");
  try {
    st.ExecQuery();
    ADD_FAILURE() << "no error";
  } catch (const db::DbError& e) {
    EXPECT_NE(std::string(e.what()).find("CONTRASENA"), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find("secreto"), std::string::npos) << e.what();
  }
  tr.Rollback();
  database.SetMonitor(nullptr);
  database.SetTraceFlags(0);

  const std::string all = monitor.All();
  EXPECT_NE(all.find("INSERT INTO ST_USERS (NAME, PASSWORD, CLAVE_FTP) VALUES"), std::string::npos);
  // Logged values read NAME = value, with strings in quotes; masked values show as ****.
  EXPECT_NE(all.find("NAME = 'ana'"), std::string::npos) << all;
  EXPECT_NE(all.find("PASS = ****"), std::string::npos) << all;
  EXPECT_NE(all.find("clave_ftp = ****"), std::string::npos) << all;
  EXPECT_EQ(all.find("secreto"), std::string::npos) << all;
  EXPECT_NE(all.find("[Start transaction]"), std::string::npos);
  EXPECT_NE(all.find("[Rollback]"), std::string::npos);
  EXPECT_NE(all.find("NOPE"), std::string::npos);  // the error with its statement
  for (const auto& [kind, text] : monitor.events)
    EXPECT_NE(kind, db::tfQPrepare) << "prepare was not asked for: " << text;
}

TEST_F(StatementTest, AParameterMarkedSecretIsMaskedWhateverItsName) {
  RecordingMonitor monitor;
  database.SetMonitor(&monitor);
  database.SetTraceFlags(db::tfQExecute | db::tfError);
  st.SetSQL("SELECT ID FROM ST_ROWS WHERE CAST(ID AS VARCHAR(20)) = :TARJETA OR ID = :OTRO");
  st.ParamByName("TARJETA").SetSecret();
  st.ParamByName("TARJETA").SetString("tarjeta-77");  // a new value keeps the mark
  st.ParamByName("OTRO").SetInteger(5);
  st.ExecQuery();
  // A value that does not convert: the error names the parameter only.
  st.SetSQL("SELECT ID FROM ST_ROWS WHERE ID = :TARJETA");
  // The new text drops the mark, so it is set again before the value is given.
  st.ParamByName("TARJETA").SetSecret();
  st.ParamByName("TARJETA").SetString("tarjeta-78");
  try {
    st.ExecQuery();
    ADD_FAILURE() << "no error";
  } catch (const db::DbError& e) {
    EXPECT_NE(std::string(e.what()).find("TARJETA"), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find("tarjeta-78"), std::string::npos) << e.what();
  }
  // A new statement text starts unmarked.
  st.SetSQL("SELECT ID FROM ST_ROWS WHERE CAST(ID AS VARCHAR(20)) = :TARJETA");
  // Without SetSecret this value appears in the log in the clear, as the last check expects.
  st.ParamByName("TARJETA").SetString("visible-79");
  st.ExecQuery();
  tr.Rollback();
  database.SetMonitor(nullptr);
  database.SetTraceFlags(0);

  const std::string all = monitor.All();
  EXPECT_NE(all.find("TARJETA = ****"), std::string::npos) << all;
  EXPECT_NE(all.find("OTRO = 5"), std::string::npos) << all;
  // Neither marked value appears anywhere in the log, including the one that failed to convert.
  EXPECT_EQ(all.find("tarjeta-"), std::string::npos) << all;
  EXPECT_NE(all.find("visible-79"), std::string::npos) << all;
}

TEST_F(StatementTest, ErrorCarriesFirebirdCodeAndText) {
  st.SetSQL("INSERT INTO ST_ROWS (ID) VALUES (1)");
  try {
    st.ExecQuery();
    FAIL() << "no error";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.Code(), 335544665);  // unique key violation
    EXPECT_NE(std::string(e.what()).find("ST_ROWS"), std::string::npos) << e.what();
  }
  tr.Rollback();
}

TEST_F(StatementTest, AKeyStoredAlreadyIsToldApartFromALockConflict) {
  TestDatabase::RunScript(database, R"(
    RECREATE TABLE ST_UNIQUE (ID INTEGER NOT NULL PRIMARY KEY, CODE VARCHAR(10));
    CREATE UNIQUE INDEX ST_UNIQUE_CODE ON ST_UNIQUE (CODE);
    INSERT INTO ST_UNIQUE VALUES (1, 'A');
  )");
  for (const char* text : {"INSERT INTO ST_UNIQUE VALUES (1, 'B')",     // primary key
                           "INSERT INTO ST_UNIQUE VALUES (2, 'A')"}) {  // unique index
    SCOPED_TRACE(text);
    st.SetSQL(text);
    try {
      st.ExecQuery();
      ADD_FAILURE() << "no error";
    } catch (const db::DbError& e) {
      // A duplicate primary key and a duplicate unique index value both count as a taken key, and
      // neither counts as a lock conflict.
      EXPECT_TRUE(e.IsKeyTaken()) << e.what();
      EXPECT_FALSE(e.IsLockConflict());
    }
  }
  tr.Rollback();
  // The predicates go by the code alone: a DbError built from the lock conflict code is not a
  // taken key.
  EXPECT_FALSE(db::DbError(db::isc_lock_conflict_code, "lock conflict").IsKeyTaken());
}

// A text the database's character set cannot hold fails the statement, and
// the note says of each parameter holding one what the statement did with
// it: a value it only finds rows by cannot be searched for, one it writes
// cannot be stored. The table is left as it was.
TEST_F(StatementTest, ANoteSaysAValueOnlyUsedToFindRowsCannotBeSearchedForAndAWrittenOneStored) {
  TestDatabase::RunScript(database, R"(
    RECREATE TABLE ST_TEXTS (CODE VARCHAR(10), NAME VARCHAR(20));
    INSERT INTO ST_TEXTS VALUES ('A1', 'UNO');
  )");
  const std::string bad = "B\xC5\x81";  // "BŁ": no Windows-1252 character
  // Builds the expected note for one parameter: its name, then the verb (buscar for a value used
  // only to find rows, guardar for a value the statement writes), then the offending character and
  // the whole value.
  const auto nota = [&](const char* campo, const char* uso) {
    return std::string("El campo ") + campo + " no se puede " + uso + ": el carácter «Ł» de «" +
           bad + "» no existe en el juego de caracteres de la base de datos.";
  };
  // Each case holds a statement, its parameter values and the expected note. When two parameters
  // hold the bad text, their notes are joined by a space in the order they appear in the
  // statement, and names are given in capitals even where the SQL writes them in lower case. A
  // parameter that is both written and used to find rows gets guardar, as do the values of an
  // UPDATE OR INSERT, even the MATCHING column.
  const struct {
    const char* sql;
    std::vector<std::pair<const char*, std::string>> params;
    std::string detalle;
  } casos[] = {
      {"SELECT NAME FROM ST_TEXTS WHERE CODE = :CODE", {{"CODE", bad}}, nota("CODE", "buscar")},
      {"DELETE FROM ST_TEXTS WHERE CODE = :CODE AND NAME = :NAME",
       {{"CODE", bad}, {"NAME", "UNO"}},
       nota("CODE", "buscar")},
      {"UPDATE ST_TEXTS SET NAME = :NAME WHERE CODE = :CODE",
       {{"NAME", bad}, {"CODE", "A1"}},
       nota("NAME", "guardar")},
      {"UPDATE ST_TEXTS SET NAME = :NAME WHERE CODE = :CODE",
       {{"NAME", "DOS"}, {"CODE", bad}},
       nota("CODE", "buscar")},
      {"update ST_TEXTS set NAME = :name where CODE = :code",
       {{"name", bad}, {"code", bad}},
       nota("NAME", "guardar") + " " + nota("CODE", "buscar")},
      {"UPDATE ST_TEXTS SET NAME = :CODE WHERE CODE = :CODE",
       {{"CODE", bad}},
       nota("CODE", "guardar")},
      {"UPDATE ST_TEXTS SET NAME = 'X' WHERE CODE IN (SELECT CODE FROM ST_TEXTS WHERE NAME = "
       ":NAME)",
       {{"NAME", bad}},
       nota("NAME", "buscar")},
      {"INSERT INTO ST_TEXTS (CODE, NAME) VALUES (:CODE, :NAME)",
       {{"CODE", "A2"}, {"NAME", bad}},
       nota("NAME", "guardar")},
      {"UPDATE OR INSERT INTO ST_TEXTS (CODE, NAME) VALUES (:CODE, :NAME) MATCHING (CODE)",
       {{"CODE", bad}, {"NAME", "DOS"}},
       nota("CODE", "guardar")},
      {"INSERT INTO ST_TEXTS (CODE, NAME) SELECT CAST(:NUEVO AS VARCHAR(10)), NAME FROM "
       "ST_TEXTS WHERE CODE = :CODE",
       {{"NUEVO", "A3"}, {"CODE", bad}},
       nota("CODE", "buscar")},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.sql);
    st.SetSQL(caso.sql);
    for (const auto& [nombre, valor] : caso.params) st.ParamByName(nombre).SetString(valor);
    try {
      // ForEachRow runs selects and other statements alike, so one call serves every case.
      st.ForEachRow([](db::Statement&) {});
      ADD_FAILURE() << "no error";
    } catch (const db::DbError& e) {
      EXPECT_TRUE(e.HasCode(db::isc_transliteration_failed_code)) << e.what();
      EXPECT_EQ(e.Detalle(), caso.detalle);
    }
    // After the rollback, a fresh query shows that no case changed the single seeded row or added
    // a row.
    tr.Rollback();
    db::Query q(database, tr);
    q.SetSQL("SELECT LIST(CODE || '=' || NAME) FROM ST_TEXTS");
    ASSERT_TRUE(q.OpenFirst());
    EXPECT_EQ(q.Fields(0).AsString(), "A1=UNO");
    q.Close();
    tr.Rollback();
  }
}

}  // namespace

/*
 * Checks how db::Query moves over a three-row table, one of whose prices is NULL. RecordCount
 * counts the rows fetched so far. Rows already fetched can be visited again until ForwardOnly
 * forbids moving back. Open, OpenFirst and ForEachRow run the text again with the current
 * parameter values. Locate, filtered FindFirst/FindNext and the numbering of duplicate column
 * names are checked as well. Each test has its own transaction, and the rows are written once per
 * suite.
 */
#include "platform/db/Query.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::TestDatabase;

class QueryTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    TestDatabase::RunScript(TestDatabase::Get().Company(), R"(
      RECREATE TABLE QT_ROWS (ID INTEGER NOT NULL PRIMARY KEY, CODE VARCHAR(10), PRICE NUMERIC(15,2));
      INSERT INTO QT_ROWS VALUES (1, 'A01', 1.50);
      INSERT INTO QT_ROWS VALUES (2, 'B02', 2.25);
      INSERT INTO QT_ROWS VALUES (3, 'C03', NULL);
    )");
  }

  db::Database& database = TestDatabase::Get().Company();
  db::Transaction tr{database};
  db::Query q{database, tr};
};

// Open fetches the first row, so RecordCount starts at 1 and grows with each Next that returns
// true. The Next past row 3 sets Eof but keeps row 3 current and the count at 3.
TEST_F(QueryTest, CountsFetchedRowsAndKeepsTheLastRowAfterEof) {
  q.SetSQL("SELECT ID, CODE FROM QT_ROWS ORDER BY ID");
  q.Open();
  EXPECT_FALSE(q.Eof());
  EXPECT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 1);

  EXPECT_TRUE(q.Next());
  EXPECT_EQ(q.RecordCount(), 2);
  EXPECT_TRUE(q.Next());
  EXPECT_EQ(q.RecordCount(), 3);
  EXPECT_FALSE(q.Eof());

  EXPECT_FALSE(q.Next());
  EXPECT_TRUE(q.Eof());
  EXPECT_EQ(q.RecordCount(), 3);
  EXPECT_EQ(q.FieldByName("code").AsString(), "C03");  // last row stays current

  EXPECT_TRUE(q.Prior());
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 2);
  EXPECT_FALSE(q.Eof());
  EXPECT_TRUE(q.First());
  EXPECT_TRUE(q.Bof());
  EXPECT_EQ(q.RecNo(), 1);
  EXPECT_TRUE(q.Last());
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 3);
}

// Last fetches the remaining rows, so the count is the full total right after Open.
TEST_F(QueryTest, LastFetchesEveryRow) {
  q.SetSQL("SELECT ID FROM QT_ROWS ORDER BY ID");
  q.Open();
  q.Last();
  EXPECT_EQ(q.RecordCount(), 3);
  EXPECT_EQ(q.RecNo(), 3);
}

TEST_F(QueryTest, ForwardOnlyReadsEveryRowOnceAndRefusesToGoBack) {
  q.SetSQL("SELECT ID, CODE FROM QT_ROWS ORDER BY ID");
  q.Open();
  q.Last();
  ASSERT_TRUE(q.First());
  // Switched on after First went back to row 1, the loop still reads 1, 2 and 3 once. After that,
  // every move back or search from the start raises DbError.
  q.ForwardOnly();
  std::vector<int> ids;
  for (bool more = true; more; more = q.Next()) ids.push_back(q.FieldByName("ID").AsInteger());
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(q.RecordCount(), 3);
  EXPECT_EQ(q.FieldByName("CODE").AsString(), "C03");  // the last row stays current
  EXPECT_THROW(q.Prior(), db::DbError);
  EXPECT_THROW(q.First(), db::DbError);
  EXPECT_THROW(q.Locate("ID", 1), db::DbError);
  EXPECT_THROW(q.FindFirst(), db::DbError);
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 3);  // a refused move leaves the row as it was

  // Opening again reads as before.
  q.Open();
  // A new Open clears the forward-only mode, so Prior works again.
  EXPECT_TRUE(q.Next());
  EXPECT_TRUE(q.Prior());
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 1);
}

TEST_F(QueryTest, EmptyResultReadsAsNullFields) {
  q.SetSQL("SELECT ID, CODE FROM QT_ROWS WHERE ID < 0");
  q.Open();
  EXPECT_TRUE(q.Active());
  EXPECT_TRUE(q.Eof());
  EXPECT_TRUE(q.IsEmpty());
  // An empty result is still active, and its fields read as null rather than raising.
  EXPECT_EQ(q.RecordCount(), 0);
  EXPECT_FALSE(q.Next());
  EXPECT_TRUE(q.FieldByName("CODE").IsNull());
  EXPECT_EQ(q.FieldByName("CODE").AsString(), "");
}

TEST_F(QueryTest, ReopensWithNewParameterValues) {
  q.SetSQL("SELECT CODE FROM QT_ROWS WHERE ID = :ID");
  q.ParamByName("ID").SetInteger(1);
  q.Open();
  EXPECT_EQ(q.FieldByName("CODE").AsString(), "A01");
  q.Close();
  q.ParamByName("id").SetString("3");
  q.Open();
  EXPECT_EQ(q.FieldByName("CODE").AsString(), "C03");
  q.ParamByName("ID").SetInteger(2);
  q.Open();  // opening an open query runs it again
  EXPECT_EQ(q.FieldByName("CODE").AsString(), "B02");
  // The count starts over with each run, so one row is counted.
  EXPECT_EQ(q.RecordCount(), 1);
}

TEST_F(QueryTest, OpenFirstAndForEachRowSayWhatTheStatementExpects) {
  // New text on an open query needs no Close nor Prepare before it.
  q.SetSQL("SELECT CODE FROM QT_ROWS WHERE ID = :ID");
  q.ParamByName("ID").SetInteger(2);
  ASSERT_TRUE(q.OpenFirst());
  EXPECT_EQ(q.FieldByName("CODE").AsString(), "B02");
  q.ParamByName("ID").SetInteger(99);
  EXPECT_FALSE(q.OpenFirst());
  EXPECT_TRUE(q.Active());

  q.SetSQL("SELECT ID FROM QT_ROWS ORDER BY ID");
  std::vector<int> ids;
  // ForEachRow runs the text again, returns how many rows it visited, and leaves the query closed.
  EXPECT_EQ(q.ForEachRow([&](db::Query& row) { ids.push_back(row.Fields(0).AsInteger()); }), 3);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(q.Active());

  ids.clear();
  // A callback that returns bool stops after the row where it returns false. That row is still
  // counted, giving 2.
  const int vistas = q.ForEachRow([&](db::Query& row) {
    ids.push_back(row.Fields(0).AsInteger());
    return ids.size() < 2;  // enough
  });
  EXPECT_EQ(vistas, 2);
  EXPECT_EQ(ids, (std::vector<int>{1, 2}));

  ASSERT_TRUE(q.OpenFirst());
  q.AddSQL("AND ID < 0");  // a changed text closes the query too
  EXPECT_FALSE(q.Active());
  q.ClearSQL();
  q.AddSQL("SELECT ID FROM QT_ROWS");
  q.AddSQL("WHERE ID < 0");
  // AddSQL appends lines. No row matches, so the callback never runs and the count is 0.
  EXPECT_EQ(q.ForEachRow([&](db::Query&) { ADD_FAILURE() << "no row expected"; }), 0);
}

TEST_F(QueryTest, LocateFindsTextAndNumbersAndKeepsPositionWhenMissing) {
  q.SetSQL("SELECT ID, CODE, PRICE FROM QT_ROWS ORDER BY ID");
  q.Open();
  EXPECT_TRUE(q.Locate("CODE", Variant("B02")));
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 2);
  EXPECT_TRUE(q.Locate("PRICE", Variant(1.5)));
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 1);
  EXPECT_TRUE(q.Locate("ID", Variant(3)));
  EXPECT_FALSE(q.Locate("CODE", Variant("b02")));  // text is compared as stored
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 3);
  // A null Variant matches row 3, the only row whose PRICE is NULL.
  EXPECT_TRUE(q.Locate("PRICE", Variant()));
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 3);
}

TEST_F(QueryTest, FindFirstAndFindNextFollowTheFilter) {
  q.SetSQL("SELECT ID, PRICE FROM QT_ROWS ORDER BY ID");
  q.Open();
  // Row 3's price is NULL, so the filter passes only rows 1 and 2. A failed FindNext leaves row 2
  // current.
  q.SetFilter([](const db::Query& row) { return !row.FieldByName("PRICE").IsNull(); });
  ASSERT_TRUE(q.FindFirst());
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 1);
  ASSERT_TRUE(q.FindNext());
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 2);
  EXPECT_FALSE(q.FindNext());
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 2);
}

TEST_F(QueryTest, DuplicateColumnNamesAreNumbered) {
  // Repeated names get the suffixes 1 and 2 in order of appearance and are found without regard to
  // case. No IVA3 exists.
  q.SetSQL("SELECT 21 AS IVA, 10 AS IVA, 4 AS IVA, 1 AS OTRO FROM RDB$DATABASE");
  q.Open();
  ASSERT_EQ(q.FieldCount(), 4);
  EXPECT_EQ(q.Fields(0).Name(), "IVA");
  EXPECT_EQ(q.Fields(1).Name(), "IVA1");
  EXPECT_EQ(q.Fields(2).Name(), "IVA2");
  EXPECT_EQ(q.FieldByName("iva1").AsInteger(), 10);
  EXPECT_EQ(q.FieldByName("Iva2").AsInteger(), 4);
  EXPECT_EQ(q.FindField("IVA3"), nullptr);
  EXPECT_THROW(q.FieldByName("IVA3"), db::DbError);
}

TEST_F(QueryTest, ExecuteProcedureRowIsReadable) {
  // CREATE OR ALTER lets the script run again on the same database. The procedure's output reads
  // as one row: 21 * 2 = 42.
  TestDatabase::RunScript(database, R"(
    SET TERM ^ ;
    CREATE OR ALTER PROCEDURE QT_DOUBLE (X INTEGER) RETURNS (Y INTEGER) AS
    BEGIN
      Y = X * 2;
    END^
    SET TERM ; ^
  )");
  q.SetSQL("EXECUTE PROCEDURE QT_DOUBLE(:X)");
  q.ParamByName("X").SetInteger(21);
  q.Open();
  EXPECT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("Y").AsInteger(), 42);
}

}  // namespace

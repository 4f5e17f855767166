#include "platform/db/Query.h"

#include <gtest/gtest.h>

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

TEST_F(QueryTest, LastFetchesEveryRow) {
  q.SetSQL("SELECT ID FROM QT_ROWS ORDER BY ID");
  q.Open();
  q.Last();
  EXPECT_EQ(q.RecordCount(), 3);
  EXPECT_EQ(q.RecNo(), 3);
}

TEST_F(QueryTest, EmptyResultReadsAsNullFields) {
  q.SetSQL("SELECT ID, CODE FROM QT_ROWS WHERE ID < 0");
  q.Open();
  EXPECT_TRUE(q.Active());
  EXPECT_TRUE(q.Eof());
  EXPECT_TRUE(q.IsEmpty());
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
  EXPECT_EQ(q.RecordCount(), 1);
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
  EXPECT_TRUE(q.Locate("PRICE", Variant()));
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 3);
}

TEST_F(QueryTest, FindFirstAndFindNextFollowTheFilter) {
  q.SetSQL("SELECT ID, PRICE FROM QT_ROWS ORDER BY ID");
  q.Open();
  q.SetFilter([](const db::Query& row) { return !row.FieldByName("PRICE").IsNull(); });
  ASSERT_TRUE(q.FindFirst());
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 1);
  ASSERT_TRUE(q.FindNext());
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 2);
  EXPECT_FALSE(q.FindNext());
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 2);
}

TEST_F(QueryTest, DuplicateColumnNamesAreNumbered) {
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

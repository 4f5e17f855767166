/*
 * Covers db::Transaction: how parameter names become the parameter block, how a lock conflict
 * surfaces under nowait, and how commit, rollback and their retaining forms end or keep the
 * transaction. It also covers how Generation moves, how db::PuntoGuardado savepoints treat the
 * work inside them, and what a detaching database does with open work. Statements start their
 * transaction on first use. Most tests end with a rollback, so TT_ROWS keeps its one row, ID 1.
 */
#include "platform/db/Transaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::TestDatabase;

TEST(TransactionParams, MapToTheTransactionParameterBlock) {
  struct Case {
    std::vector<std::string> params;
    std::string tpb;
  };
  const Case cases[] = {
      {{}, ""},
      {{"read_committed", "rec_version", "nowait"}, "\x03\x0f\x11\x07"},
      {{" READ_COMMITTED ", "isc_tpb_no_rec_version", "wait"}, "\x03\x0f\x12\x06"},
      {{"concurrency", "write"}, "\x03\x02\x09"},
      {{"consistency", "read"}, "\x03\x01\x08"},
      {{"read_committed", "lock_timeout=5"}, std::string("\x03\x0f\x15\x04\x05\x00\x00\x00", 8)},
  };
  // Names are matched after trimming and without regard to case, and the isc_tpb_ prefix is
  // accepted; an empty list gives an empty block.
  for (const Case& c : cases) EXPECT_EQ(db::Transaction::BuildTpb(c.params), c.tpb);
  // A misspelt name is refused, not skipped.
  EXPECT_THROW(db::Transaction::BuildTpb({"read_commited"}), db::DbError);
}

// A timeout that is no number must not be taken as 0 seconds, which is no wait at all.
TEST(TransactionParams, ALockTimeoutThatIsNoNumberIsRefused) {
  for (const char* param : {"lock_timeout=cinco", "lock_timeout=5s", "lock_timeout=-1"}) {
    SCOPED_TRACE(param);
    // A negative number is refused along with words and units.
    EXPECT_THROW(db::Transaction::BuildTpb({param}), db::DbError);
  }
}

TEST(TransactionParams, CommaTextGivesOneLinePerItem) {
  db::Database& database = TestDatabase::Get().Company();
  db::Transaction tr(database);
  // The comma text is split into one parameter per item.
  tr.SetParamsText("read_committed,nowait");
  EXPECT_EQ(tr.Params(), (std::vector<std::string>{"read_committed", "nowait"}));
}

class TransactionTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    TestDatabase::RunScript(TestDatabase::Get().Company(), R"(
      RECREATE TABLE TT_ROWS (ID INTEGER NOT NULL PRIMARY KEY, QTY INTEGER);
      INSERT INTO TT_ROWS VALUES (1, 0);
    )");
  }
  db::Database& database = TestDatabase::Get().Company();
};

TEST_F(TransactionTest, LockConflictUnderNowaitRaisesAtOnce) {
  const std::vector<std::string> params = {"read_committed", "rec_version", "nowait"};
  // Both transactions update the same row. The first takes the row lock, so the second's update
  // must fail at once instead of waiting.
  db::Transaction first(database, params);
  db::Transaction second(database, params);
  db::Statement a(database, first);
  db::Statement b(database, second);
  a.SetSQL("UPDATE TT_ROWS SET QTY = 1 WHERE ID = 1");
  a.ExecQuery();
  b.SetSQL("UPDATE TT_ROWS SET QTY = 2 WHERE ID = 1");
  // A waiting transaction would never come back here: the holder is ours
  // and is not ended before the update returns.
  try {
    b.ExecQuery();
    FAIL() << "no lock conflict";
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.IsLockConflict()) << e.what();
    EXPECT_EQ(e.Code(), db::isc_deadlock_code) << e.what();  // what Firebird 3 puts first
  }
  first.Rollback();
  second.Rollback();
}

TEST_F(TransactionTest, CommitAndRollbackEndTheTransaction) {
  db::Transaction tr(database);
  db::Statement st(database, tr);
  st.SetSQL("UPDATE TT_ROWS SET QTY = 5 WHERE ID = 1");
  st.ExecQuery();
  // CommitRetaining makes QTY = 5 durable and keeps the transaction active, so the rollback below
  // undoes only the 6.
  tr.CommitRetaining();
  EXPECT_TRUE(tr.InTransaction());
  st.SetSQL("UPDATE TT_ROWS SET QTY = 6 WHERE ID = 1");
  st.ExecQuery();
  tr.Rollback();
  EXPECT_FALSE(tr.InTransaction());
  // Commit on a transaction that is not active throws.
  EXPECT_THROW(tr.Commit(), db::DbError);

  db::Query q(database, tr);
  q.SetSQL("SELECT QTY FROM TT_ROWS WHERE ID = 1");
  q.Open();
  // The query starts the transaction again and sees the committed 5.
  EXPECT_EQ(q.FieldByName("QTY").AsInteger(), 5);
  {
    db::TransactionScope scope(tr);  // left without Commit: rolled back
    st.SetSQL("UPDATE TT_ROWS SET QTY = 0 WHERE ID = 1");
    st.ExecQuery();
  }
  EXPECT_FALSE(tr.InTransaction());
  // This scope starts the transaction again. ExecQuery runs the last text set, QTY = 0, and Commit
  // makes it durable.
  db::TransactionScope scope(tr);
  st.ExecQuery();
  scope.Commit();
}

// What a caller compares to know whether its savepoint's transaction is still
// the one running: every start and end moves it, a retaining one included.
TEST_F(TransactionTest, TheGenerationMovesWithEveryStartAndEnd) {
  db::Transaction tr(database);
  db::Statement st(database, tr);
  // Generation is read before anything starts, so the first StartTransaction must move it.
  uint64_t last = tr.Generation();
  const auto moved = [&] {
    const bool changed = tr.Generation() != last;
    last = tr.Generation();
    return changed;
  };
  tr.StartTransaction();
  EXPECT_TRUE(moved());
  st.SetSQL("UPDATE TT_ROWS SET QTY = QTY WHERE ID = 1");
  st.ExecQuery();
  { db::PuntoGuardado punto(tr); }  // a savepoint is no new transaction
  EXPECT_FALSE(moved());
  tr.CommitRetaining();
  EXPECT_TRUE(moved());
  tr.RollbackRetaining();
  EXPECT_TRUE(moved());
  tr.Commit();
  EXPECT_TRUE(moved());
  EXPECT_THROW(tr.Rollback(), db::DbError);  // not active: nothing moves
  EXPECT_FALSE(moved());
  st.ExecQuery();  // starts it
  EXPECT_TRUE(moved());
  tr.Rollback();
  EXPECT_TRUE(moved());
}

// ---------------------------------------------------------------------------
// Savepoints

class PuntoGuardadoTest : public TransactionTest {
protected:
  // Every test begins with only row 1, committed, whatever the previous test left behind.
  void SetUp() override {
    db::TransactionScope scope(tr);
    Run("DELETE FROM TT_ROWS WHERE ID > 1");
    scope.Commit();
  }
  void Run(const std::string& text) {
    // Each call uses a new Statement, always in the fixture's tr.
    db::Statement st(database, tr);
    st.SetSQL(text);
    st.ExecQuery();
  }
  void Insert(int id) { Run("INSERT INTO TT_ROWS VALUES (" + std::to_string(id) + ", 0)"); }
  std::vector<int> Ids() {
    db::Query q(database, tr);
    q.SetSQL("SELECT ID FROM TT_ROWS WHERE ID > 1 ORDER BY ID");
    std::vector<int> ids;
    q.ForEachRow([&](db::Query& row) { ids.push_back(row.Fields(0).AsInteger()); });
    return ids;
  }

  // The fixture's own transaction, shared by Run, Insert and Ids.
  db::Transaction tr{database};
};

TEST_F(PuntoGuardadoTest, AFailedStepLeavesNothingAndTheCallersWorkStays) {
  ASSERT_FALSE(tr.InTransaction());
  {
    db::PuntoGuardado punto(tr);  // starts the transaction
    EXPECT_TRUE(tr.InTransaction());
    Insert(2);
    // Release keeps row 2 as part of the surrounding transaction.
    punto.Release();
  }
  Insert(3);
  {
    TPuntoGuardado punto(tr);
    Insert(4);
    punto.Rollback();
    // Rolled back to and released: the name is free again, the work goes on.
    EXPECT_THROW(Run("ROLLBACK TO SAVEPOINT " + punto.Nombre()), db::DbError);
    Insert(5);
  }
  {
    db::PuntoGuardado punto(tr);
    Insert(6);
  }  // left without Release, as when the step raised
  // Row 2 was released, 3 ran outside any savepoint, 4 was rolled back, and 6 was undone when its
  // savepoint went out of scope unreleased. Row 5 ran after the rollback and stays.
  EXPECT_EQ(Ids(), (std::vector<int>{2, 3, 5}));
  tr.Rollback();
}

TEST_F(PuntoGuardadoTest, NestedSavepointsEndOnlyTheirOwnWork) {
  {
    db::PuntoGuardado fuera(tr);
    Insert(2);
    {
      db::PuntoGuardado dentro(tr);
      // Nested savepoints get distinct names, so rolling back the inner one leaves the outer one's
      // work in place.
      EXPECT_NE(dentro.Nombre(), fuera.Nombre());
      Insert(3);
      dentro.Rollback();
    }
    {
      db::PuntoGuardado dentro(tr);
      Insert(4);
      dentro.Release();
    }
    EXPECT_EQ(Ids(), (std::vector<int>{2, 4}));
    // Rolling back the outer savepoint also drops row 4, which the inner one had released into it.
    fuera.Rollback();
  }
  EXPECT_TRUE(Ids().empty());
  tr.Rollback();
}

TEST_F(PuntoGuardadoTest, NothingIsDoneOnceTheTransactionHasEnded) {
  {
    db::PuntoGuardado punto(tr);
    Insert(2);
    tr.Commit();
    // The commit ended the savepoint along with its transaction, so Rollback does nothing and the
    // savepoint reports itself inactive.
    EXPECT_NO_THROW(punto.Rollback());
    EXPECT_FALSE(punto.Activo());
  }
  {
    db::PuntoGuardado punto(tr);
    Insert(3);
    tr.Rollback();
  }  // the destructor finds no transaction either
  // Only row 2 remains: it was committed, while row 3 went with the rollback.
  EXPECT_EQ(Ids(), (std::vector<int>{2}));
  tr.Rollback();
}

// Work still open when the database detaches is rolled back, whether the
// program closes the database or just destroys it.
TEST(TransactionDetach, ActiveTransactionIsRolledBackNotCommitted) {
  const std::string path = TestDatabase::Get().NewCompanyDatabase();
  // Both ways of detaching are tried on the same file, and each pass must find no row with SECTION
  // 'T' afterwards.
  for (const bool closeExplicitly : {true, false}) {
    SCOPED_TRACE(closeExplicitly ? "Close" : "destructor");
    {
      db::Database database;
      TestDatabase::OpenEmbedded(database, path);
      db::Transaction tr(database);
      db::Statement st(database, tr);
      st.SetSQL("INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('T', 'N', 'V')");
      st.ExecQuery();
      if (closeExplicitly) {
        database.Close();
        // Close ends the transaction it finds active, and the Transaction object then reports
        // itself inactive.
        EXPECT_FALSE(tr.InTransaction());
      }
    }
    db::Database database;
    TestDatabase::OpenEmbedded(database, path);
    db::Transaction tr(database);
    db::Query q(database, tr);
    q.SetSQL("SELECT COUNT(*) AS N FROM CONFIG WHERE SECTION = 'T'");
    q.Open();
    // Reopening the file shows the insert was never committed.
    EXPECT_EQ(q.FieldByName("N").AsInteger(), 0);
  }
}

}  // namespace

/*
 * Checks how db::Database and the queries on it behave when opening fails and how Spanish text
 * passes through a WIN1252 database. Errors are expected as db::DbError carrying the engine's code
 * or a message in Spanish that names the path. The text test writes and reads back through
 * parameters and checks the stored characters and bytes.
 */
#include "platform/db/Database.h"

#include <gtest/gtest.h>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::TestDatabase;

TEST(Database, MissingFileRaisesTheIoErrorCode) {
  db::Database database;
  database.SetDatabaseName(TestDatabase::Get().Folder() + "/NO-EXISTE.FDB");
  database.SetUser("SYSDBA");
  try {
    database.Open();
    FAIL() << "opened a missing database";
  } catch (const db::DbError& e) {
    // The I/O error code is checked together with the missing path in the message, and afterwards
    // the database stays disconnected.
    EXPECT_EQ(e.Code(), db::isc_io_error_code);
    EXPECT_NE(std::string(e.what()).find("NO-EXISTE.FDB"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(database.Connected());
}

// A data folder holding ":" (the engine reads "/datos/copia" as a host): the
// reason in plain words, not a network error about a host.
TEST(Database, AFileWhosePathTheEngineTakesForAServerIsRefusedInPlainWords) {
  db::Database database;
  database.SetDatabaseName(TestDatabase::Get().Folder() + "/copia:1/EMPRESA.FDB");
  database.SetUser("SYSDBA");
  // Both CreateDatabase and Open refuse the path, and the message must begin with the plain
  // Spanish reason (rfind at position 0).
  for (bool crear : {false, true}) {
    SCOPED_TRACE(crear);
    try {
      crear ? database.CreateDatabase("") : database.Open();
      FAIL() << "no refusal";
    } catch (const db::DbError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("La ruta de la base de datos", 0), 0u) << e.what();
    }
  }
}

TEST(Database, Win1252DatabaseKeepsSpanishTextThroughTheUtf8Connection) {
  db::Database& database = TestDatabase::Get().Company();
  TestDatabase::RunScript(database,
                          "RECREATE TABLE DT_TEXT (T VARCHAR(20), B BLOB SUB_TYPE TEXT);");
  db::Transaction tr(database);
  db::Query q(database, tr);
  q.SetSQL("SELECT RDB$CHARACTER_SET_NAME AS CS FROM RDB$DATABASE");
  q.Open();
  EXPECT_EQ(q.FieldByName("CS").AsString().substr(0, 7), "WIN1252");

  const std::string text = "Año ñandú € ç";
  db::Statement st(database, tr);
  st.SetSQL("INSERT INTO DT_TEXT (T, B) VALUES (:T, :T)");
  st.ParamByName("T").SetString(text);
  st.ExecQuery();
  q.SetSQL(
      "SELECT T, B, CHAR_LENGTH(T) AS CHARS, OCTET_LENGTH(T) AS BYTES, "
      "CAST(T AS VARCHAR(20) CHARACTER SET OCTETS) AS RAW FROM DT_TEXT");
  q.Open();
  EXPECT_EQ(q.FieldByName("T").AsString(), text);
  EXPECT_EQ(q.FieldByName("B").AsString(), text);
  EXPECT_EQ(q.FieldByName("CHARS").AsInteger(), 13);
  EXPECT_EQ(q.FieldByName("BYTES").AsInteger(), 13);  // one byte each in WIN1252
  // Read as octets, ñ is stored as the single WIN1252 byte 0xF1.
  EXPECT_EQ(q.FieldByName("RAW").AsString().substr(0, 3), "A\xF1o");
  // Where the text is compared as a key it matches as typed.
  q.SetSQL("SELECT COUNT(*) AS N FROM DT_TEXT WHERE T = :T");
  q.ParamByName("T").SetString(text);
  q.Open();
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 1);
  // The rollback leaves DT_TEXT without the inserted row; the RECREATE at the top replaces any
  // table left from an earlier run.
  tr.Rollback();
}

// No Open is ever called, so both the query and the transaction start must throw DbError.
TEST(Database, CommandsWithoutAnOpenDatabaseRaise) {
  db::Database database;
  db::Transaction tr(database);
  db::Query q(database, tr);
  q.SetSQL("SELECT 1 FROM RDB$DATABASE");
  EXPECT_THROW(q.Open(), db::DbError);
  EXPECT_THROW(tr.StartTransaction(), db::DbError);
}

}  // namespace

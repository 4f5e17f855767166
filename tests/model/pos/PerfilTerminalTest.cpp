/*
 * Tests the terminal-profile model against the PERFIL_TERM table: a round trip of insert, select
 * by code, update and delete; a select that finds nothing or gets an overlong code; and an Exists
 * that passes the code as a bound value. Every test gets a fixture whose query and statement share
 * one transaction on the company test database.
 */
#include "model/pos/PerfilTerminal.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDatabase.h"

namespace {

// Works on the shared company database in a transaction that is rolled back.
class PerfilTerminalTest : public testing::Test {
protected:
  db::Database& db_ = testing_support::TestDatabase::Get().Company();
  // Members initialise in declaration order, so the transaction must come after the database and
  // before the query and statement that take it.
  db::Transaction tr_{db_};
  db::Query query_{db_, tr_};
  db::Statement sql_{db_, tr_};
};

TEST_F(PerfilTerminalTest, InsertSelectAndAnUpdateThatNeverRenames) {
  TPerfilTerminal perfil;
  EXPECT_EQ(perfil.GetTitulo(), "Perfil Terminal");
  EXPECT_EQ(perfil.GetTabla(), "PERFIL_TERM");
  perfil.SetPerfil("CAJA1");
  perfil.SetDescPerfil("CAJA1");
  EXPECT_EQ(perfil.Insert(sql_), 1);
  EXPECT_FALSE(perfil.GetNuevo());

  TPerfilTerminal leido;
  leido.SetCodigo(Variant("CAJA1"));
  EXPECT_EQ(leido.Select(query_), 1);
  EXPECT_EQ(leido.GetNombre(), "CAJA1");
  EXPECT_TRUE(leido.GetCargado());

  leido.SetDescPerfil("Caja de la entrada");
  EXPECT_EQ(leido.Update(sql_), 1);
  leido.Clear();
  leido.SetCodigo(Variant("CAJA1"));
  ASSERT_EQ(leido.Select(query_), 1);
  // The profile code still reads CAJA1, so the update changed only the description and kept the
  // key.
  EXPECT_EQ(leido.GetPerfil(), "CAJA1");
  EXPECT_EQ(leido.GetDescPerfil(), "Caja de la entrada");

  EXPECT_EQ(leido.Delete(sql_), 1);
  // Once the row is deleted, the same code selects nothing and Select returns 0 rather than
  // throwing.
  EXPECT_EQ(leido.Select(query_), 0);
}

TEST_F(PerfilTerminalTest, AMissingOrOverlongCodeLeavesTheObjectAsItWas) {
  TPerfilTerminal perfil;
  perfil.SetPerfil("NOEXISTE");
  perfil.SetDescPerfil("antes");
  EXPECT_EQ(perfil.Select(query_), 0);
  EXPECT_EQ(perfil.GetDescPerfil(), "antes");
  EXPECT_TRUE(perfil.GetNuevo());

  // An overlong code is kept in memory as given; Select returns 0 for it, while Insert throws.
  perfil.SetCodigo(Variant("CODIGO-DE-MAS-DE-DIEZ"));
  EXPECT_EQ(perfil.GetCodigo().AsString(), "CODIGO-DE-MAS-DE-DIEZ");
  EXPECT_EQ(perfil.Select(query_), 0);
  EXPECT_THROW(perfil.Insert(sql_), Exception);
}

TEST_F(PerfilTerminalTest, ExistsBindsTheCodeSoACodeThatReadsLikeSqlFindsNothing) {
  sql_.SetSQL("INSERT INTO PERFIL_TERM VALUES ('CAJA1', 'Caja')");
  sql_.Execute();
  TPerfilTerminal perfil;
  // The quotes are data, not SQL, so no row matches, no error is recorded and the profile code
  // holds the string exactly as set.
  perfil.SetCodigo(Variant("X' OR '1'='1"));
  EXPECT_FALSE(perfil.Exists(query_));
  EXPECT_EQ(perfil.GetUltimoError(), "");
  EXPECT_EQ(perfil.GetPerfil(), "X' OR '1'='1");

  perfil.SetCodigo(Variant("CAJA1"));
  EXPECT_TRUE(perfil.Exists(query_));

  // The insert itself never looks: a second one fails on the key.
  perfil.SetDescPerfil("Caja");
  EXPECT_THROW(perfil.Insert(sql_), Exception);
}

}  // namespace

/*
 * Checks the brand record TMarca against the shared company database, where every test works
 * inside a transaction held by the fixture. Keys holding a quote or SQL text are matched as whole
 * values. A Select that misses changes nothing, and codes are stored as given and compared with
 * case. A separate database whose MARCA table is dropped shows how a failed lookup raises an error
 * box and keeps the server's text in GetUltimoError, so that a failure cannot pass for a missing
 * row.
 */
#include "model/articles/Marca.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::ScriptedDialogs;
using testing_support::TestDatabase;

class MarcaTest : public ::testing::Test {
protected:
  // Stores one brand; the ASSERT ends only this helper on failure, and the calling test carries
  // on.
  void Add(const std::string& codigo, const std::string& marca, const std::string& descripcion) {
    TMarca nueva;
    nueva.SetCodigoMarca(codigo);
    nueva.SetMarca(marca);
    nueva.SetDescripcion(descripcion);
    ASSERT_EQ(nueva.Insert(sql), 1);
  }
  // Counts through its own query on the test's transaction, so it sees rows inserted and deleted
  // but not yet committed.
  int Count() {
    db::Query count(database, tr);
    count.SetSQL("SELECT COUNT(*) FROM MARCA");
    count.Open();
    return count.Fields(0).AsInteger();
  }

  // Declared before the database members, so the dialog script is in place before any of them is
  // built.
  ScriptedDialogs dialogs;  // nothing is scripted: any box fails the test
  db::Database& database = TestDatabase::Get().Company();
  db::Transaction tr{database};  // rolled back at the end of each test
  db::Query q{database, tr};
  db::Statement sql{database, tr};
};

TEST_F(MarcaTest, KeyWithAQuoteIsFoundLoadedAndDeleted) {
  Add("O'BRIEN", "O'Brien", "Cervezas O'Brien");
  Add("OTRA", "Otra", "");
  TMarca marca;
  marca.SetCodigoMarca("O'BRIEN");
  // A key with a quote in it is found, loaded and deleted like any other key.
  EXPECT_TRUE(marca.Exists(q));
  EXPECT_EQ(marca.GetCodigoMarca(), "O'BRIEN");
  EXPECT_EQ(marca.Select(q), 1);
  EXPECT_EQ(marca.GetMarca(), "O'Brien");
  EXPECT_EQ(marca.GetNombre(), "Cervezas O'Brien");
  EXPECT_FALSE(marca.GetNuevo());
  EXPECT_TRUE(marca.GetCargado());
  EXPECT_EQ(marca.Delete(sql), 1);
  // Delete clears the loaded mark; the other brand still stands, so one row is left.
  EXPECT_FALSE(marca.GetCargado());
  EXPECT_FALSE(marca.Exists(q));
  EXPECT_EQ(Count(), 1);
}

TEST_F(MarcaTest, InjectedKeyFindsNothingAndDeletesNothing) {
  Add("A", "a", "");
  Add("B", "b", "");
  TMarca marca;
  // The text would widen the match if it were pasted into SQL; it is looked up as a literal code
  // instead, so both rows survive and no error is recorded.
  marca.SetCodigoMarca("X' OR '1'='1");
  EXPECT_FALSE(marca.Exists(q));
  EXPECT_EQ(marca.Select(q), 0);
  EXPECT_EQ(marca.Delete(sql), 0);
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(marca.GetUltimoError(), "");
}

TEST_F(MarcaTest, SelectOfAMissingKeyChangesNothing) {
  TMarca marca;
  marca.SetCodigoMarca("NOHAY");
  marca.SetMarca("Nombre");
  // Marks the object as modified so the test can show that a missed Select leaves the flags as
  // well as the fields untouched.
  marca.SetModificado(true);
  EXPECT_EQ(marca.Select(q), 0);
  EXPECT_EQ(marca.GetCodigoMarca(), "NOHAY");
  EXPECT_EQ(marca.GetMarca(), "Nombre");
  EXPECT_TRUE(marca.GetNuevo());
  EXPECT_TRUE(marca.GetModificado());
  EXPECT_FALSE(marca.GetCargado());
}

TEST_F(MarcaTest, CodeIsStoredAsGivenAndUpdated) {
  Add("abc", "Marca", "");
  TMarca marca;
  marca.SetCodigoMarca("abc");
  ASSERT_EQ(marca.Select(q), 1);
  // The lower-case code comes back exactly as it was stored.
  EXPECT_EQ(marca.GetCodigoMarca(), "abc");
  // The description is the name, even when only the brand name is set.
  EXPECT_EQ(marca.GetNombre(), "");
  marca.SetDescripcion("Descripción");
  EXPECT_EQ(marca.Update(sql), 1);
  TMarca leida;
  leida.SetCodigo(Variant("abc"));
  ASSERT_EQ(leida.Select(q), 1);
  EXPECT_EQ(leida.GetNombre(), "Descripción");
  TMarca mayusculas;
  // Codes compare with case, so "ABC" does not find "abc".
  mayusculas.SetCodigoMarca("ABC");
  EXPECT_FALSE(mayusculas.Exists(q));
}

// A lookup that fails shows the error box and says so through
// GetUltimoError, so that a failure is not taken for a missing row. The
// table is dropped in a database of its own, the shared one stays whole.
TEST(MarcaLookupErrors, ShowTheBoxAndKeepTheServersText) {
  TestDatabase& fixture = TestDatabase::Get();
  db::Database broken;
  // A fresh company database opened embedded, so the dropped table never touches the shared
  // database that other tests use.
  TestDatabase::OpenEmbedded(broken, fixture.NewCompanyDatabase());
  TestDatabase::RunScript(broken, "DROP TABLE MARCA;");
  db::Transaction tr(broken);
  db::Query q(broken, tr);
  db::Statement sql(broken, tr);

  ScriptedDialogs dialogs;
  TMarca marca;
  marca.SetCodigoMarca("M1");
  marca.SetModificado(true);

  // Each Expect queues one OK answer; the three failing calls below use up one answer apiece.
  dialogs.Expect(ui::ModalResult::OK);
  EXPECT_FALSE(marca.Exists(q));
  const std::string error = marca.GetUltimoError();
  // The recorded error comes from the server and names the missing table.
  EXPECT_NE(error.find("MARCA"), std::string::npos) << error;

  dialogs.Expect(ui::ModalResult::OK);
  EXPECT_EQ(marca.Select(q), 0);
  dialogs.Expect(ui::ModalResult::OK);
  EXPECT_EQ(marca.Delete(sql), 0);
  const std::string deleteError = marca.GetUltimoError();
  EXPECT_NE(deleteError.find("MARCA"), std::string::npos) << deleteError;

  ASSERT_EQ(dialogs.Calls().size(), 3u);
  // Every box has the caption "Error", a stop icon and an OK button. Its text begins with the
  // operation and the entity. Only the delete box adds the server's text after the blank line; the
  // Exists and Select boxes show the heading alone.
  const char* texts[] = {"Existe - Marca\n\n", "Consulta - Marca\n\n", "Eliminar - Marca\n\n"};
  for (size_t i = 0; i < 3; ++i) {
    const auto& call = dialogs.Calls()[i];
    EXPECT_EQ(call.caption, "Error");
    EXPECT_EQ(call.icon, ui::MsgIcon::Stop);
    EXPECT_EQ(call.buttons, ui::mbOK);
    EXPECT_EQ(call.text, texts[i] + std::string(i == 2 ? deleteError : ""));
  }
  // None of the failures touched the object's flags or its code.
  EXPECT_TRUE(marca.GetNuevo());
  EXPECT_TRUE(marca.GetModificado());
  EXPECT_EQ(marca.GetCodigoMarca(), "M1");

  // A successful lookup clears the failure.
  db::Database& company = fixture.Company();
  db::Transaction good(company);
  db::Query ok(company, good);
  // A lookup against the intact database finds no such brand, clears the stored error and shows no
  // box, so the count stays at three.
  EXPECT_FALSE(marca.Exists(ok));
  EXPECT_EQ(marca.GetUltimoError(), "");
  EXPECT_EQ(dialogs.Calls().size(), 3u);
}

}  // namespace

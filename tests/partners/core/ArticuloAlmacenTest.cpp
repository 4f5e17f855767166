/*
 * Tests AddArticuloAlmacen on a fresh embedded company database with one warehouse, 001, inside a
 * transaction that is rolled back at the end. For an existing warehouse the first call returns
 * true and the second false, with no dialog. Unknown, empty or over-wide codes return false after
 * one stop box, which ScriptedDialogs records.
 */
#include "partners/core/ArticuloAlmacen.h"

#include <gtest/gtest.h>

#include <string>

#include "model/articles/Articulo.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::TestDatabase;

TEST(ArticuloAlmacenTest, OnlyAStoredWarehouseTakesTheArticleAndOnlyOnce) {
  db::Database db;
  TestDatabase::OpenEmbedded(db, TestDatabase::Get().NewCompanyDatabase());
  db::Transaction tr(db);
  {
    db::Statement s(db, tr);
    s.SetSQL("INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('001', 'Central')");
    s.ExecQuery();
  }
  db::Query query(db, tr);
  testing_support::ScriptedDialogs dialogs;
  // The same default article is used in every call; only the warehouse code changes.
  TArticulo articulo;

  EXPECT_TRUE(AddArticuloAlmacen(query, articulo, "001"));
  EXPECT_FALSE(AddArticuloAlmacen(query, articulo, "001"));  // its row is there already
  EXPECT_TRUE(dialogs.Calls().empty());

  // A code wider than the column is no warehouse either: the box, not the
  // database's truncation error.
  for (const std::string almacen : {"002", "", "0011"}) {
    SCOPED_TRACE("'" + almacen + "'");
    dialogs.Clear();
    // Primes the dialog service to answer OK to the one box each of these calls shows.
    dialogs.Expect(ui::ModalResult::OK);
    EXPECT_FALSE(AddArticuloAlmacen(query, articulo, almacen));
    ASSERT_EQ(dialogs.Calls().size(), 1u);
    EXPECT_EQ(dialogs.Calls()[0].caption, "Alta Artículo Almacén");
    EXPECT_EQ(dialogs.Calls()[0].text, "No existe almacén para dar de alta el artículo.");
    EXPECT_EQ(dialogs.Calls()[0].icon, ui::MsgIcon::Stop);
  }
  tr.Rollback();
}

}  // namespace

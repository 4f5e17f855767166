/*
 * Tests the start-up database chooser against the shared test system database. The fixture empties
 * CONEXIONBD before and after each test through Exec, which commits each statement in a
 * transaction of its own. ScriptedDialogs answers the modal forms in the order they were queued.
 * The first test seeds one connection, has the scripted chooser open and cancel the connection
 * editor, then select that row and confirm, and checks what Execute copies out. The second test
 * checks that the factory gives no chooser while no data module exists.
 */
#include "app/SeleccionaBDArranque.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>

#include "app/PondaviaData.h"
#include "config/ConfigAlmacen.h"
#include "config/forms/uFDatosConexion.h"
#include "config/forms/uFSeleccionaBD2.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/config/ConfigTestFolders.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::ScriptedDialogs;
using testing_support::TestDatabase;

class SeleccionaBDArranqueTest : public testing::Test {
protected:
  SeleccionaBDArranqueTest() {
    testing_support::QtApp();
    config_.SetRutaIniUsuario(folders_.UserFile("KWOB.ini"));
    // Rows left by earlier tests or runs would otherwise show up as extra items in the chooser's
    // list.
    Exec("DELETE FROM CONEXIONBD");
  }
  ~SeleccionaBDArranqueTest() override { Exec("DELETE FROM CONEXIONBD"); }

  void Exec(const std::string& text) {
    db::Transaction tr(system_);
    db::Statement s(system_, tr);
    s.SetSQL(text);
    s.ExecQuery();
    tr.Commit();
  }

  config_test::Folders folders_;
  ScriptedDialogs dialogs_;
  db::Database& system_ = TestDatabase::Get().System();
  // Declared after system_ so the reference is bound before this transaction uses it.
  // Read-committed lets it see the rows that Exec commits afterwards.
  db::Transaction tranSis_{system_, {"read_committed", "rec_version", "nowait"}};
  TConfigAlmacen config_{folders_.CommonFile("KWOB.ini")};
};

TEST_F(SeleccionaBDArranqueTest, TheStartUpGetsTheChooserWithTheConnectionEditor) {
  Exec(
      "INSERT INTO CONEXIONBD (ID, DESCRIPCION, IP, PORT, PATH, PREFIJOCFG, ORDEN) "
      "VALUES (1, 'Demo', '0.0.0.0', 3050, '/datos/demo.fdb', 7, 1)");
  TSeleccionaBDArranque selector(system_, tranSis_, config_, nullptr);
  dialogs_.ExpectForm([this](ui::ModalForm& modal) {
    auto& form = dynamic_cast<TFSeleccionaBD2&>(modal);
    form.show();
    // "Nueva conexión" opens the real editor, here closed without OK.
    dialogs_.ExpectForm([](ui::ModalForm& editor) {
      EXPECT_NE(dynamic_cast<TFDatosConexion*>(&editor), nullptr) << editor.FormName();
      return ui::ModalResult::Cancel;
    });
    form.acNewConn->trigger();
    form.lvBD->item(0)->setSelected(true);
    form.acOk->trigger();
    return ui::ModalResultFromCode(form.ResultCode());
  });
  db::DestinoConexion destino;
  std::string descripcion, prefijo;
  // A result of 1 means a row was chosen. The integer PREFIJOCFG 7 comes back as the string "7".
  EXPECT_EQ(selector.Execute(destino, descripcion, prefijo), 1);
  EXPECT_EQ(destino.Servidor(), "0.0.0.0");
  EXPECT_EQ(destino.Ruta(), "/datos/demo.fdb");
  EXPECT_EQ(descripcion, "Demo");
  EXPECT_EQ(prefijo, "7");
  // Zero pending means both scripted forms, the chooser and the editor, were actually shown.
  EXPECT_EQ(dialogs_.Pending(), 0u);
}

TEST(SeleccionaBDArranque, WithoutADataModuleThereIsNoChooser) {
  ASSERT_EQ(PondaviaData, nullptr);
  EXPECT_EQ(CrearSeleccionaBDArranque()(), nullptr);
}

}  // namespace

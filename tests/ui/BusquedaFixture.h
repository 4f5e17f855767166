#pragma once
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogService.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"
#include "ui/ConexionFormularios.h"
#include "util/VistaPaths.h"

namespace busqueda_test {

// The search dialogs on the fixture's company database, through a
// transaction of the test that is rolled back at the end (the rows a test
// inserts are seen by the dialogs, which run on the same transaction), with
// a data folder of their own and the scripted dialog service.
class BusquedaTest : public ::testing::Test {
protected:
  BusquedaTest() {
    qputenv("TARVEX_USER_APPDATA", dataDir_.path().toUtf8());
    TVistaPaths::FreeInstance();
    ConexionFormularios() = TConexionFormularios{&db_, &tr_, nullptr, nullptr};
  }
  ~BusquedaTest() override {
    ConexionFormularios() = TConexionFormularios{};
    if (tr_.InTransaction()) tr_.Rollback();
    TVistaPaths::FreeInstance();
  }

  void Exec(const std::string& sql) {
    db::Statement statement(db_, tr_);
    statement.SetSQL(sql);
    statement.ExecQuery();
  }

  // Answers the next modal run: the form is shown and active, the action
  // closes it (or not), and the form's own result is handed back.
  template <class TForm>
  void Responder(std::function<void(TForm&)> action, std::function<int(TForm&)> result) {
    dialogs_.ExpectForm([action, result](ui::ModalForm& modal) {
      auto& form = dynamic_cast<TForm&>(modal);
      EXPECT_TRUE(testing_support::ShowActive(&form));
      action(form);
      return ui::ModalResultFromCode(result(form));
    });
  }

  QApplication& app_ = testing_support::QtApp();
  QTemporaryDir dataDir_;
  db::Database& db_ = testing_support::TestDatabase::Get().Company();
  db::Transaction tr_{db_, {"read_committed", "rec_version", "nowait"}};
  testing_support::ScriptedDialogs dialogs_;
};

}  // namespace busqueda_test

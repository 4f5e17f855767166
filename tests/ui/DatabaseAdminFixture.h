#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "tests/config/ConfigTestFolders.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace admin_test {

namespace fs = std::filesystem;

// database.zip as the build packs it (build/app/utils, beside the test
// binaries' build/tests folder).
inline std::string BuiltDatabaseZip() {
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  return (exe.parent_path().parent_path() / "app" / "utils" / "database.zip").string();
}

// The data folders of one test, the scripted dialogs, and the application.
class DatabaseAdminTest : public ::testing::Test {
protected:
  DatabaseAdminTest() { testing_support::QtApp(); }

  // Puts the packed scripts where the generator reads them.
  void InstallDatabaseZip() {
    fs::create_directories(folders.Common() + "/utils");
    fs::copy_file(BuiltDatabaseZip(), folders.Common() + "/utils/database.zip",
                  fs::copy_options::overwrite_existing);
  }

  // A folder of the test for databases and backups.
  std::string Work(const std::string& name = {}) const {
    const std::string folder = folders.Common() + "/../trabajo";
    fs::create_directories(folder);
    return fs::weakly_canonical(folder).string() + (name.empty() ? "" : "/" + name);
  }

  static int Count(const std::string& path, const std::string& sql) {
    db::Database database;
    testing_support::TestDatabase::OpenEmbedded(database, path);
    db::Transaction tr(database);
    db::Query q(database, tr);
    q.SetSQL(sql);
    q.Open();
    return q.Fields(0).AsInteger();
  }

  config_test::Folders folders;
  testing_support::ScriptedDialogs dialogs;
};

}  // namespace admin_test

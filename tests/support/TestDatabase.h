#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/db/Database.h"

namespace testing_support {

// The databases of one test binary, built on first use in a private folder
// (under $TMPDIR or /tmp) that is removed when the binary exits:
//   - a company database created with PAGE_SIZE 8192 and DEFAULT CHARACTER
//     SET WIN1252 and built from db/CREATE_DB.sql and db/DATA_DB.sql;
//   - the system database, built from db/SYSTEM_DB.sql.
// Both are embedded (a plain file path, user SYSDBA, no password) and stay
// open for the whole run. The embedded engine lets one process open a file,
// and CTest runs the binaries side by side: that is why every binary builds
// its own.
//
// Tests share these two databases: leave them as you found them (work in a
// transaction you roll back, or in tables of your own). A test that needs a
// pristine company database makes one with NewCompanyDatabase.
//
//   db::Database& company = testing_support::TestDatabase::Get().Company();
//   db::Transaction tr(company);
//   db::Query q(company, tr);
class TestDatabase {
public:
  static TestDatabase& Get();  // builds everything on the first call
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  const std::string& Folder() const { return folder_; }
  const std::string& CompanyPath() const { return companyPath_; }
  const std::string& SystemPath() const { return systemPath_; }
  db::Database& Company() { return *company_; }
  db::Database& System() { return *system_; }

  // A fresh company database file in the folder, built from the scripts and
  // closed; returns its path. An empty name picks a new one.
  std::string NewCompanyDatabase(const std::string& fileName = {});
  // A database far smaller than the company's, at `path`, closed: 4 KiB
  // pages, no tables of the scripts, and a table RELLENO holding about
  // `bytes` of text that packs badly (neither the engine nor a backup can
  // shrink it). The engine's own pages lie in its first MiB, so under a
  // file-size limit above that (DiscoLleno) the engine works, and only a
  // file longer than the limit (a backup of the data) meets it.
  static std::string NewSmallDatabase(const std::string& path, size_t bytes = 0);

  // Points `database` at an embedded file with the fixture's user and opens it.
  static void OpenEmbedded(db::Database& database, const std::string& path);
  // Runs an SQL script (isql syntax) in a transaction of its own and commits.
  static void RunScript(db::Database& database, std::string_view script);

private:
  TestDatabase();
  std::string folder_;
  std::string templatePath_;
  std::string companyPath_;
  std::string systemPath_;
  std::unique_ptr<db::Database> company_;
  std::unique_ptr<db::Database> system_;
  int created_ = 0;
};

}  // namespace testing_support

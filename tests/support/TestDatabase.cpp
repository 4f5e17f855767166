/*
 * Builds the databases of one test binary once, in a private temporary folder. A company template
 * is created from scripts and closed. The company file is a copy of that template. The system
 * database is built next, and then both the company and system databases are opened and kept open.
 * NewCompanyDatabase makes further copies of the same closed template. Any failure during
 * construction releases the databases, removes the folder and rethrows; destruction releases the
 * databases and then removes the folder.
 */
#include "tests/support/TestDatabase.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/db/ScriptRunner.h"
#include "platform/db/Transaction.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {

constexpr const char* kUser = "SYSDBA";
constexpr const char* kCreateClauses = "PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252";

std::string MakePrivateFolder() {
  const char* tmp = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp.
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/tarvex-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("No se puede crear la carpeta temporal de pruebas " + pattern);
  return pattern;
}

// Creates the file and runs the scripts on it, then closes it.
void BuildDatabase(const std::string& path, std::initializer_list<const char*> scripts) {
  // One transaction and one script runner carry every script in order, and the database is closed
  // once all of them have run.
  db::Database database;
  database.SetDatabaseName(path);
  database.SetUser(kUser);
  database.CreateDatabase(kCreateClauses);
  db::Transaction tr(database);
  db::ScriptRunner runner(database, tr);
  for (const char* script : scripts)
    runner.RunFile(std::string(TARVEX_DB_SCRIPTS_DIR) + "/" + script);
  database.Close();
}

}  // namespace

TestDatabase& TestDatabase::Get() {
  static TestDatabase instance;
  return instance;
}

TestDatabase::TestDatabase() : folder_(MakePrivateFolder()) {
  try {
    // The template path must be set before NewCompanyDatabase, which copies from it.
    templatePath_ = folder_ + "/company-template.fdb";
    BuildDatabase(templatePath_, {"CREATE_DB.sql", "DATA_DB.sql"});
    companyPath_ = NewCompanyDatabase("EMPRESA.FDB");
    systemPath_ = folder_ + "/TARVEXERP.SISTEMA.FDB";
    BuildDatabase(systemPath_, {"SYSTEM_DB.sql"});
    company_ = std::make_unique<db::Database>();
    OpenEmbedded(*company_, companyPath_);
    system_ = std::make_unique<db::Database>();
    OpenEmbedded(*system_, systemPath_);
  } catch (...) {
    // The databases are released before their folder is removed, and the exception is rethrown so
    // Get() fails.
    company_.reset();
    system_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    throw;
  }
}

TestDatabase::~TestDatabase() {
  // An exception while closing is swallowed, because this destructor runs for a static object at
  // exit and must not throw.
  try {
    company_.reset();
    system_.reset();
  } catch (...) {
  }
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

std::string TestDatabase::NewCompanyDatabase(const std::string& fileName) {
  // An empty name takes the next number, so the first call gives company-1.fdb. A given name
  // overwrites any file of that name and does not move the counter.
  const std::string name =
      fileName.empty() ? "company-" + std::to_string(++created_) + ".fdb" : fileName;
  const std::string path = folder_ + "/" + name;
  // The template is closed, so a file copy is a consistent database.
  fs::copy_file(templatePath_, path, fs::copy_options::overwrite_existing);
  return path;
}

std::string TestDatabase::NewSmallDatabase(const std::string& path, size_t bytes) {
  db::Database database;
  database.SetDatabaseName(path);
  database.SetUser(kUser);
  database.CreateDatabase("PAGE_SIZE 4096 DEFAULT CHARACTER SET WIN1252");
  // bytes/1000 rows of 1000 characters are inserted. For example, 50000 gives 50 rows, and
  // anything under 1000 gives no rows at all.
  RunScript(database, "CREATE TABLE RELLENO (TEXTO VARCHAR(1000));\n");
  // A fresh identifier repeated: no byte runs for the engine's compression.
  RunScript(database, "SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " +
                          std::to_string(bytes / 1000) +
                          ") DO BEGIN INSERT INTO RELLENO VALUES (LPAD('', 1000, "
                          "UUID_TO_CHAR(GEN_UUID()))); I = I + 1; END END^\n");
  database.Close();
  return path;
}

void TestDatabase::OpenEmbedded(db::Database& database, const std::string& path) {
  database.SetDatabaseName(path);
  database.SetUser(kUser);
  database.Open();
}

void TestDatabase::RunScript(db::Database& database, std::string_view script) {
  // The transaction lives only for this one script.
  db::Transaction tr(database);
  db::ScriptRunner(database, tr).Run(script);
}

}  // namespace testing_support

#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace db {

class Database;
class Transaction;

// Runs an SQL script as isql does: statements end with the current terminator
// (";" until a "SET TERM x ;" changes it), comments ("--" and "/* */") are
// skipped, "COMMIT;" commits, and DDL is committed as it goes. An error stops
// the script with a DbError whose Line() is the failing statement's first line;
// what ran since the last commit is rolled back.
//
// With automatic DDL commit off the whole script runs in the one transaction
// (an explicit COMMIT in the script still commits), so a failing script leaves
// the database as it was. Parse only splits the script and hands each
// statement to the callback without touching the database.
class ScriptRunner {
public:
  ScriptRunner(Database& database, Transaction& transaction);

  // Called before each statement with its first line and text.
  void SetOnStatement(std::function<void(int line, const std::string& sql)> callback);
  // The terminator each run starts with (";" by default); SET TERM in the
  // script changes it for the rest of that run only.
  void SetTerminator(std::string terminator);
  const std::string& Terminator() const { return terminator_; }
  void SetAutoDDL(bool on) { autoDDL_ = on; }
  bool AutoDDL() const { return autoDDL_; }
  void SetParseOnly(bool on) { parseOnly_ = on; }
  bool ParseOnly() const { return parseOnly_; }
  void Run(std::string_view script);
  void RunFile(const std::string& path);

private:
  Database& db_;
  Transaction& tr_;
  std::function<void(int, const std::string&)> onStatement_;
  std::string terminator_ = ";";
  bool autoDDL_ = true;
  bool parseOnly_ = false;
};

}  // namespace db

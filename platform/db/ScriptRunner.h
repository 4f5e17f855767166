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
// the script with a DbError whose Line() is the failing statement's first line.
class ScriptRunner {
public:
  ScriptRunner(Database& database, Transaction& transaction);

  // Called before each statement with its first line and text.
  void SetOnStatement(std::function<void(int line, const std::string& sql)> callback);
  void Run(std::string_view script);
  void RunFile(const std::string& path);

private:
  Database& db_;
  Transaction& tr_;
  std::function<void(int, const std::string&)> onStatement_;
};

}  // namespace db

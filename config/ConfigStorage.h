#pragma once
#include <string>

namespace db {
class Database;
class Transaction;
}  // namespace db

// Settings kept in a CONFIG table (SECTION, OPTIONNAME, OPTIONVALUE), the way
// the ERP's programs keep them in the company and the system databases. A
// setting is addressed by its path: the section, a backslash and the option
// name; its row is found without regard to letter case.
//
// Values are text: booleans are written "TRUE"/"FALSE" and read from "TRUE",
// "YES", "Y", "FALSE", "NO", "N" in any case, else as an integer (not 0 is
// true); a missing row, an empty value or a text that does not convert gives
// the caller's default.
//
// The transaction handed in is the storage's own: every write is committed in
// it at once, so a value survives a killed program and other workstations see
// it without a row staying locked for the whole run. A read that had to start
// the transaction ends it again.
class TConfigStorage {
public:
  TConfigStorage(db::Database& database, db::Transaction& transaction);

  std::string ReadString(const std::string& path, const std::string& defaultValue);
  int ReadInteger(const std::string& path, int defaultValue);
  bool ReadBoolean(const std::string& path, bool defaultValue);

  // An unchanged text (letter case counts) is not written again; otherwise
  // the row is edited or appended with the section and option name in the
  // letter case of the path. Database errors reach the caller.
  void WriteString(const std::string& path, const std::string& value);
  void WriteInteger(const std::string& path, int value);
  void WriteBoolean(const std::string& path, bool value);

  // Whether the table holds any row at all (a company database that the ERP
  // has never opened has none).
  bool HoldsRows();

  // The conversions of stored texts, shared with code that reads CONFIG rows
  // by other means.
  static bool TextToBoolean(const std::string& text, bool defaultValue);
  static int TextToInteger(const std::string& text, int defaultValue);

  db::Database& GetDatabase() const { return database_; }
  db::Transaction& GetTransaction() const { return transaction_; }

private:
  struct Row;
  Row Locate(const std::string& section, const std::string& name);

  db::Database& database_;
  db::Transaction& transaction_;
};

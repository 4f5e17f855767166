/*
 * Splits a script into statements, skips isql's session commands, handles COMMIT and ROLLBACK
 * itself, and runs every other statement once on a newly allocated statement handle in the shared
 * transaction. A failing statement rolls back whatever is open and is thrown again carrying its
 * script line. A run that gets through commits whatever is still open, unless it is parse-only.
 */
#include "platform/db/ScriptRunner.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/db/detail/Internals.h"

namespace db {

namespace {

// isql's own commands, which change the session of isql and mean nothing to
// us: the connection is always UTF8, dialect 3, and DDL is committed anyway.
bool IsIgnoredSetCommand(const std::vector<std::string>& words) {
  // The words come already upper-cased from FirstWords, so "set names utf8" matches too; a
  // statement of fewer than two words is never skipped.
  if (words.size() < 2 || words[0] != "SET") return false;
  static const char* const kIgnored[] = {"NAMES",         "SQL",
                                         "AUTODDL",       "AUTO",
                                         "ECHO",          "LIST",
                                         "STATS",         "COUNT",
                                         "HEADING",       "PLAN",
                                         "PLANONLY",      "BLOB",
                                         "BLOBDISPLAY",   "BAIL",
                                         "WARNINGS",      "WNG",
                                         "TIME",          "ROWCOUNT",
                                         "SQLDA_DISPLAY", "EXPLAIN",
                                         "MAXROWS",       "KEEP_TRAN_PARAMS",
                                         "TERM"};
  for (const char* word : kIgnored)
    if (words[1] == word) return true;
  return false;
}

// Collects at most `count` blank-separated words, upper-cased; e.g. "  set term ^ " gives {"SET",
// "TERM", "^"}, and an all-blank text gives none.
std::vector<std::string> FirstWords(const std::string& text, size_t count) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size() && words.size() < count) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    size_t j = i;
    while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j]))) ++j;
    if (j > i) words.push_back(detail::UpperAscii(text.substr(i, j - i)));
    i = j;
  }
  return words;
}

// Runs one statement outside the statement cache: scripts run each text once.
void ExecuteOnce(Database& db, Transaction& tr, const std::string& sql, bool commitDdl) {
  DatabaseImpl& d = db.Impl();
  isc_tr_handle* trHandle = &tr.Impl().handle;
  ISC_STATUS_ARRAY status;
  isc_stmt_handle handle = 0;
  if (isc_dsql_allocate_statement(status, &d.handle, &handle) != 0) detail::ThrowStatus(status);
  // Drops the statement handle on every way out, including when prepare or execute throws.
  struct Guard {
    isc_stmt_handle& h;
    ~Guard() {
      ISC_STATUS_ARRAY ignored;
      if (h != 0) isc_dsql_free_statement(ignored, &h, DSQL_drop);
    }
  } guard{handle};
  if (isc_dsql_prepare(status, trHandle, &handle, 0, sql.c_str(), SQL_DIALECT_V6, nullptr) != 0)
    detail::ThrowStatus(status);
  const char items[] = {isc_info_sql_stmt_type};
  char buffer[16] = {};
  if (isc_dsql_sql_info(status, &handle, sizeof items, items, sizeof buffer, buffer) != 0)
    detail::ThrowStatus(status);
  // The answer is the item byte, a two-byte little-endian length, then the value; e.g. {item, 4,
  // 0, v0..v3} reads length 4 at buffer+1 and the type at buffer+3. Any other first byte gives
  // type 0, which is treated as not DDL.
  const int type = buffer[0] == isc_info_sql_stmt_type
                       ? static_cast<int>(isc_vax_integer(
                             buffer + 3, static_cast<short>(isc_vax_integer(buffer + 1, 2))))
                       : 0;
  if (type == isc_info_sql_stmt_ddl) d.FlushIdle();
  d.Trace(tfQExecute, "[Execute] " + sql);
  if (isc_dsql_execute(status, trHandle, &handle, SQL_DIALECT_V6, nullptr) != 0)
    detail::ThrowStatus(status);
  // Without automatic DDL commit, DDL stays in the transaction with everything else until a COMMIT
  // or the end of the run.
  if (type == isc_info_sql_stmt_ddl && commitDdl) tr.Commit();
}

}  // namespace

ScriptRunner::ScriptRunner(Database& database, Transaction& transaction)
    : db_(database), tr_(transaction) {}

void ScriptRunner::SetOnStatement(std::function<void(int line, const std::string& sql)> callback) {
  onStatement_ = std::move(callback);
}

void ScriptRunner::SetTerminator(std::string terminator) {
  if (terminator.empty()) throw DbError(0, "El terminador del script no puede estar vacío");
  terminator_ = std::move(terminator);
}

void ScriptRunner::Run(std::string_view script) {
  // A UTF-8 byte order mark would otherwise be glued to the first word of the first statement.
  if (script.substr(0, 3) == "\xEF\xBB\xBF") script.remove_prefix(3);
  for (const detail::ScriptStatement& statement : detail::SplitScript(script, terminator_)) {
    const std::vector<std::string> words = FirstWords(statement.text, 3);
    if (IsIgnoredSetCommand(words)) continue;
    // The callback comes before the parse-only check, so parse-only still reports every statement
    // that is not an ignored SET.
    if (onStatement_) onStatement_(statement.line, statement.text);
    if (parseOnly_) continue;
    try {
      // COMMIT or ROLLBACK with no transaction open does nothing; "ROLLBACK TO SAVEPOINT x" has
      // "TO" as its second word and so goes to the server as an ordinary statement.
      if (words[0] == "COMMIT") {
        if (tr_.InTransaction()) tr_.Commit();
      } else if (words[0] == "ROLLBACK" && (words.size() == 1 || words[1] == "WORK")) {
        if (tr_.InTransaction()) tr_.Rollback();
      } else {
        // A COMMIT or a DDL commit earlier in the script may have ended the transaction.
        tr_.EnsureStarted();
        ExecuteOnce(db_, tr_, statement.text, autoDDL_);
      }
    } catch (const DbError& error) {
      db_.Trace(tfError, "[Error] " + std::string(error.what()) + "\n" + statement.text);
      // What ran since the last commit goes with the failed statement.
      if (tr_.InTransaction()) {
        // A failure of the rollback is swallowed, so the statement's own error is the one raised.
        try {
          tr_.Rollback();
        } catch (...) {
        }
      }
      // Keeps the code, the SQL code and the full list of codes, and adds the line both to the
      // text (e.g. "Línea 12 del script") and as Line().
      DbError located(
          error.Code(),
          std::string(error.what()) + "\nLínea " + std::to_string(statement.line) + " del script",
          error.SqlCode(), statement.line);
      located.SetCodes(error.Codes());
      throw located;
    }
  }
  // Whatever ran after the last commit is committed here.
  if (!parseOnly_ && tr_.InTransaction()) tr_.Commit();
}

void ScriptRunner::RunFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw DbError(0, "No se puede leer el script " + path);
  std::ostringstream text;
  text << file.rdbuf();
  Run(text.str());
}

}  // namespace db

#pragma once
// Private to platform/db: the client-library handles behind the public
// classes. Nothing outside platform/db includes this header.
#include <ibase.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Recorder.h"
#include "platform/db/detail/SqlText.h"

namespace db {

class Query;
class Transaction;
struct TransactionImpl;

struct DatabaseImpl;

namespace detail {

// Raises the DbError that the status vector describes.
[[noreturn]] void ThrowStatus(const ISC_STATUS* status);
inline bool Failed(const ISC_STATUS* status) { return status[0] == 1 && status[1] > 0; }
DbError StatusError(const ISC_STATUS* status);

// Items of a service start request: texts with a two-byte length, numbers as
// four bytes, both little-endian.
void AddSpbText(std::string& spb, char item, const std::string& value);
void AddSpbInt(std::string& spb, char item, uint32_t value);

// Owns one XSQLDA of n variables.
class SqlDa {
public:
  explicit SqlDa(int count = 1);
  ~SqlDa();
  SqlDa(const SqlDa&) = delete;
  SqlDa& operator=(const SqlDa&) = delete;
  void Resize(int count);
  XSQLDA* Get() const { return da_; }
  int Count() const { return da_->sqld; }
  XSQLVAR& Var(int i) const { return da_->sqlvar[i]; }

private:
  XSQLDA* da_ = nullptr;
};

// Per parameter position: the storage its value is converted into before each
// execution (kept between executions so a loop allocates nothing).
struct InputSlot {
  int64_t integer = 0;
  int32_t entero = 0;
  double real = 0;
  ISC_TIMESTAMP timestamp{};
  ISC_DATE date = 0;
  ISC_TIME time = 0;
  ISC_QUAD blob{};
  unsigned char boolean = 0;
  short indicator = 0;
  std::string text;
};

using FieldIndex = std::unordered_map<std::string, int, NoCaseHash, NoCaseEqual>;

// One prepared statement of the connection's cache. Handed to one command at a
// time; a second command with the same text gets a statement of its own.
struct PreparedStatement {
  DatabaseImpl* owner = nullptr;  // null once the connection has gone
  isc_stmt_handle handle = 0;
  std::string key;  // the SQL text as the command holds it
  int type = 0;     // isc_info_sql_stmt_*
  SqlDa in;
  SqlDa out;
  std::vector<XSQLVAR> declared;  // input variables as described by the server
  std::vector<InputSlot> slots;
  std::vector<char> outBuffer;
  std::vector<short> outIndicators;
  std::vector<Field> fieldTemplate;  // columns with their final (renamed) names
  // Each column's position by name, built once with the template: every
  // command that opens the statement shares it.
  std::shared_ptr<const FieldIndex> fieldIndex;
  bool inUse = false;
  bool cursorOpen = false;
  bool disposable = false;  // DDL: freed when released, never reused
  uint64_t lastUse = 0;

  bool Valid() const { return owner != nullptr && handle != 0; }
  bool IsSelect() const {
    return type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
  }
  void CloseCursor();
};

using StatementPtr = std::shared_ptr<PreparedStatement>;

// What a text's named parameters are, shared by every command of the thread
// that holds the same text: a business object sets its statement's text on
// every call, and reading a hundred parameter names out of it each time cost
// more than running it.
struct ParsedText {
  ParsedSql sql;
  std::vector<Param> params;  // the table a new text starts with: no values, no marks
  std::unordered_map<std::string, int, NoCaseHash, NoCaseEqual> index;

  // The parameter indices of a caller's list of names (Command::ParamIndices),
  // by the list's address. Each entry keeps the names it was built from, so a
  // different list later found at the same address is told apart.
  struct IndicesDeLista {
    std::vector<std::string> names;
    std::vector<int> indices;
  };
  mutable std::mutex listsLock;
  mutable std::unordered_map<const void*, IndicesDeLista> lists;
};
using ParsedTextPtr = std::shared_ptr<const ParsedText>;

// The parameters of the text, parsed once per thread while it stays among
// the texts in use.
ParsedTextPtr ParseText(const std::string& sql);

}  // namespace detail

struct DatabaseImpl {
  Database* self = nullptr;
  isc_db_handle handle = 0;
  std::string name;
  std::string user;
  std::string password;
  std::string role;
  int sweepInterval = -1;
  unsigned traceFlags = 0;
  Monitor* monitor = nullptr;
  Recorder* recorder = nullptr;
  uint64_t prepareCount = 0;
  uint64_t attachment = 0;     // Database::AttachmentId()
  uint64_t schemaChanges = 0;  // Database::SchemaChanges()
  uint64_t useClock = 0;
  std::vector<TransactionImpl*> transactions;
  // Every live statement of the attachment, in use or idle, by SQL text.
  std::unordered_multimap<std::string, detail::StatementPtr> cache;

  bool Traces(TraceFlag kind) const { return monitor != nullptr && (traceFlags & kind) != 0; }
  void Trace(TraceFlag kind, const std::string& text) const;

  detail::StatementPtr Acquire(const std::string& key, const std::string& sql, isc_tr_handle* tr);
  // Runs a text without parameters or result once, without preparing it into
  // the cache: the savepoints, whose names are new each time and would only
  // crowd out the statements worth keeping.
  void ExecuteImmediate(const std::string& sql, isc_tr_handle* tr);
  // Runs a text without parameters or result through the cache: for the few
  // texts a caller repeats all the time (the savepoints, named by nesting
  // depth), prepared once per attachment.
  void ExecutePrepared(const std::string& sql, isc_tr_handle* tr);
  void Release(detail::StatementPtr& statement);
  // The transaction whose handle this is, for the recorder; null for none
  // of ours.
  const TransactionImpl* TransactionOf(const isc_tr_handle* tr) const;
  // Frees the idle statements: a DDL statement may change what they refer to,
  // and Firebird refuses to drop an object that a prepared statement uses.
  // Counted as a change of the layout (SchemaChanges).
  void FlushIdle();
  void DropAll();  // the attachment is going away

private:
  detail::StatementPtr PrepareNew(const std::string& sql, isc_tr_handle* tr);
  void TrimCache();
};

struct TransactionImpl {
  Database* db = nullptr;  // null once the database object is destroyed
  isc_tr_handle handle = 0;
  uint64_t generation = 0;  // moved by every start and end, retaining or not
  std::vector<std::string> params;
  std::string tpb;
  // Which savepoint names are held by a live savepoint scope: a new scope
  // takes the lowest free one, so the names repeat with the nesting depth and
  // never match a scope still open.
  std::vector<bool> savepointsInUse;
  std::string detalle;  // Transaction::TomaDetalle

  void RollbackForDetach();
};

// State shared by queries and statements.
struct CommandImpl {
  Database* db = nullptr;
  Transaction* tr = nullptr;
  std::string sql;
  detail::ParsedTextPtr parsed;  // null until the parameters are first needed
  std::vector<Param> params;

  detail::StatementPtr stmt;
  std::vector<Field> fields;
  std::shared_ptr<const detail::FieldIndex> fieldIndex;  // the statement's; null without fields

  // Buffered rows of a query; the current output row of a statement.
  std::vector<std::vector<Variant>> rows;
  int current = -1;
  bool forwardOnly = false;
  size_t released = 0;  // rows before this index were let go (forward only)
  bool active = false;
  bool eof = true;
  bool bof = true;
  std::function<bool(const Query&)> filter;

  bool rowsAffectedKnown = false;
  int rowsAffected = 0;

  ~CommandImpl();

  void EnsureParsed();
  void ResetText();  // the text changed: release the statement, forget params and fields
  // The same text was set again: the statement and the parameter table stay,
  // the values and the result go as with a new text.
  void ResetValues();
  Database& RequireDatabase();
  Transaction& RequireTransaction();
  void EnsurePrepared();
  void LoadFieldTemplate();  // the statement's columns as the fields
  void ReleaseStatement();
  // Binds the parameters and runs the statement; returns true when a cursor
  // is open (SELECT) and false when the output row, if any, is in the buffers.
  bool Execute();
  // Reads the next row of the open cursor into `row`; false at the end (the
  // cursor is then closed).
  bool FetchRow(std::vector<Variant>& row);
  void ReadOutputRow(std::vector<Variant>& row);
  void LoadFields(const std::vector<Variant>& row);
  void ClearFieldValues();
  void CloseCursor();
  // Raises `error`, with the note of a value the database's character set
  // cannot hold, and leaves that note with the transaction
  // (Transaction::TomaDetalle).
  [[noreturn]] void Fail(DbError error);
  std::string ExecuteTraceText() const;
  // Tells the database's recorder what the statement was just run with.
  void Record(Recorder& recorder, bool ok) const;
};

}  // namespace db

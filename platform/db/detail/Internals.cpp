/*
 * Low-level support for the Firebird client API: a per-thread cache of parsed SQL texts with named
 * parameters, conversion of status vectors into DbError, XSQLDA allocation, and each connection's
 * cache of prepared statements. Acquire hands out an idle cached statement for a key or prepares a
 * new one, which describes inputs and outputs and lays out the output row buffer and field list.
 * Release closes the cursor and gives the statement back, freeing DDL statements at once.
 * TrimCache evicts the least recently used idle statements past the limit, FlushIdle drops every
 * idle one and DropAll frees them all.
 */
#include "platform/db/detail/Internals.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace db::detail {

namespace {

constexpr size_t kCacheLimit = 256;   // statements kept per attachment
// Trimming to 192 rather than 256 leaves room for 64 new statements before idle entries are sorted
// again.
constexpr size_t kCacheTarget = 192;  // what a trim brings it down to

// Drops the server statement and zeroes the handle, so a second call does nothing; the status is
// ignored.
void FreeHandle(isc_stmt_handle& handle) {
  if (handle == 0) return;
  ISC_STATUS_ARRAY status;
  isc_dsql_free_statement(status, &handle, DSQL_drop);
  handle = 0;
}

// The reply is a tag, a two-byte length and the value; 0 is returned when the tag does not come
// back first.
int StatementType(isc_stmt_handle& handle) {
  ISC_STATUS_ARRAY status;
  const char items[] = {isc_info_sql_stmt_type};
  char buffer[16] = {};
  if (isc_dsql_sql_info(status, &handle, sizeof items, items, sizeof buffer, buffer) != 0)
    ThrowStatus(status);
  if (buffer[0] != isc_info_sql_stmt_type) return 0;
  const short length = static_cast<short>(isc_vax_integer(buffer + 1, 2));
  return static_cast<int>(isc_vax_integer(buffer + 3, length));
}

// Turns a text column's byte length into characters for the field size; e.g. a UTF8 column of 40
// bytes gets size 10, and unlisted character sets count one byte each.
int BytesPerChar(int charset) {
  switch (charset) {
    case 3:
      return 3;  // UNICODE_FSS
    case 4:
      return 4;  // UTF8
    case 5:
    case 6:
    case 8:
    case 44:
    case 56:
    case 57:
    case 64:
      return 2;
    default:
      return 1;
  }
}

FieldType TypeOf(const XSQLVAR& var) {
  // Integer types with a negative scale or subtype 1 or 2 are reported as Numeric rather than as
  // plain integers.
  const bool numeric = var.sqlscale < 0 || var.sqlsubtype == 1 || var.sqlsubtype == 2;
  // The low bit only marks the column as nullable, so it is masked off before the type is chosen.
  switch (var.sqltype & ~1) {
    case SQL_TEXT:
    case SQL_VARYING:
      return FieldType::Text;
    case SQL_SHORT:
      return numeric ? FieldType::Numeric : FieldType::SmallInt;
    case SQL_LONG:
      return numeric ? FieldType::Numeric : FieldType::Integer;
    case SQL_INT64:
      return numeric ? FieldType::Numeric : FieldType::BigInt;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      return FieldType::Double;
    case SQL_TYPE_DATE:
      return FieldType::Date;
    case SQL_TYPE_TIME:
      return FieldType::Time;
    case SQL_TIMESTAMP:
      return FieldType::Timestamp;
    case SQL_BLOB:
      return var.sqlsubtype == 1 ? FieldType::TextBlob : FieldType::Blob;
    case SQL_BOOLEAN:
      return FieldType::Boolean;
    default:
      return FieldType::Unknown;
  }
}

// Buffers for the output row and the columns as fields, duplicates renamed
// NAME, NAME1, NAME2...
void SetUpOutput(PreparedStatement& ps) {
  const int count = ps.out.Count();
  size_t total = 0;
  std::vector<size_t> offsets(count);
  for (int i = 0; i < count; ++i) {
    XSQLVAR& var = ps.out.Var(i);
    // Negative lengths count as zero and VARYING adds its two-byte length prefix. Each column
    // starts at a multiple of 8 and takes at least one byte: e.g. SHORT (2) then VARYING(10) gets
    // offsets 0 and 8, total 20.
    size_t size = static_cast<size_t>(std::max<short>(var.sqllen, 0));
    if ((var.sqltype & ~1) == SQL_VARYING) size += 2;
    total = (total + 7) & ~size_t{7};
    offsets[i] = total;
    total += std::max<size_t>(size, 1);
  }
  ps.outBuffer.assign(total + 8, 0);
  ps.outIndicators.assign(count, 0);
  std::vector<std::string> used;
  for (int i = 0; i < count; ++i) {
    XSQLVAR& var = ps.out.Var(i);
    // These pointers reach into outBuffer and outIndicators, so reallocating either vector would
    // leave the descriptors pointing at freed memory.
    var.sqldata = ps.outBuffer.data() + offsets[i];
    var.sqlind = &ps.outIndicators[i];
    var.sqltype |= 1;  // always ask for the null indicator

    std::string base = var.aliasname_length > 0 ? std::string(var.aliasname, var.aliasname_length)
                                                : std::string(var.sqlname, var.sqlname_length);
    std::string name = base;
    // Names are compared without case and suffixes are tried until one is free: a second ID
    // becomes ID1, and if ID1 is already taken it becomes ID2.
    for (int suffix = 1; std::any_of(used.begin(), used.end(),
                                     [&](const std::string& u) { return EqualsNoCase(u, name); });
         ++suffix)
      name = base + std::to_string(suffix);
    used.push_back(name);

    const FieldType type = TypeOf(var);
    int size = var.sqllen;
    // Text sizes are kept in characters; the low byte of sqlsubtype carries the character set.
    if (type == FieldType::Text) size /= BytesPerChar(var.sqlsubtype & 0xFF);
    ps.fieldTemplate.emplace_back(name, type, size, var.sqlscale);
  }
  // The name-to-position index is built once per prepared statement and shared through a
  // shared_ptr.
  auto index = std::make_shared<FieldIndex>();
  for (size_t i = 0; i < ps.fieldTemplate.size(); ++i)
    index->emplace(ps.fieldTemplate[i].Name(), static_cast<int>(i));
  ps.fieldIndex = std::move(index);
}

}  // namespace

ParsedTextPtr ParseText(const std::string& sql) {
  // Per thread, so that no lock is needed; the texts a program repeats are a
  // few hundred at most, and a cache that overflows (texts built with values
  // in them) simply starts again.
  constexpr size_t kLimit = 512;
  // Keyed by the full text; at 512 entries the whole map is emptied before the next insert.
  thread_local std::unordered_map<std::string, ParsedTextPtr> texts;
  if (const auto it = texts.find(sql); it != texts.end()) return it->second;
  auto parsed = std::make_shared<ParsedText>();
  parsed->sql = ParseNamedParams(sql);
  parsed->params.reserve(parsed->sql.names.size());
  for (const std::string& name : parsed->sql.names) {
    // When a name occurs twice in names, emplace keeps its first position while params still gets
    // an entry for each occurrence.
    parsed->index.emplace(name, static_cast<int>(parsed->params.size()));
    parsed->params.emplace_back(name);
  }
  if (texts.size() >= kLimit) texts.clear();
  texts.emplace(sql, parsed);
  return parsed;
}

DbError StatusError(const ISC_STATUS* status) {
  std::string message;
  const ISC_STATUS* cursor = status;
  char line[1024];
  // fb_interpret advances cursor through the vector one message per call; the lines are joined
  // with newlines.
  while (fb_interpret(line, sizeof line, &cursor) > 0) {
    if (!message.empty()) message += '\n';
    message += line;
  }
  std::vector<int64_t> codes;
  // Arguments are walked as kind plus value, with cstring taking three slots (kind, length,
  // pointer); every gds code is collected, stopping at the first warning, and the first code
  // becomes the error's code, or 0 when none.
  for (int i = 0; i < ISC_STATUS_LENGTH - 1 && status[i] != isc_arg_end;) {
    const ISC_STATUS kind = status[i];
    if (kind == isc_arg_gds) codes.push_back(static_cast<int64_t>(status[i + 1]));
    if (kind == isc_arg_warning) break;
    i += kind == isc_arg_cstring ? 3 : 2;
  }
  DbError error(codes.empty() ? 0 : codes.front(), message, static_cast<int>(isc_sqlcode(status)));
  error.SetCodes(std::move(codes));
  return error;
}

void ThrowStatus(const ISC_STATUS* status) { throw StatusError(status); }

SqlDa::SqlDa(int count) { Resize(count); }

SqlDa::~SqlDa() { std::free(da_); }

void SqlDa::Resize(int count) {
  // At least one slot is allocated; the previous block is freed, so pointers into it become
  // invalid.
  if (count < 1) count = 1;
  std::free(da_);
  da_ = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(count)));
  if (da_ == nullptr) throw std::bad_alloc();
  da_->version = SQLDA_VERSION1;
  da_->sqln = static_cast<short>(count);
}

void PreparedStatement::CloseCursor() {
  // The flag is cleared before the validity check, so a dead handle is never closed later either.
  if (!cursorOpen) return;
  cursorOpen = false;
  if (!Valid()) return;
  // The cursor may already be gone with its transaction; nothing to report.
  ISC_STATUS_ARRAY status;
  // DSQL_close only closes the cursor and keeps the statement prepared for reuse.
  isc_dsql_free_statement(status, &handle, DSQL_close);
}

}  // namespace db::detail

namespace db {

using detail::EqualsNoCase;
using detail::FreeHandle;
using detail::kCacheLimit;
using detail::kCacheTarget;
using detail::PreparedStatement;
using detail::SetUpOutput;
using detail::StatementPtr;
using detail::StatementType;
using detail::ThrowStatus;

void DatabaseImpl::Trace(TraceFlag kind, const std::string& text) const {
  // The monitor is called only when tracing of that kind is switched on.
  if (Traces(kind)) monitor->OnEvent(kind, text, Now());
}

StatementPtr DatabaseImpl::Acquire(const std::string& key, const std::string& sql,
                                   isc_tr_handle* tr) {
  // One key may map to several statements; the first one that is neither in use nor disposable is
  // reused and stamped with the use clock that trimming sorts by.
  auto [begin, end] = cache.equal_range(key);
  for (auto it = begin; it != end; ++it) {
    const StatementPtr& candidate = it->second;
    if (!candidate->inUse && !candidate->disposable) {
      candidate->inUse = true;
      candidate->lastUse = ++useClock;
      return candidate;
    }
  }
  // With none free a fresh one is prepared, so overlapping users of one text each get their own
  // handle.
  StatementPtr statement = PrepareNew(sql, tr);
  statement->key = key;
  statement->inUse = true;
  statement->lastUse = ++useClock;
  cache.emplace(key, statement);
  // The new statement is already marked in use, so this trim cannot evict it.
  TrimCache();
  return statement;
}

const TransactionImpl* DatabaseImpl::TransactionOf(const isc_tr_handle* tr) const {
  for (const TransactionImpl* transaction : transactions)
    if (&transaction->handle == tr) return transaction;
  return nullptr;
}

void DatabaseImpl::ExecuteImmediate(const std::string& sql, isc_tr_handle* tr) {
  Trace(tfQExecute, "[Execute] " + sql);
  ISC_STATUS_ARRAY status;
  const bool ok =
      isc_dsql_execute_immediate(status, &handle, tr, 0, sql.c_str(), SQL_DIALECT_V6, nullptr) == 0;
  // The recorder is told before the throw, so failed executions are recorded as well.
  if (recorder != nullptr) recorder->OnExecute(TransactionOf(tr), nullptr, sql, {}, ok);
  if (!ok) {
    const DbError error = detail::StatusError(status);
    Trace(tfError, "[Error] " + std::string(error.what()) + "\n" + sql);
    throw error;
  }
}

void DatabaseImpl::ExecutePrepared(const std::string& sql, isc_tr_handle* tr) {
  StatementPtr ps = Acquire(sql, sql, tr);
  Trace(tfQExecute, "[Execute] " + sql);
  ISC_STATUS_ARRAY status;
  const bool ok = isc_dsql_execute(status, tr, &ps->handle, SQL_DIALECT_V6, nullptr) == 0;
  if (recorder != nullptr) recorder->OnExecute(TransactionOf(tr), ps.get(), sql, {}, ok);
  if (!ok) {
    const DbError error = detail::StatusError(status);
    // Released before throwing so a failed execution does not leave the statement marked in use.
    Release(ps);
    Trace(tfError, "[Error] " + std::string(error.what()) + "\n" + sql);
    throw error;
  }
  Release(ps);
}

StatementPtr DatabaseImpl::PrepareNew(const std::string& sql, isc_tr_handle* tr) {
  auto ps = std::make_shared<PreparedStatement>();
  ps->owner = this;
  ISC_STATUS_ARRAY status;
  if (isc_dsql_allocate_statement(status, &handle, &ps->handle) != 0) ThrowStatus(status);
  try {
    if (isc_dsql_prepare(status, tr, &ps->handle, 0, sql.c_str(), SQL_DIALECT_V6, ps->out.Get()) !=
        0)
      ThrowStatus(status);
    // The first describe fills only sqln slots; when the server reports more columns in sqld, the
    // area is grown and described again, and inputs are handled the same way below.
    if (ps->out.Get()->sqld > ps->out.Get()->sqln) {
      ps->out.Resize(ps->out.Get()->sqld);
      if (isc_dsql_describe(status, &ps->handle, SQL_DIALECT_V6, ps->out.Get()) != 0)
        ThrowStatus(status);
    }
    if (isc_dsql_describe_bind(status, &ps->handle, SQL_DIALECT_V6, ps->in.Get()) != 0)
      ThrowStatus(status);
    if (ps->in.Get()->sqld > ps->in.Get()->sqln) {
      ps->in.Resize(ps->in.Get()->sqld);
      if (isc_dsql_describe_bind(status, &ps->handle, SQL_DIALECT_V6, ps->in.Get()) != 0)
        ThrowStatus(status);
    }
    ps->type = StatementType(ps->handle);
  } catch (const DbError& error) {
    // The handle is freed on any failure, so a half-prepared statement keeps nothing on the
    // server.
    FreeHandle(ps->handle);
    Trace(tfError, "[Error] " + std::string(error.what()) + "\n" + sql);
    throw;
  }
  // DDL is marked disposable: Acquire never hands it out again and Release frees it at once.
  ps->disposable = ps->type == isc_info_sql_stmt_ddl;
  const int inputs = ps->in.Count();
  // A copy of the server's input descriptions is kept, with one slot per input for the values.
  ps->declared.assign(ps->in.Get()->sqlvar, ps->in.Get()->sqlvar + inputs);
  ps->slots.resize(inputs);
  SetUpOutput(*ps);
  ++prepareCount;
  Trace(tfQPrepare, "[Prepare] " + sql);
  return ps;
}

void DatabaseImpl::Release(StatementPtr& statement) {
  if (!statement) return;
  // Moving empties the caller's pointer, so releasing it a second time does nothing.
  StatementPtr ps = std::move(statement);
  ps->CloseCursor();
  ps->inUse = false;
  // Only a statement this cache still owns is removed; one whose owner was cleared by a flush or
  // trim is left alone.
  if (ps->owner == this && ps->disposable) {
    auto [begin, end] = cache.equal_range(ps->key);
    for (auto it = begin; it != end; ++it)
      if (it->second == ps) {
        cache.erase(it);
        break;
      }
    FreeHandle(ps->handle);
    ps->owner = nullptr;
  }
}

void DatabaseImpl::FlushIdle() {
  ++schemaChanges;
  for (auto it = cache.begin(); it != cache.end();) {
    if (it->second->inUse) {
      ++it;
      continue;
    }
    FreeHandle(it->second->handle);
    // Clearing owner makes a later Release of a statement still held elsewhere skip the cache.
    it->second->owner = nullptr;
    it = cache.erase(it);
  }
}

void DatabaseImpl::TrimCache() {
  if (cache.size() <= kCacheLimit) return;
  std::vector<std::pair<uint64_t, PreparedStatement*>> idle;
  for (const auto& [key, ps] : cache)
    if (!ps->inUse) idle.emplace_back(ps->lastUse, ps.get());
  // Sorted by lastUse, oldest first. Example: 260 entries give an excess of 68, and up to the 68
  // oldest idle statements are freed, fewer when not that many are idle.
  std::sort(idle.begin(), idle.end());
  size_t excess = cache.size() - kCacheTarget;
  for (const auto& [use, victim] : idle) {
    if (excess == 0) break;
    auto [begin, end] = cache.equal_range(victim->key);
    for (auto it = begin; it != end; ++it)
      if (it->second.get() == victim) {
        FreeHandle(victim->handle);
        victim->owner = nullptr;
        cache.erase(it);
        --excess;
        break;
      }
  }
}

void DatabaseImpl::DropAll() {
  for (auto& [key, ps] : cache) {
    // The flag is cleared because the handle is dropped here, so a later CloseCursor on a
    // statement still held elsewhere does nothing.
    ps->cursorOpen = false;
    FreeHandle(ps->handle);
    ps->owner = nullptr;
  }
  cache.clear();
}

}  // namespace db

/*
 * Runs a prepared command and reads its result forward only through the shared CommandImpl.
 * ExecQuery closes any earlier cursor, executes, and loads the first fetched row or the output row
 * into the fields. Next fetches into the same single row buffer. RowsAffected asks the server for
 * the insert, update and delete counts and caches their sum.
 */
#include "platform/db/Statement.h"

#include "platform/db/detail/Internals.h"

namespace db {

Statement::~Statement() {
  try {
    Close();
  } catch (...) {
  }
}

void Statement::ExecQuery() {
  CommandImpl& c = Impl();
  // Closing first ends a cursor left from an earlier run, so each execution starts with no open
  // cursor.
  Close();
  const bool cursor = c.Execute();
  c.active = true;
  // One row buffer is kept, and it is rebuilt only when its size is not exactly one.
  if (c.rows.size() != 1) c.rows.assign(1, {});
  if (cursor) {
    c.eof = !c.FetchRow(c.rows[0]);
  } else if (c.stmt->out.Count() > 0) {
    c.ReadOutputRow(c.rows[0]);  // EXECUTE PROCEDURE or RETURNING
    c.eof = false;
  } else {
    c.eof = true;
  }
  if (c.eof)
    c.ClearFieldValues();
  else
    c.LoadFields(c.rows[0]);
}

int Statement::Execute() {
  ExecQuery();
  const int rows = RowsAffected();
  Close();
  return rows;
}

int Statement::RowsAffected() const {
  CommandImpl& c = Impl();
  // Once counted, the cached total is returned; without a valid statement handle the stored value
  // is returned unchanged.
  if (c.rowsAffectedKnown || !c.stmt || !c.stmt->Valid()) return c.rowsAffected;
  ISC_STATUS_ARRAY status;
  const char items[] = {isc_info_sql_records};
  char buffer[64] = {};
  if (isc_dsql_sql_info(status, &c.stmt->handle, sizeof items, items, sizeof buffer, buffer) != 0)
    detail::ThrowStatus(status);
  int total = 0;
  if (buffer[0] == isc_info_sql_records) {
    // The outer tag and its two-byte length are skipped. Each nested item is a tag, a two-byte
    // little-endian length and a value; e.g. an insert-count item with length 4 and value 3 adds
    // 3, while select counts are ignored.
    const char* p = buffer + 3;
    const char* end = buffer + sizeof buffer;
    while (p < end && *p != isc_info_end) {
      const char item = *p;
      const short length = static_cast<short>(isc_vax_integer(p + 1, 2));
      const long value = isc_vax_integer(p + 3, length);
      if (item == isc_info_req_insert_count || item == isc_info_req_update_count ||
          item == isc_info_req_delete_count)
        total += static_cast<int>(value);
      p += 3 + length;
    }
  }
  c.rowsAffected = total;
  c.rowsAffectedKnown = true;
  return total;
}

bool Statement::Eof() const { return !Impl().active || Impl().eof; }

bool Statement::Next() {
  CommandImpl& c = Impl();
  if (!c.active || c.eof) return false;
  if (!c.FetchRow(c.rows[0])) {
    c.eof = true;  // the last row stays in the fields
    return false;
  }
  c.LoadFields(c.rows[0]);
  return true;
}

bool Statement::Open() const { return Impl().stmt && Impl().stmt->cursorOpen; }

void Statement::Close() {
  CommandImpl& c = Impl();
  c.CloseCursor();
  c.active = false;
  c.eof = true;
}

}  // namespace db

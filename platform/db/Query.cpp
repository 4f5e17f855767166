/*
 * Reads a query's rows into CommandImpl::rows only as far as they are needed. Open fetches the
 * first row, and Next, Last, Locate and FindFirst/FindNext pull more through HaveRow, so rows
 * already read can be visited again. The current index, eof and bof describe the position. After
 * ForwardOnly, the rows before the current one are freed and counted in released, and MoveTo
 * refuses to go back behind that count.
 */
#include "platform/db/Query.h"

#include "platform/core/TextUtils.h"
#include "platform/db/detail/Internals.h"

namespace db {

namespace {

// Locate's comparison: texts as stored (trailing blanks aside, as the server
// compares them), numbers and dates by value.
bool SameValue(const Variant& stored, const Variant& wanted) {
  // Two NULLs are equal; a NULL never equals a value.
  if (wanted.IsNull() || stored.IsNull()) return wanted.IsNull() && stored.IsNull();
  if (wanted.GetType() == Variant::Type::Text && stored.GetType() == Variant::Type::Text)
    return WithoutTrailingSpaces(stored.AsString()) == WithoutTrailingSpaces(wanted.AsString());
  try {
    // Any other pair compares as numbers, so a text that reads as 12 matches 12.
    return stored.AsDouble() == wanted.AsDouble();
  } catch (const Exception&) {
    return false;  // a text that is no number never equals a number
  }
}

}  // namespace

Query::~Query() {
  try {
    Close();
  } catch (...) {
  }
}

void Query::Open() {
  CommandImpl& c = Impl();
  // Opening an active query closes its cursor first, so opening is also a rerun.
  if (c.active) Close();
  const bool cursor = c.Execute();
  c.rows.clear();
  c.forwardOnly = false;
  c.released = 0;
  c.active = true;
  c.bof = true;
  std::vector<Variant> row;
  bool gotRow = false;
  if (cursor) {
    gotRow = c.FetchRow(row);
  } else if (c.stmt->out.Count() > 0) {
    // A statement without a cursor yields at most one row, read from its output values.
    c.ReadOutputRow(row);  // EXECUTE PROCEDURE or RETURNING: one row
    gotRow = true;
  }
  if (gotRow) {
    c.rows.push_back(std::move(row));
    c.current = 0;
    c.eof = false;
    c.LoadFields(c.rows[0]);
  } else {
    // An empty result leaves no current row, with eof set and every field cleared.
    c.current = -1;
    c.eof = true;
    c.ClearFieldValues();
  }
}

bool Query::OpenFirst() {
  Open();
  return !IsEmpty();
}

void Query::Close() {
  CommandImpl& c = Impl();
  c.CloseCursor();
  c.rows.clear();
  c.forwardOnly = false;
  c.released = 0;
  c.current = -1;
  c.active = false;
  c.eof = c.bof = true;
  c.ClearFieldValues();
}

bool Query::Active() const { return Impl().active; }
// An inactive query reads as both at its end and at its start.
bool Query::Eof() const { return !Impl().active || Impl().eof; }
bool Query::Bof() const { return !Impl().active || Impl().bof; }
bool Query::IsEmpty() const { return Impl().rows.empty(); }
// Counts only the rows fetched so far; the full count is known only after Last or a search has
// read to the end.
int Query::RecordCount() const { return static_cast<int>(Impl().rows.size()); }
// RecNo is 1-based, and 0 when there is no current row.
int Query::RecNo() const { return Impl().current + 1; }

namespace {

// Makes row `index` available, fetching from the cursor as far as needed.
bool HaveRow(CommandImpl& c, size_t index) {
  while (c.rows.size() <= index) {
    std::vector<Variant> row;
    if (!c.FetchRow(row)) return false;
    c.rows.push_back(std::move(row));
  }
  return true;
}

void MoveTo(CommandImpl& c, int index) {
  // Rows below released have already been freed.
  if (static_cast<size_t>(index) < c.released)
    throw DbError(0, "La consulta se lee solo hacia delante: sus filas anteriores ya no están.");
  c.current = index;
  c.LoadFields(c.rows[index]);
}

// Lets go of the rows before the current one, in forward-only reading.
void ReleasePassed(CommandImpl& c) {
  if (!c.forwardOnly) return;
  for (; c.released < static_cast<size_t>(c.current); ++c.released)
    std::vector<Variant>().swap(c.rows[c.released]);
}

}  // namespace

bool Query::First() {
  CommandImpl& c = Impl();
  if (!c.active || c.rows.empty()) return false;
  MoveTo(c, 0);
  c.bof = true;
  c.eof = false;
  return true;
}

bool Query::Next() {
  CommandImpl& c = Impl();
  if (!c.active || c.rows.empty()) return false;
  if (!HaveRow(c, static_cast<size_t>(c.current) + 1)) {
    // Next at the end keeps the last row current.
    c.eof = true;  // the last row stays current
    c.bof = false;
    return false;
  }
  MoveTo(c, c.current + 1);
  ReleasePassed(c);
  c.eof = c.bof = false;
  return true;
}

bool Query::Prior() {
  CommandImpl& c = Impl();
  if (!c.active || c.rows.empty()) return false;
  c.eof = false;
  // Prior on the first row only sets bof.
  if (c.current == 0) {
    c.bof = true;
    return false;
  }
  MoveTo(c, c.current - 1);
  c.bof = false;
  return true;
}

bool Query::Last() {
  CommandImpl& c = Impl();
  if (!c.active || c.rows.empty()) return false;
  // The empty loop reads every remaining row; HaveRow does the work.
  while (HaveRow(c, c.rows.size())) {
  }
  MoveTo(c, static_cast<int>(c.rows.size()) - 1);
  c.eof = true;  // as the data sets always did after Last
  c.bof = false;
  return true;
}

void Query::ForwardOnly() {
  CommandImpl& c = Impl();
  c.forwardOnly = true;
  ReleasePassed(c);
}

bool Query::Locate(std::string_view fieldName, const Variant& value) {
  CommandImpl& c = Impl();
  const Field* campo = FindField(fieldName);
  // An unknown field throws even while the query is closed.
  if (campo == nullptr) throw DbError(0, "Campo no encontrado: " + std::string(fieldName));
  if (!c.active) return false;
  // The column index is the field's position in fields.
  const auto column = static_cast<size_t>(campo - c.fields.data());
  if (c.released > 0) MoveTo(c, 0);  // raises: the first rows are gone
  // Searches from the first row, fetching as needed; when nothing matches, the current row stays
  // where it was.
  for (size_t i = 0; HaveRow(c, i); ++i) {
    if (!SameValue(c.rows[i][column], value)) continue;
    MoveTo(c, static_cast<int>(i));
    c.eof = c.bof = false;
    return true;
  }
  return false;
}

void Query::SetFilter(std::function<bool(const Query&)> filter) {
  Impl().filter = std::move(filter);
}

namespace {

bool FindFrom(Query& query, CommandImpl& c, size_t start) {
  if (!c.active) return false;
  const int previous = c.current;
  for (size_t i = start; HaveRow(c, i); ++i) {
    MoveTo(c, static_cast<int>(i));
    // Without a filter, the first row from start is taken.
    if (!c.filter || c.filter(query)) {
      c.eof = c.bof = false;
      return true;
    }
  }
  // On no match, the row that was current before the search is restored.
  if (previous >= 0) MoveTo(c, previous);
  return false;
}

}  // namespace

bool Query::FindFirst() { return FindFrom(*this, Impl(), 0); }

bool Query::FindNext() {
  CommandImpl& c = Impl();
  return FindFrom(*this, c, static_cast<size_t>(c.current + 1));
}

}  // namespace db

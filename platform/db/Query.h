#pragma once
#include <functional>
#include <type_traits>

#include "platform/db/Command.h"

namespace db {

// A buffered, scrollable result set: rows are fetched on demand and kept, so
// First, Prior and Locate work and RecordCount is "rows fetched so far" (1
// right after opening a non-empty result). Eof becomes true on reading past
// the last row; the last row stays current. Starts its transaction when it is
// not active.
class Query : public Command {
public:
  using Command::Command;
  ~Query() override;

  // Opening an open query runs it again with the current parameter values;
  // it is prepared first when it is not.
  void Open();
  // Opens it and answers whether a row came; that row is current. What a
  // lookup by key reads as: `if (!q.OpenFirst()) return 0;`.
  bool OpenFirst();
  // Opens it and calls `f(*this)` on each row in turn, the row current; `f`
  // may answer false to stop early. Closes the query after and answers how
  // many rows `f` saw.
  template <class F>
  int ForEachRow(F&& f);
  void Close() override;
  bool Active() const;

  bool Eof() const;
  bool Bof() const;
  bool IsEmpty() const;
  int RecordCount() const;
  int RecNo() const;  // 1-based position of the current row, 0 when empty

  // Next and Prior return true when they moved to another row; First and
  // Last return true when there is a row to stand on. As the data sets did,
  // First sets Bof and Last sets Eof.
  bool First();
  bool Next();
  bool Prior();
  bool Last();  // fetches every row

  // From here on Next lets go of each row it leaves, and the rows before
  // the current one cannot be reached again: a caller that reads a large
  // result once, after Last counted it, then holds it once instead of beside
  // what it builds from it. RecordCount still counts every row fetched.
  // Going back (First past the current row, Prior, Locate, FindFirst) then
  // raises. Open and Close end it.
  void ForwardOnly();

  // Moves to the first row whose field equals the value (exact match, text
  // compared as stored, numbers by value); false leaves the position as it was.
  bool Locate(std::string_view fieldName, const Variant& value);

  // An optional filter for FindFirst/FindNext; null means every row.
  void SetFilter(std::function<bool(const Query&)> filter);
  bool FindFirst();
  bool FindNext();
};

template <class F>
int Query::ForEachRow(F&& f) {
  Open();
  int seen = 0;
  for (bool more = !IsEmpty(); more; more = Next()) {
    ++seen;
    if constexpr (std::is_same_v<std::invoke_result_t<F&, Query&>, bool>) {
      if (!f(*this)) break;
    } else {
      f(*this);
    }
  }
  Close();
  return seen;
}

}  // namespace db

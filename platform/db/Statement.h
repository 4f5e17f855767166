#pragma once
#include <type_traits>

#include "platform/db/Command.h"

namespace db {

// A statement that is executed (INSERT, UPDATE, DELETE, EXECUTE PROCEDURE,
// DDL, or a SELECT read forward only). ExecQuery starts the transaction when it
// is not active. After a SELECT the first row is current and Eof tells whether
// there was one; after EXECUTE PROCEDURE or RETURNING the output row is
// current.
class Statement : public Command {
public:
  using Command::Command;
  ~Statement() override;

  // Runs it, preparing it first when it is not.
  void ExecQuery();
  // Runs a statement whose result is the rows it changed (INSERT, UPDATE,
  // DELETE), closes it and answers that count. A RETURNING row stays in the
  // fields.
  int Execute();
  // Runs it and calls `f(*this)` on each row of its result in turn; `f` may
  // answer false to stop early. Closes it after and answers how many rows
  // `f` saw.
  template <class F>
  int ForEachRow(F&& f);
  int RowsAffected() const;
  bool Eof() const;
  bool Next();
  bool Open() const;
  void Close() override;
};

template <class F>
int Statement::ForEachRow(F&& f) {
  ExecQuery();
  int seen = 0;
  for (bool more = !Eof(); more; more = Next()) {
    ++seen;
    if constexpr (std::is_same_v<std::invoke_result_t<F&, Statement&>, bool>) {
      if (!f(*this)) break;
    } else {
      f(*this);
    }
  }
  Close();
  return seen;
}

}  // namespace db

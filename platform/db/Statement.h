#pragma once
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

  void ExecQuery();
  int RowsAffected() const;
  bool Eof() const;
  bool Next();
  bool Open() const;
  void Close() override;
};

}  // namespace db

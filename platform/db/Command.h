#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Field.h"
#include "platform/db/Param.h"

namespace db {

class Database;
class Transaction;
struct CommandImpl;

// What queries and statements share: the SQL text, its named parameters, the
// prepared statement (from the connection's cache) and the current row's
// fields. Names are found without regard to case. Result columns with the same
// name are renamed NAME, NAME1, NAME2... in order.
//
// Who closes: setting the text (SetSQL, AddSQL, ClearSQL) closes first;
// Statement::Execute and both ForEachRow close after; a query opened by
// Open/OpenFirst stays open until Close, new text, or the end of its
// transaction. Who prepares: the first Open, ExecQuery or Execute after new
// text prepares it (from the connection's cache); nothing else needs to.
class Command {
public:
  Command();
  Command(Database& database, Transaction& transaction);
  virtual ~Command();
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  void SetDatabase(Database* database);
  void SetTransaction(Transaction* transaction);
  Database* GetDatabase() const;
  Transaction* GetTransaction() const;

  // SQL text, as a list of lines joined with line feeds. Changing it (SetSQL,
  // AddSQL, ClearSQL alike) closes and unprepares the command and clears the
  // parameters, so a caller never closes a command before giving it new text.
  // Setting the text it holds already (a business object does on every call)
  // closes it and clears the values, marks and fields just the same, but keeps
  // the prepared statement and the parameter table.
  void SetSQL(std::string text);
  void AddSQL(std::string_view line);
  void ClearSQL();
  const std::string& SQL() const;

  // Parameters are known once the text is set: a name may occur several times;
  // a colon inside a string literal, a quoted identifier or a comment is no
  // parameter. Every one needs a value (NULL set on purpose counts) before
  // the command runs: one left unbound raises, naming it and the text.
  Param& ParamByName(std::string_view name);  // raises DbError when unknown
  Param* FindParam(std::string_view name);
  int ParamCount() const;
  Param& Params(int index);
  // The index (for Params) of each name's parameter, in the list's order; -1
  // for a name the text lacks. Looked up once per text and list: for a save
  // that binds the same hundred columns of a static list on every call.
  std::vector<int> ParamIndices(std::span<const char* const> names);

  // Opening a query or executing a statement prepares it when needed (from
  // the connection's cache): Prepare() only serves to learn the parameters'
  // and fields' types before running.
  void Prepare();
  bool Prepared() const;
  void Unprepare();

  Field& FieldByName(std::string_view name);  // raises DbError when unknown
  Field* FindField(std::string_view name);
  // For readers that hold the command as const (a query's filter).
  const Field& FieldByName(std::string_view name) const;
  const Field* FindField(std::string_view name) const;
  Field& Fields(int index);
  int FieldCount() const;

  virtual void Close() = 0;

protected:
  CommandImpl& Impl() const { return *impl_; }
  std::unique_ptr<CommandImpl> impl_;
};

}  // namespace db

#pragma once
#include <set>
#include <string>
#include <string_view>

namespace db {
class Command;
}  // namespace db

// The columns a table really has in the connected database.
//
// Older company databases lack columns that newer versions of the ERP added;
// objects that save to such tables choose their statements by what is there.
// The answer comes from the system tables, never from a statement that is
// tried and fails: a failure for any other reason (a lost connection, a
// locked table) must not be taken for an older layout.
namespace tablecolumns {

// The table's column names, upper-cased (unquoted mixed-case names are kept
// upper-cased by the server); empty for a table the database lacks. Read once
// per attachment, on a query of its own on the command's database and
// transaction; later calls on the same attachment ask the server nothing. A
// DDL statement run through the attachment has it read again.
const std::set<std::string>& Of(db::Command& on, std::string_view table);

// Whether the set holds the column, without regard to case.
bool Has(const std::set<std::string>& columns, std::string_view column);

}  // namespace tablecolumns

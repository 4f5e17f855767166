#pragma once
// Private to platform/db: reading SQL text without a server — named
// parameters and the statements of a script.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace db::detail {

// ASCII case folding for names of parameters and fields (SQL identifiers).
struct NoCaseHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const;
};
struct NoCaseEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string UpperAscii(std::string_view text);

// The text with every ":NAME" replaced by "?", and per "?" (in order) the
// index of its name in `names` (first occurrence order).
struct ParsedSql {
  std::string positional;
  std::vector<std::string> names;
  std::vector<int> slotNames;
  // Per name, whether the statement only finds rows by its value, never
  // stores it: every use of it is in a SELECT, in a DELETE, or after the
  // WHERE of an UPDATE or an INSERT (INSERT ... SELECT). A value written
  // anywhere (an UPDATE's SET list, the VALUES of an INSERT or an UPDATE OR
  // INSERT, a procedure's or a block's input) is stored.
  std::vector<bool> findsOnly;
};

// Finds the named parameters. Colons inside string literals ('...' and
// q'{...}'), quoted identifiers and comments are text, not parameters. DDL
// (CREATE/ALTER/RECREATE/DROP...) has no parameters: its ":NAME" are PSQL
// variables; in EXECUTE BLOCK only the input list before AS holds parameters.
ParsedSql ParseNamedParams(std::string_view sql);

// One statement of a script with the line where its text starts.
struct ScriptStatement {
  std::string text;
  int line = 0;
};

// Splits a script the way isql reads it: statements end with the current
// terminator, "SET TERM x" (itself ended by the current terminator) changes
// it, comments are dropped, and a terminator inside a string literal or a
// quoted identifier does not end a statement. SET TERM lines are consumed.
// The script starts with the given terminator.
std::vector<ScriptStatement> SplitScript(std::string_view script,
                                         std::string_view terminator = ";");

}  // namespace db::detail

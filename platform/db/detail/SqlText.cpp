/*
 * Reads SQL text on the client, with no server involved. ParseNamedParams rewrites each ":NAME"
 * into a positional "?" and records, for each marker, which name it carries and whether that name
 * is only used to find rows. SplitScript cuts a script into statements at a terminator that the
 * script itself can change. Both walks ask QuotedOrCommentLength first, so colons and terminators
 * inside literals, quoted identifiers and comments are copied as plain text. LeadingWords supplies
 * the first words, which decide whether a text is skipped as DDL, limited to an EXECUTE BLOCK
 * input list, or classified for storing.
 */
#include "platform/db/detail/SqlText.h"

#include <cctype>

#include "platform/core/TextUtils.h"

namespace db::detail {

namespace {

// ASCII only: every byte outside a–z, including the bytes of multi-byte characters, passes through
// unchanged, so case folding never alters non-ASCII names.
char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsIdentChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$';
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Bracket openers close with their partner; any other character closes with itself, so q'!abc!'
// ends at "!'".
char ClosingDelimiter(char open) {
  switch (open) {
    case '(':
      return ')';
    case '[':
      return ']';
    case '{':
      return '}';
    case '<':
      return '>';
    default:
      return open;
  }
}

// Length of the literal, quoted identifier or comment that starts at `i`, or
// 0 when none starts there. An unterminated one runs to the end of the text.
size_t QuotedOrCommentLength(std::string_view s, size_t i) {
  const size_t n = s.size();
  const char c = s[i];
  const char next = i + 1 < n ? s[i + 1] : '\0';
  if (c == '\'' || c == '"') {
    // A doubled quote inside reads as the end of one literal and the start of
    // the next, which comes to the same thing for our purposes.
    const size_t end = s.find(c, i + 1);
    return end == std::string_view::npos ? n - i : end + 1 - i;
  }
  if (c == '-' && next == '-') {
    const size_t end = s.find('\n', i);
    return end == std::string_view::npos ? n - i : end - i;  // the line end stays
  }
  if (c == '/' && next == '*') {
    const size_t end = s.find("*/", i + 2);
    return end == std::string_view::npos ? n - i : end + 2 - i;
  }
  // The q must not be the tail of a word, so in "seq'x'" only the "'x'" is a literal. The scan
  // starts past the opening delimiter, so q'!!' is five characters long.
  if ((c == 'q' || c == 'Q') && next == '\'' && i + 2 < n && (i == 0 || !IsIdentChar(s[i - 1]))) {
    const char close = ClosingDelimiter(s[i + 2]);
    for (size_t j = i + 3; j + 1 < n; ++j)
      if (s[j] == close && s[j + 1] == '\'') return j + 2 - i;
    return n - i;
  }
  return 0;
}

// The first words of the text, upper case, skipping blanks and comments.
std::vector<std::string> LeadingWords(std::string_view s, size_t count) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < s.size() && words.size() < count) {
    if (IsSpace(s[i])) {
      ++i;
      continue;
    }
    if ((s[i] == '-' || s[i] == '/') && QuotedOrCommentLength(s, i) > 0) {
      i += QuotedOrCommentLength(s, i);
      continue;
    }
    if (!IsIdentChar(s[i])) break;
    size_t j = i;
    while (j < s.size() && IsIdentChar(s[j])) ++j;
    words.push_back(UpperAscii(s.substr(i, j - i)));
    i = j;
  }
  return words;
}

bool IsDdlKeyword(const std::string& word) {
  static const char* const kDdl[] = {"CREATE",  "ALTER",   "RECREATE", "DROP",
                                     "DECLARE", "COMMENT", "GRANT",    "REVOKE"};
  for (const char* keyword : kDdl)
    if (word == keyword) return true;
  return false;
}

// "SET TERM x" / "SET TERMINATOR x": the new terminator, or empty.
std::string NewTerminator(const std::string& statement) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < statement.size()) {
    while (i < statement.size() && IsSpace(statement[i])) ++i;
    size_t j = i;
    while (j < statement.size() && !IsSpace(statement[j])) ++j;
    if (j > i) tokens.emplace_back(statement.substr(i, j - i));
    i = j;
  }
  if (tokens.size() != 3 || UpperAscii(tokens[0]) != "SET") return {};
  const std::string verb = UpperAscii(tokens[1]);
  if (verb != "TERM" && verb != "TERMINATOR") return {};
  return tokens[2];
}

// What a statement does with the values of its parameters, by its first
// word.
enum class StatementUse {
  Finds,             // SELECT, WITH ... SELECT, DELETE: only finds rows
  StoresUntilWhere,  // UPDATE (OR INSERT), INSERT: stores up to its WHERE
  Stores,            // anything else (MERGE, a procedure, a block): stores
};

// An empty text or an unknown first word counts as Stores, so its names are never marked
// findsOnly.
StatementUse UseOf(const std::vector<std::string>& words) {
  const std::string first = words.empty() ? std::string() : words[0];
  if (first == "SELECT" || first == "WITH" || first == "DELETE") return StatementUse::Finds;
  if (first == "UPDATE" || first == "INSERT") return StatementUse::StoresUntilWhere;
  return StatementUse::Stores;
}

}  // namespace

// Each byte is folded to upper case before mixing, so names that differ only in ASCII case hash
// alike, which NoCaseEqual requires.
size_t NoCaseHash::operator()(std::string_view text) const {
  size_t hash = 1469598103934665603ull;
  for (char c : text) hash = (hash ^ static_cast<unsigned char>(UpperChar(c))) * 1099511628211ull;
  return hash;
}

bool NoCaseEqual::operator()(std::string_view a, std::string_view b) const {
  return EqualsNoCase(a, b);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  return true;
}

std::string UpperAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = UpperChar(c);
  return result;
}

// For "UPDATE T SET A = :X WHERE B = :X AND C = :Y" this gives "UPDATE T SET A = ? WHERE B = ? AND
// C = ?", names [X, Y], slotNames [0, 0, 1] and findsOnly [false, true].
ParsedSql ParseNamedParams(std::string_view sql) {
  ParsedSql result;
  const std::vector<std::string> words = LeadingWords(sql, 2);
  if (!words.empty() && IsDdlKeyword(words[0])) {
    result.positional = std::string(sql);
    return result;
  }
  // Once the word AS is seen in an EXECUTE BLOCK, later colons are copied as text, because they
  // are the block's own variables.
  const bool executeBlock = words.size() == 2 && words[0] == "EXECUTE" && words[1] == "BLOCK";
  const StatementUse use = UseOf(words);
  bool paramsAllowed = true;
  // Where the statement's own WHERE starts: a subquery's, inside
  // parentheses, is not it.
  int depth = 0;
  bool pastWhere = false;
  result.positional.reserve(sql.size());
  size_t i = 0;
  const size_t n = sql.size();
  while (i < n) {
    if (const size_t skip = QuotedOrCommentLength(sql, i); skip > 0) {
      result.positional.append(sql.substr(i, skip));
      i += skip;
      continue;
    }
    const char c = sql[i];
    // The name runs over identifier characters only, so ":1" is a parameter named "1" and "a::b"
    // is left as text. Names match without regard to case, and a repeated name reuses its first
    // index.
    if (c == ':' && paramsAllowed && i + 1 < n && IsIdentChar(sql[i + 1])) {
      size_t j = i + 1;
      while (j < n && IsIdentChar(sql[j])) ++j;
      const std::string_view name = sql.substr(i + 1, j - i - 1);
      int index = -1;
      for (size_t k = 0; k < result.names.size(); ++k)
        if (EqualsNoCase(result.names[k], name)) index = static_cast<int>(k);
      if (index < 0) {
        index = static_cast<int>(result.names.size());
        result.names.emplace_back(name);
        result.findsOnly.push_back(true);
      }
      // findsOnly starts true for a new name and can only be cleared, so a single storing use
      // marks the name as stored.
      if (use == StatementUse::Stores || (use == StatementUse::StoresUntilWhere && !pastWhere))
        result.findsOnly[static_cast<size_t>(index)] = false;
      result.slotNames.push_back(index);
      result.positional += '?';
      i = j;
      continue;
    }
    // Only whole words are tested, so an identifier such as SOMEWHERE never sets pastWhere.
    if (IsIdentChar(c) && (i == 0 || !IsIdentChar(sql[i - 1]))) {
      size_t j = i;
      while (j < n && IsIdentChar(sql[j])) ++j;
      const std::string_view word = sql.substr(i, j - i);
      if (executeBlock && EqualsNoCase(word, "AS")) paramsAllowed = false;
      // A WHERE inside parentheses belongs to a subquery, so it leaves the outer statement's
      // stored values as stored.
      if (depth == 0 && EqualsNoCase(word, "WHERE")) pastWhere = true;
      result.positional.append(word);
      i = j;
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')' && depth > 0) --depth;
    result.positional += c;
    ++i;
  }
  return result;
}

std::vector<ScriptStatement> SplitScript(std::string_view script, std::string_view initial) {
  std::vector<ScriptStatement> statements;
  std::string terminator(initial.empty() ? std::string_view(";") : initial);
  std::string current;
  int currentLine = 0;
  int line = 1;

  auto finish = [&] {
    std::string text = Trim(current);
    current.clear();
    if (text.empty()) return;
    if (std::string next = NewTerminator(text); !next.empty()) {
      terminator = next;
      return;
    }
    statements.push_back({std::move(text), currentLine});
  };

  size_t i = 0;
  const size_t n = script.size();
  while (i < n) {
    const char c = script[i];
    if (const size_t skip = QuotedOrCommentLength(script, i); skip > 0) {
      const std::string_view piece = script.substr(i, skip);
      // A comment adds nothing to the statement. It becomes a single space only once the statement
      // has begun, and lines are still counted across it.
      const bool comment = c == '-' || c == '/';
      if (!comment) {
        if (current.empty()) currentLine = line;
        current.append(piece);
      } else if (!current.empty()) {
        current += ' ';  // keeps the words on both sides apart
      }
      for (char p : piece) line += p == '\n';
      i += skip;
      continue;
    }
    // This is tested after literals and comments are skipped, so a terminator inside quotes never
    // ends a statement. A multi-character terminator is compared byte for byte.
    if (script.compare(i, terminator.size(), terminator) == 0) {
      finish();
      i += terminator.size();
      continue;
    }
    if (c == '\n') ++line;
    // Blanks before a statement are dropped, so currentLine is the line of its first real
    // character.
    if (current.empty() && IsSpace(c)) {
      ++i;
      continue;
    }
    if (current.empty()) currentLine = line;
    current += c;
    ++i;
  }
  // The text after the last terminator still becomes a statement.
  finish();
  return statements;
}

}  // namespace db::detail

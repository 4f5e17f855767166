#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Text helpers shared by every layer. Texts are UTF-8; "character" means a
// Unicode code point, so a width of 10 holds ten letters whatever their bytes.

// Removes characters of code 32 or less (blanks and control characters).
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
// Without its trailing spaces (code 32 only), as Firebird compares texts:
// "A " equals "A", but a tab or a leading blank still counts.
std::string_view WithoutTrailingSpaces(std::string_view text);
// The part of `text` that Trim keeps, without a copy (for parsers that
// only look at it).
std::string_view TrimView(std::string_view text);

// Letter case for ASCII and the Latin letters of Windows-1252 (ñ, á, ü, œ, š…);
// other characters and invalid bytes are kept as they are.
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
// Equal without regard to letter case (by the rules above).
bool SameText(std::string_view a, std::string_view b);
bool StartsText(std::string_view prefix, std::string_view text);

// The program's one UTF-8 decoder: the character that starts at byte `pos`
// and how many bytes it takes. A byte that starts no well-formed sequence
// (cut short, overlong, a surrogate, beyond U+10FFFF) comes back alone with
// `valid` false and its own value, so callers can keep it or refuse it.
struct Utf8Char {
  char32_t value;
  size_t length;
  bool valid;
};
Utf8Char DecodeUtf8At(std::string_view text, size_t pos);
// Appends the code point as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);

size_t Utf8Length(std::string_view text);
// Characters start0 (0-based) to start0 + count - 1; count may run past the end.
std::string Utf8Copy(std::string_view text, size_t start0, size_t count = std::string_view::npos);

// Comma text as the platform's string lists read and wrote it: leading
// characters of code 1 to 32 are skipped; items are separated by blanks or by
// one comma with blanks around it; a double-quoted item keeps its blanks and
// commas (a doubled quote inside stands for one quote); two adjacent commas
// give an empty item and a final comma adds one.
std::vector<std::string> SplitCommaText(std::string_view text);
// Items holding blanks, control characters, commas or quotes are quoted.
std::string JoinCommaText(const std::vector<std::string>& items);

// Lines ended by CR LF, LF or CR; a final line end adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);

std::string StringReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// The text as an SQL string literal: between single quotes, inner quotes doubled.
std::string QuotedStr(std::string_view text);

// Each byte as two lower-case hexadecimal digits: "\x01\xAB" gives "01ab".
std::string ToHex(std::string_view bytes);
// The bytes back from ToHex's digits; none for an odd count of digits or any
// character ToHex does not write.
std::optional<std::string> FromHex(std::string_view hex);

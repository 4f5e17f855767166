/*
 * Implements the text, padding, rounding and search-filter helpers on top of the platform's
 * trimming, case and UTF-8 routines. PadCodigo chains RemoveBlancos and TrimLeftChar into
 * PadCeros, and BuildFiltroContaining turns the words from SplitPalabrasFiltro into one SQL
 * CONTAINING clause per word.
 */
#include "util/uStringsUtils.h"

#include <cmath>

#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"

std::string PadCodigo(std::string_view text, int n) {
  const std::string code = TrimLeftChar(RemoveBlancos(text), '0');
  return PadCeros(code, n);
}

std::string PadCeros(std::string_view text, int n) {
  const size_t length = Utf8Length(text);
  // The length counts UTF-8 characters, not bytes, so "ñ1" padded to 4 gives "00ñ1".
  if (n <= 0 || length >= static_cast<size_t>(n)) return std::string(text);
  return std::string(static_cast<size_t>(n) - length, '0') + std::string(text);
}

std::string PadLeft(std::string_view text, std::string_view fill, int n) {
  std::string out(text);
  if (fill.empty()) return out;
  while (n > 0 && Utf8Length(out) < static_cast<size_t>(n)) out.insert(0, fill);
  return out;
}

std::string TrimLeftChar(std::string_view text, char c) {
  std::string out(text);
  // Turning the character into a blank lets TrimLeft remove it together with the blanks after it;
  // the loop then checks the new first character.
  while (!out.empty() && out[0] == c) {
    out[0] = ' ';
    out = TrimLeft(out);
  }
  return out;
}

std::string RemoveBlancos(std::string_view text) { return RemoveChar(Trim(text), ' '); }

std::string RemoveChar(std::string_view text, char c) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text)
    if (ch != c) out += ch;
  return out;
}

double RoundDecimales(double value, int n) {
  // Each step is stored as a double, so 1.005 × 100 stays below 100.5.
  const double factor = std::pow(10.0, n);
  const bool negative = value < 0;
  const double scaled = std::fabs(value) * factor;
  // Adding 0.5 to the magnitude and flooring rounds halves up, and the sign is put back
  // afterwards: 0.125 at n 2 scales to 12.5, then 13.0, and gives 0.13.
  const double shifted = scaled + 0.5;
  const double rounded = std::floor(shifted) / factor;
  return negative ? rounded * -1 : rounded;
}

double R2(double value) {
  double scaled = value / 0.01;
  // Adding or subtracting 0.5 before trunc rounds away from zero: -1.125 / 0.01 is about -112.5,
  // minus 0.5 gives about -113.0, which truncates to -113.
  scaled = value < 0 ? scaled - 0.5 : scaled + 0.5;
  return std::trunc(scaled) * 0.01;
}

TDateTime ParseFechaYYYYMMDD(std::string_view text) {
  const int day = StrToInt(Utf8Copy(text, 6, 2));
  const int month = StrToInt(Utf8Copy(text, 4, 2));
  const int year = StrToInt(Utf8Copy(text, 0, 4));
  return EncodeDate(year, month, day);
}

std::string Capitalize(std::string_view text) {
  const std::string lower = LowerCase(text);
  if (lower.empty()) return lower;
  // The first character is cut as a whole UTF-8 character, so a multi-byte initial is upper-cased
  // entirely and substr skips all of its bytes.
  const std::string first = Utf8Copy(lower, 0, 1);
  return UpperCase(first) + lower.substr(first.size());
}

std::vector<std::string> SplitPalabrasFiltro(std::string_view text) {
  std::vector<std::string> words;
  // The space and every control character count as separators.
  const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  size_t i = 0;
  while (i < text.size()) {
    if (isBlank(text[i])) {
      ++i;
    } else if (text[i] == '"') {
      const size_t close = text.find('"', i + 1);
      if (close == std::string_view::npos) {
        ++i;  // a quote that never closes is dropped
        continue;
      }
      // An empty pair of quotes produces no word.
      if (close > i + 1) words.emplace_back(text.substr(i + 1, close - i - 1));
      i = close + 1;
    } else {
      // An unquoted word also ends at a quote, so ab"c d" gives "ab" and "c d".
      const size_t start = i;
      while (i < text.size() && !isBlank(text[i]) && text[i] != '"') ++i;
      words.emplace_back(text.substr(start, i - start));
    }
  }
  return words;
}

std::string BuildFiltroContaining(std::string_view column, std::string_view text) {
  std::string filter = "(";
  bool first = true;
  for (const std::string& word : SplitPalabrasFiltro(text)) {
    // The words are joined with AND, so a row matches only if the column contains every word.
    if (!first) filter += " AND ";
    first = false;
    filter.append(column);
    filter += " CONTAINING UPPER(" + QuotedStr(word) + ")";
  }
  return filter + ")";
}

/*
 * Formats doubles through sectioned masks, parses Spanish and plain numbers and integers
 * (including hexadecimal), and formats and parses dates and times. FormatFloat splits a mask into
 * sections, picks one by the value's sign, turns the value into at most 15 significant decimal
 * digits (ToDecimal), rounds them to the section's decimal places (RoundDecimal) and lays them out
 * (ApplySection). Date formatting walks the mask in runs of one letter and recurses into the named
 * formats at most two levels deep. Every function reads the one process-wide TFormatSettings
 * object, and two-digit years and dates without a year depend on Now(), so a test that pins the
 * clock with SetFixedNow pins them too.
 */
#include "platform/core/FormatSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// ASCII only, so the bytes of a multibyte UTF-8 character in a mask pass through unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Pads 7 to "07"; wider values such as 123 are kept whole.
std::string TwoDigits(int value) {
  std::string s = std::to_string(value);
  return s.size() < 2 ? "0" + s : s;
}

// Padded(5, 3) gives "005"; a value already as wide as `width` is kept whole.
std::string Padded(int value, size_t width) {
  std::string s = std::to_string(value);
  return s.size() < width ? std::string(width - s.size(), '0') + s : s;
}

// ---- decimal digits of a double -------------------------------------------

// The value as the platform's float conversion saw it: at most 15 significant
// digits. `digits` has no leading zeros; the value is 0.digits × 10^exponent.
struct Decimal {
  bool negative = false;
  std::string digits;  // empty for zero
  int exponent = 0;
};

// to_chars with precision 14 in scientific form gives one digit, the point and 14 more,
// "d.dddddddddddddde±XX". Collecting only the digits drops the point, and adding 1 to the exponent
// moves from d.ddd × 10^e to 0.dddd × 10^(e+1). For 123.45 the text is "1.23450000000000e+02",
// giving digits "12345" and exponent 3. For zero (or -0.0) every digit is a trailing zero, so
// digits end empty and the exponent is reset to 0.
Decimal ToDecimal(double value) {
  Decimal d;
  d.negative = std::signbit(value);
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                    std::chars_format::scientific, 14);
  const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  const size_t e = text.find('e');
  for (char c : text.substr(0, e))
    if (IsDigit(c)) d.digits += c;
  int exp10 = 0;
  // from_chars does not accept a leading '+', so that sign is stepped over; a '-' is read as part
  // of the number.
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exp10);
  d.exponent = exp10 + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exponent = 0;
  return d;
}

// Rounds half away from zero so that at most `decimals` digits follow the point.
void RoundDecimal(Decimal& d, int decimals) {
  // `keep` is how many digits remain once `decimals` follow the point. For digits "12345" with
  // exponent 3 and one decimal, keep is 4, the dropped '5' rounds up and the result is "1235",
  // that is 123.5.
  const int keep = d.exponent + decimals;
  if (keep >= static_cast<int>(d.digits.size())) return;
  // The first digit lies more than one place past the last kept one, so the value rounds to zero:
  // 0.004 with one decimal has keep -1.
  if (keep < 0) {
    d.digits.clear();
    d.exponent = 0;
    return;
  }
  // With keep 0 only the first digit decides: 0.06 with one decimal drops "6", rounds up, and the
  // carry below inserts '1' with exponent 0, giving 0.1.
  const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    // A carry through nines: 9.96 with one decimal keeps "99", turns it into "00", then inserts a
    // leading '1' and raises the exponent, giving "100" with exponent 2, which the trimming below
    // shortens to "1", that is 10.
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9')
      d.digits[static_cast<size_t>(i--)] = '0';
    if (i >= 0)
      ++d.digits[static_cast<size_t>(i)];
    else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exponent = 0;
}

// Digits padded with zeros up to the exponent: "12" with exponent 4 gives "1200"; empty for values
// below 1.
std::string IntegerDigits(const Decimal& d) {
  if (d.exponent <= 0) return {};
  std::string s = d.digits.substr(0, static_cast<size_t>(d.exponent));
  s.resize(static_cast<size_t>(d.exponent), '0');
  return s;
}

// Digits after the point, with leading zeros when the exponent is negative: "5" with exponent -2
// gives "005", that is 0.005.
std::string FractionDigits(const Decimal& d) {
  if (d.exponent >= static_cast<int>(d.digits.size())) return {};
  if (d.exponent >= 0) return d.digits.substr(static_cast<size_t>(d.exponent));
  return std::string(static_cast<size_t>(-d.exponent), '0') + d.digits;
}

// Called only for values that are not finite, so anything not NaN and not negative is positive
// infinity.
std::string SpecialValue(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

// ---- float masks ------------------------------------------------------------

std::vector<std::string_view> SplitSections(std::string_view mask) {
  // At most three sections: a semicolon after the second one stays in the third, and a semicolon
  // inside quotes never splits. "0;(0);" yields three sections, the last one empty. An unclosed
  // quote keeps the rest of the mask in the current section.
  std::vector<std::string_view> sections;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i < mask.size(); ++i) {
    const char c = mask[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';' && sections.size() < 2) {
      sections.push_back(mask.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(mask.substr(start));
  return sections;
}

struct MaskLayout {
  int placeholders = 0;
  int decimalIndex = -1;  // placeholders before the decimal point
  int firstZero = -1;     // index of the first "0"
  int lastZero = -1;      // index of the last "0"
  // Set by a comma anywhere outside quotes; where the comma stands does not matter.
  bool thousands = false;
};

// Quoted text is skipped, and only the first point counts. Without a point, the point sits after
// the last placeholder. For "#,##0.00" this gives 6 placeholders, decimalIndex 4, firstZero 3,
// lastZero 5 and thousands set.
MaskLayout ScanSection(std::string_view section) {
  MaskLayout m;
  char quote = 0;
  for (char c : section) {
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    switch (c) {
      case '"':
      case '\'':
        quote = c;
        break;
      case '0':
        if (m.firstZero < 0) m.firstZero = m.placeholders;
        m.lastZero = m.placeholders;
        ++m.placeholders;
        break;
      case '#':
        ++m.placeholders;
        break;
      case '.':
        if (m.decimalIndex < 0) m.decimalIndex = m.placeholders;
        break;
      case ',':
        m.thousands = true;
        break;
      default:
        break;
    }
  }
  if (m.decimalIndex < 0) m.decimalIndex = m.placeholders;
  return m;
}

std::string ApplySection(std::string_view section, const MaskLayout& m, const Decimal& d,
                         bool minusSign) {
  const TFormatSettings& fs = FormatSettings();
  // For "#,##0.00", minFraction is 5 - 4 + 1 = 2 and minInteger is 4 - 3 = 1; a mask like "0.#"
  // has no zero after the point, so its minFraction is 0.
  const int minFraction = m.lastZero >= m.decimalIndex ? m.lastZero - m.decimalIndex + 1 : 0;
  const int minInteger =
      m.firstZero >= 0 && m.firstZero < m.decimalIndex ? m.decimalIndex - m.firstZero : 0;

  std::string integer = IntegerDigits(d);
  if (static_cast<int>(integer.size()) < minInteger)
    integer.insert(0, static_cast<size_t>(minInteger) - integer.size(), '0');
  std::string fraction = FractionDigits(d);
  // Zeros the rounding left are trimmed down to what the mask's zeros require, and then padded up
  // to it, so '#' places past the last significant digit print nothing.
  while (static_cast<int>(fraction.size()) > minFraction && fraction.back() == '0')
    fraction.pop_back();
  if (static_cast<int>(fraction.size()) < minFraction)
    fraction.append(static_cast<size_t>(minFraction) - fraction.size(), '0');

  const int intLength = static_cast<int>(integer.size());
  std::string out = minusSign ? "-" : "";
  // A separator follows each digit whose position is a positive multiple of 3. For "1234567"
  // separators follow positions 6 and 3, giving 1S234S567 with S the thousands separator.
  const auto emitDigit = [&](int position) {  // position counted from the units, 0-based
    out += integer[static_cast<size_t>(intLength - 1 - position)];
    if (m.thousands && position > 0 && position % 3 == 0) out += fs.ThousandSeparator;
  };

  int placeholder = 0;
  bool seenPoint = false;
  char quote = 0;
  for (char c : section) {
    if (quote) {
      if (c == quote)
        quote = 0;
      else
        out += c;
      continue;
    }
    switch (c) {
      case '"':
      case '\'':
        quote = c;
        break;
      case ',':
        break;
      case '.':
        // The decimal separator is written only when fraction digits follow: with "0.##" the value
        // 5 prints "5" with no separator. Only the first point counts.
        if (!seenPoint && !fraction.empty()) {
          out += fs.DecimalSeparator;
        }
        seenPoint = true;
        break;
      case '0':
      case '#': {
        // Each integer placeholder stands for one position counted from the units. A '#' whose
        // position lies beyond the value's digits prints nothing, while every '0' has a digit
        // because the integer was padded to minInteger. With mask "0.0" the value 1234.5 puts all
        // of "1234" at the first placeholder.
        if (placeholder < m.decimalIndex) {
          const int position = m.decimalIndex - 1 - placeholder;
          // The first placeholder also takes every digit the mask has no room for.
          const int from = placeholder == 0 ? intLength - 1 : position;
          for (int p = from; p >= position; --p)
            if (p < intLength) emitDigit(p);
        } else {
          // Fraction placeholders take the fraction digits in order; one past the trimmed fraction
          // prints nothing.
          const size_t index = static_cast<size_t>(placeholder - m.decimalIndex);
          if (index < fraction.size()) out += fraction[index];
        }
        ++placeholder;
        break;
      }
      default:
        out += c;
        break;
    }
  }
  return out;
}

// ---- number parsing -------------------------------------------------------------

// Rewrites a Spanish or plain number as the C form from_chars reads.
bool NormaliseNumber(std::string_view text, std::string& plain) {
  // Examples of the rewrite: "-1.234,56" becomes "-1234.56". A single point without a comma, as in
  // "1.234", is the decimal point. Two or more points, as in "1.234.567", all group thousands and
  // give "1234567". "12.34.5", two commas, or a point after the comma fail.
  text = TrimView(text);
  plain.clear();
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') plain += '-';
    ++i;
  }
  // The mantissa runs up to an exponent letter.
  size_t e = text.find_first_of("eE", i);
  const std::string_view mantissa =
      text.substr(i, e == std::string_view::npos ? std::string_view::npos : e - i);
  const size_t comma = mantissa.find(',');
  if (comma != std::string_view::npos && mantissa.find(',', comma + 1) != std::string_view::npos)
    return false;
  size_t point = std::string_view::npos;  // the decimal point within the mantissa
  if (comma != std::string_view::npos) {
    point = comma;
  } else {
    const size_t first = mantissa.find('.');
    if (first != std::string_view::npos && mantissa.find('.', first + 1) == std::string_view::npos)
      point = first;
  }
  // Anything else that is a "." must group thousands: three digits after each.
  const std::string_view integerPart = mantissa.substr(0, point);
  bool anyDigit = false;
  for (size_t k = 0; k < integerPart.size(); ++k) {
    const char c = integerPart[k];
    if (IsDigit(c)) {
      plain += c;
      anyDigit = true;
    } else if (c == '.') {
      // A grouping point needs a digit before it and exactly three digits after it, up to the next
      // point or the end of the integer part.
      if (k == 0) return false;
      size_t run = 0;
      while (k + 1 + run < integerPart.size() && IsDigit(integerPart[k + 1 + run])) ++run;
      if (run != 3) return false;
    } else {
      return false;
    }
  }
  if (point != std::string_view::npos) {
    plain += '.';
    for (char c : mantissa.substr(point + 1)) {
      if (!IsDigit(c)) return false;
      plain += c;
      anyDigit = true;
    }
  }
  // A sign or separators with no digit, such as "-" or ",", is no number.
  if (!anyDigit) return false;
  if (e != std::string_view::npos) {
    plain += 'e';
    size_t k = e + 1;
    // After the exponent letter there may be one sign, and then at least one digit and nothing but
    // digits.
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) plain += text[k++];
    if (k >= text.size()) return false;
    for (; k < text.size(); ++k) {
      if (!IsDigit(text[k])) return false;
      plain += text[k];
    }
  }
  return true;
}

// Only leading blanks are skipped; from_chars must then consume the rest of the text, so trailing
// blanks, a second sign or stray characters fail. Hexadecimal is marked by "$", "x" or "0x".
bool ParseInteger(std::string_view text, int64_t& value, int64_t low, int64_t high,
                  uint64_t hexWrap) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= text.size()) return false;
  uint64_t magnitude = 0;
  const auto result = std::from_chars(text.data() + i, text.data() + text.size(), magnitude, base);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
  if (base == 16) {
    // Hexadecimal fills the whole word, as the platform read "$FFFFFFFF" as -1.
    if (magnitude > hexWrap) return false;
    int64_t signedValue = static_cast<int64_t>(magnitude);
    // With the 32-bit word, hexadecimal above 0x7FFFFFFF wraps to negative: "$FFFFFFFF" is
    // 4294967295 - 4294967296 = -1. With the 64-bit limit there is no wrap, and anything above the
    // largest int64 is refused. A leading '-' then negates, so "-$10" is -16.
    if (hexWrap == 0xFFFFFFFFull && magnitude > 0x7FFFFFFFull) signedValue -= 0x100000000ll;
    value = negative ? -signedValue : signedValue;
    return true;
  }
  if (negative) {
    if (magnitude > static_cast<uint64_t>(high) + 1) return false;
    // A magnitude one past `high` can only be `low` itself ("-2147483648" for int); it is assigned
    // directly because negating that magnitude as an int64_t would not fit for the 64-bit minimum.
    value = magnitude == static_cast<uint64_t>(high) + 1 ? low : -static_cast<int64_t>(magnitude);
  } else {
    if (magnitude > static_cast<uint64_t>(high)) return false;
    value = static_cast<int64_t>(magnitude);
  }
  return true;
}

// ---- dates ----------------------------------------------------------------------

constexpr const char* kMonthShort[] = {"ene", "feb", "mar", "abr", "may", "jun",
                                       "jul", "ago", "sep", "oct", "nov", "dic"};
constexpr const char* kMonthLong[] = {"enero",      "febrero", "marzo",     "abril",
                                      "mayo",       "junio",   "julio",     "agosto",
                                      "septiembre", "octubre", "noviembre", "diciembre"};
constexpr const char* kDayShort[] = {"dom", "lun", "mar", "mié", "jue", "vie", "sáb"};
constexpr const char* kDayLong[] = {"domingo", "lunes",   "martes", "miércoles",
                                    "jueves",  "viernes", "sábado"};

// Day 0 is 30 December 1899, a Saturday, so adding 6 gives 6. The second "+ 7) % 7" keeps the
// result in 0 to 6 for days before the epoch, where % of a negative number is negative.
int DayOfWeek0(TDateTime value) {  // 0 Sunday
  const int64_t days = static_cast<int64_t>(std::floor(value));
  return static_cast<int>(((days + 6) % 7 + 7) % 7);
}

// Only `text` is lowered, so `word` must be given in lower case.
bool StartsWithNoCase(std::string_view text, size_t pos, std::string_view word) {
  if (pos + word.size() > text.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (Lower(text[pos + i]) != word[i]) return false;
  return true;
}

// Any am/pm, a/p or ampm outside quotes switches every hour in the mask to the 12-hour clock,
// whether it comes before or after the hour.
bool UsesTwelveHours(std::string_view mask) {
  char quote = 0;
  for (size_t i = 0; i < mask.size(); ++i) {
    if (quote) {
      if (mask[i] == quote) quote = 0;
      continue;
    }
    if (mask[i] == '"' || mask[i] == '\'') quote = mask[i];
    if (StartsWithNoCase(mask, i, "am/pm") || StartsWithNoCase(mask, i, "a/p") ||
        StartsWithNoCase(mask, i, "ampm"))
      return true;
  }
  return false;
}

// Decodes the value first, so a value that is no date raises from DecodeDateTime before anything
// is written. The mask is read in runs of one letter regardless of case. `depth` stops the named
// formats (ddddd, dddddd, t, tt, c) after two nested levels, so a settings format that names
// itself cannot recurse without end.
void AppendFormatted(std::string& out, std::string_view mask, TDateTime value, int depth) {
  const TFormatSettings& fs = FormatSettings();
  const DateParts p = DecodeDateTime(value);
  const bool twelve = UsesTwelveHours(mask);
  bool afterHour = false;
  size_t i = 0;
  while (i < mask.size()) {
    const char c = mask[i];
    const char lc = Lower(c);
    size_t run = 1;
    while (i + run < mask.size() && Lower(mask[i + run]) == lc) ++run;
    switch (lc) {
      case '"':
      case '\'': {
        // An unclosed quote copies the rest of the mask.
        const size_t close = mask.find(c, i + 1);
        const size_t end = close == std::string_view::npos ? mask.size() : close;
        out.append(mask.substr(i + 1, end - i - 1));
        i = end == mask.size() ? end : end + 1;
        continue;
      }
      case 'd':
        // Longer runs are taken six letters at a time: eight d's are a ddddd d run of 6 followed
        // by one of 2.
        run = std::min<size_t>(run, 6);
        if (run == 1)
          out += std::to_string(p.day);
        else if (run == 2)
          out += TwoDigits(p.day);
        else if (run == 3)
          out += kDayShort[DayOfWeek0(value)];
        else if (run == 4)
          out += kDayLong[DayOfWeek0(value)];
        else if (depth < 2)
          AppendFormatted(out, run == 5 ? fs.ShortDateFormat : fs.LongDateFormat, value, depth + 1);
        afterHour = false;
        break;
      case 'm':
        run = std::min<size_t>(run, 4);
        // One or two m's right after an hour are minutes. Only d, m, y, n and s clear `afterHour`,
        // so separators and literals between them keep it: "hh:mm" and "h.mm" both give minutes,
        // while "mmm" after an hour is still the month's name.
        if (afterHour && run <= 2) {
          out += run == 1 ? std::to_string(p.minute) : TwoDigits(p.minute);
        } else if (run == 1)
          out += std::to_string(p.month);
        else if (run == 2)
          out += TwoDigits(p.month);
        else if (run == 3)
          out += kMonthShort[p.month - 1];
        else
          out += kMonthLong[p.month - 1];
        afterHour = false;
        break;
      case 'y':
        // One or two y's give the last two digits of the year; three or more give four digits, and
        // the whole run is consumed.
        out += run <= 2 ? TwoDigits(p.year % 100) : Padded(p.year, 4);
        afterHour = false;
        break;
      case 'h': {
        run = std::min<size_t>(run, 2);
        int hour = p.hour;
        if (twelve) {
          // 0 becomes 12 and 13 becomes 1.
          hour %= 12;
          if (hour == 0) hour = 12;
        }
        out += run == 1 ? std::to_string(hour) : TwoDigits(hour);
        afterHour = true;
        i += run;
        continue;
      }
      case 'n':
        run = std::min<size_t>(run, 2);
        out += run == 1 ? std::to_string(p.minute) : TwoDigits(p.minute);
        afterHour = false;
        break;
      case 's':
        run = std::min<size_t>(run, 2);
        out += run == 1 ? std::to_string(p.second) : TwoDigits(p.second);
        afterHour = false;
        break;
      case 'z':
        // Only a run of three or more gives padded milliseconds; a run of one or two is taken one
        // letter at a time, unpadded.
        run = run >= 3 ? 3 : 1;
        out += run == 1 ? std::to_string(p.millisecond) : Padded(p.millisecond, 3);
        break;
      case 't':
        run = std::min<size_t>(run, 2);
        if (depth < 2)
          AppendFormatted(out, run == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, value, depth + 1);
        break;
      case 'c':
        run = 1;
        if (depth < 2) {
          AppendFormatted(out, fs.ShortDateFormat, value, depth + 1);
          // The long time is added only when the value has a time of day, so midnight shows the
          // date alone.
          if (p.hour || p.minute || p.second || p.millisecond) {
            out += ' ';
            AppendFormatted(out, fs.LongTimeFormat, value, depth + 1);
          }
        }
        break;
      case 'a':
        run = 1;
        if (StartsWithNoCase(mask, i, "am/pm")) {
          // The mask's own letters are written, keeping their case: "AM/PM" gives "AM" or "PM",
          // "am/pm" gives "am" or "pm"; a lone 'a' is a literal.
          out += p.hour < 12 ? mask.substr(i, 2) : mask.substr(i + 3, 2);
          run = 5;
        } else if (StartsWithNoCase(mask, i, "a/p")) {
          out += p.hour < 12 ? mask[i] : mask[i + 2];
          run = 3;
        } else if (StartsWithNoCase(mask, i, "ampm")) {
          out += p.hour < 12 ? "a. m." : "p. m.";
          run = 4;
        } else {
          out += c;
        }
        break;
      case '/':
        run = 1;
        // The separators come from the settings and not from the mask.
        out += fs.DateSeparator;
        break;
      case ':':
        run = 1;
        out += fs.TimeSeparator;
        break;
      default:
        run = 1;
        out += c;
        break;
    }
    i += run;
  }
}

// Numbers of a date or time: digits runs split by the given separators.
struct NumberRun {
  int value;
  size_t length;
};

// Reads one to nine digits per run, nine keeping the value within an int, with exactly one
// separator between runs. Empty text, an empty run ("1//2"), a trailing separator or a longer run
// fails.
bool ScanNumbers(std::string_view text, std::string_view separators, std::vector<NumberRun>& runs) {
  runs.clear();
  size_t i = 0;
  while (true) {
    const size_t start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == start || i - start > 9) return false;
    int value = 0;
    std::from_chars(text.data() + start, text.data() + i, value);
    runs.push_back({value, i - start});
    if (i == text.size()) return true;
    if (separators.find(text[i]) == std::string_view::npos) return false;
    ++i;
  }
}

// A year of three or more digits is taken as written. A shorter one is placed in the century of
// `base`, then moved a century on when it falls before `base`. For a current year of 2030 and a
// window of 50, base is 1980: "75" gives 2075 and "85" gives 1985. With a window of 0 it always
// lands in the current century.
int ExpandYear(const NumberRun& year) {
  if (year.length > 2) return year.value;
  const int current = DecodeDateTime(Now()).year;
  const int window = FormatSettings().TwoDigitYearCenturyWindow;
  const int base = current - window;
  int y = year.value + base / 100 * 100;
  if (window > 0 && y < base) y += 100;
  return y;
}

bool ParseDatePart(std::string_view text, TDateTime& value) {
  std::vector<NumberRun> n;
  // The separators may be mixed, as in "1-2.2030".
  if (!ScanNumbers(text, "/-.", n)) return false;
  int y, m, d;
  // Two numbers are day and month of the current year. Three are year-month-day when the first has
  // more than two digits, otherwise day-month-year. IsValidDate is checked first, so an impossible
  // date returns false instead of raising from EncodeDate.
  if (n.size() == 2) {
    d = n[0].value;
    m = n[1].value;
    y = DecodeDateTime(Now()).year;
  } else if (n.size() == 3) {
    if (n[0].length > 2) {
      y = n[0].value;
      m = n[1].value;
      d = n[2].value;
    } else {
      d = n[0].value;
      m = n[1].value;
      y = ExpandYear(n[2]);
    }
  } else {
    return false;
  }
  if (!IsValidDate(y, m, d)) return false;
  value = EncodeDate(y, m, d);
  return true;
}

bool ParseTimePart(std::string_view text, TDateTime& value) {
  text = TrimView(text);
  int pm = -1;  // -1 none, 0 am, 1 pm
  const auto endsWith = [&](std::string_view word) {
    return text.size() >= word.size() && StartsWithNoCase(text, text.size() - word.size(), word);
  };
  // The suffix may follow with or without a blank, in any case.
  if (endsWith("am") || endsWith("pm")) {
    pm = endsWith("pm") ? 1 : 0;
    text = TrimView(text.substr(0, text.size() - 2));
  }
  int millisecond = 0;
  const size_t dot = text.find('.');
  if (dot != std::string_view::npos) {
    const std::string_view ms = text.substr(dot + 1);
    if (ms.empty() || ms.size() > 3) return false;
    for (char c : ms)
      if (!IsDigit(c)) return false;
    std::from_chars(ms.data(), ms.data() + ms.size(), millisecond);
    // One to three digits after the point are scaled to milliseconds: ".5" gives 500 and ".05"
    // gives 50.
    for (size_t k = ms.size(); k < 3; ++k) millisecond *= 10;
    text = text.substr(0, dot);
  }
  std::vector<NumberRun> n;
  if (!ScanNumbers(text, ":", n) || n.size() < 2 || n.size() > 3) return false;
  // Milliseconds are only accepted after seconds, and at least hours and minutes are needed, so
  // "10" alone fails.
  if (dot != std::string_view::npos && n.size() != 3) return false;
  int hour = n[0].value;
  if (pm >= 0) {
    if (hour < 1 || hour > 12) return false;
    // The hour must be 1 to 12 with a suffix: 12 am becomes 0, 12 pm stays 12, 1 pm becomes 13.
    hour = hour % 12 + (pm ? 12 : 0);
  }
  const int minute = n[1].value, second = n.size() == 3 ? n[2].value : 0;
  if (hour > 23 || minute > 59 || second > 59) return false;
  value = EncodeTime(hour, minute, second, millisecond);
  return true;
}

[[noreturn]] void ConvertError(std::string_view text, const char* what) {
  throw Exception("'" + std::string(text) + "' no es " + what);
}

}  // namespace

// One default-constructed, constant object for the whole process, built on first use; every format
// and parse here reads it.
const TFormatSettings& FormatSettings() {
  static const TFormatSettings settings;
  return settings;
}

// ---- numbers ----------------------------------------------------------------

std::string FormatFloat(std::string_view mask, double value) {
  if (!std::isfinite(value)) return SpecialValue(value);
  // An empty mask falls back to FloatToStr's 15 significant digits.
  if (mask.empty()) return FloatToStr(value);
  const std::vector<std::string_view> sections = SplitSections(mask);
  const auto sectionOr0 = [&](size_t index) {
    return index < sections.size() && !sections[index].empty() ? sections[index] : sections[0];
  };

  // A negative value uses the second section when it exists and is not empty, otherwise the first.
  // The value is rounded to that section's decimal places.
  std::string_view section = value < 0 ? sectionOr0(1) : sections[0];
  MaskLayout layout = ScanSection(section);
  Decimal d = ToDecimal(value);
  RoundDecimal(d, layout.placeholders - layout.decimalIndex);
  // A value that rounds to zero is printed from the third section (or the first), without a sign:
  // -0.004 with "0.00" gives 0S00, with S the decimal separator.
  if (d.digits.empty()) {  // rounds to zero: no sign, and the zero section when there is one
    section = sectionOr0(2);
    layout = ScanSection(section);
    return ApplySection(section, layout, Decimal{}, false);
  }
  // A negative value shown by the positive section carries a minus sign; the
  // negative section writes its own.
  const bool minus = value < 0 && section.data() == sections[0].data();
  return ApplySection(section, layout, d, minus);
}

// At most 15 significant digits, as ToDecimal gives, with no trailing zeros. -0.0 and other values
// without digits print "0" with no sign.
std::string FloatToStr(double value) {
  if (!std::isfinite(value)) return SpecialValue(value);
  const Decimal d = ToDecimal(value);
  if (d.digits.empty()) return "0";
  const char sep = FormatSettings().DecimalSeparator;
  std::string out = d.negative ? "-" : "";
  // Very large and very small values in scientific notation, as the platform did.
  if (d.exponent > 15 || d.exponent < -4) {
    out += d.digits[0];
    if (d.digits.size() > 1) {
      out += sep;
      out += d.digits.substr(1);
    }
    out += 'E';
    out += std::to_string(d.exponent - 1);
    return out;
  }
  const std::string integer = IntegerDigits(d);
  out += integer.empty() ? "0" : integer;
  const std::string fraction = FractionDigits(d);
  if (!fraction.empty()) {
    out += sep;
    out += fraction;
  }
  return out;
}

std::string IntToStr(int64_t value) { return std::to_string(value); }

// Accepts what NormaliseNumber accepts. A result out of double's range ("1e999") fails, and
// `value` is left untouched on every failure.
bool TryStrToFloat(std::string_view text, double& value) {
  std::string plain;
  if (!NormaliseNumber(text, plain)) return false;
  double parsed = 0;
  const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), parsed);
  if (result.ec != std::errc() || result.ptr != plain.data() + plain.size()) return false;
  value = parsed;
  return true;
}

double StrToFloat(std::string_view text) {
  double value = 0;
  if (!TryStrToFloat(text, value)) ConvertError(text, "un valor numérico válido");
  return value;
}

double StrToFloatDef(std::string_view text, double defaultValue) {
  double value = 0;
  return TryStrToFloat(text, value) ? value : defaultValue;
}

// Point-only input: a comma or a grouping point is refused. The sign is taken here because
// from_chars does not accept '+', so "+5" is read, while "--5" fails on the digit check.
bool TryStrToFloatPunto(std::string_view text, double& value) {
  text = TrimView(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // from_chars would also take "inf" and "nan", which no partner writes as an amount.
  if (text.empty() || !(IsDigit(text.front()) || text.front() == '.')) return false;
  double parsed = 0;
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
  value = negative ? -parsed : parsed;
  return true;
}

double StrToFloatPunto(std::string_view text) {
  double value = 0;
  if (!TryStrToFloatPunto(text, value)) ConvertError(text, "un valor numérico válido");
  return value;
}

double StrToFloatPuntoDef(std::string_view text, double defaultValue) {
  double value = 0;
  return TryStrToFloatPunto(text, value) ? value : defaultValue;
}

// "12,5" reads as 12.5, but "1,234.5" turns into "1.234.5" and "1,2,3" into "1.2,3", and both
// fail.
bool TryStrToFloatPuntoOComa(std::string_view text, double& value) {
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return TryStrToFloatPunto(text, value);
  // The first "," becomes the point; any other separator is still refused.
  std::string point(text);
  point[comma] = '.';
  return TryStrToFloatPunto(point, value);
}

double StrToFloatPuntoOComa(std::string_view text) {
  double value = 0;
  if (!TryStrToFloatPuntoOComa(text, value)) ConvertError(text, "un valor numérico válido");
  return value;
}

// Decimal input must fit an int; hexadecimal uses the 32-bit wrap, so "$FFFFFFFF" gives -1.
bool TryStrToInt(std::string_view text, int& value) {
  int64_t wide = 0;
  if (!ParseInteger(text, wide, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                    0xFFFFFFFFull))
    return false;
  value = static_cast<int>(wide);
  return true;
}

// Hexadecimal up to the largest int64 and no wrap, so "$FFFFFFFFFFFFFFFF" is refused.
bool TryStrToInt64(std::string_view text, int64_t& value) {
  return ParseInteger(text, value, std::numeric_limits<int64_t>::min(),
                      std::numeric_limits<int64_t>::max(),
                      static_cast<uint64_t>(std::numeric_limits<int64_t>::max()));
}

int StrToInt(std::string_view text) {
  int value = 0;
  if (!TryStrToInt(text, value)) ConvertError(text, "un valor entero válido");
  return value;
}

int64_t StrToInt64(std::string_view text) {
  int64_t value = 0;
  if (!TryStrToInt64(text, value)) ConvertError(text, "un valor entero válido");
  return value;
}

int StrToIntDef(std::string_view text, int defaultValue) {
  int value = 0;
  return TryStrToInt(text, value) ? value : defaultValue;
}

int64_t StrToInt64Def(std::string_view text, int64_t defaultValue) {
  int64_t value = 0;
  return TryStrToInt64(text, value) ? value : defaultValue;
}

// ---- dates and times ------------------------------------------------------------

std::string FormatDateTime(std::string_view mask, TDateTime value) {
  std::string out;
  // An empty mask means "c": the short date, plus the long time when there is one.
  AppendFormatted(out, mask.empty() ? std::string_view("c") : mask, value, 0);
  return out;
}

std::string DateToStr(TDateTime value) {
  return FormatDateTime(FormatSettings().ShortDateFormat, value);
}
std::string TimeToStr(TDateTime value) {
  return FormatDateTime(FormatSettings().LongTimeFormat, value);
}
// Always writes the time, even at midnight, unlike the "c" mask.
std::string DateTimeToStr(TDateTime value) { return DateToStr(value) + " " + TimeToStr(value); }

// Trims here; ParseTimePart trims for itself, so TryStrToTime needs no trim.
bool TryStrToDate(std::string_view text, TDateTime& value) {
  return ParseDatePart(TrimView(text), value);
}

TDateTime StrToDate(std::string_view text) {
  TDateTime value = 0;
  if (!TryStrToDate(text, value)) ConvertError(text, "una fecha válida");
  return value;
}

TDateTime StrToDateDef(std::string_view text, TDateTime defaultValue) {
  TDateTime value = 0;
  return TryStrToDate(text, value) ? value : defaultValue;
}

bool TryStrToTime(std::string_view text, TDateTime& value) { return ParseTimePart(text, value); }

TDateTime StrToTime(std::string_view text) {
  TDateTime value = 0;
  if (!TryStrToTime(text, value)) ConvertError(text, "una hora válida");
  return value;
}

bool TryStrToDateTime(std::string_view text, TDateTime& value) {
  text = TrimView(text);
  // Only the first blank splits date from time; the time part is trimmed again, so extra blanks
  // between them are harmless.
  const size_t blank = text.find(' ');
  const std::string_view datePart = text.substr(0, blank);
  TDateTime date = 0;
  if (!ParseDatePart(datePart, date)) {
    // A text without a blank that is no date is tried as a time alone, which gives a value below
    // one day.
    if (blank != std::string_view::npos) return false;
    return ParseTimePart(text, value);  // a time alone
  }
  TDateTime time = 0;
  if (blank != std::string_view::npos && !ParseTimePart(text.substr(blank + 1), time)) return false;
  // With no blank the time stays 0 and the value is the bare date. Before the epoch the time
  // counts away from zero, as EncodeDateTime does.
  value = date < 0 ? date - time : date + time;
  return true;
}

TDateTime StrToDateTime(std::string_view text) {
  TDateTime value = 0;
  if (!TryStrToDateTime(text, value)) ConvertError(text, "una fecha y hora válida");
  return value;
}

// "mm" here is the month, since no hour precedes it.
std::string DateToYYYYMMDD(TDateTime value) { return FormatDateTime("yyyymmdd", value); }

// Exactly eight digits after trimming, with no separators; year 0000 or an impossible month or day
// fails through IsValidDate.
bool TryYYYYMMDDToDate(std::string_view text, TDateTime& value) {
  text = TrimView(text);
  if (text.size() != 8) return false;
  for (char c : text)
    if (!IsDigit(c)) return false;
  int y = 0, m = 0, d = 0;
  std::from_chars(text.data(), text.data() + 4, y);
  std::from_chars(text.data() + 4, text.data() + 6, m);
  std::from_chars(text.data() + 6, text.data() + 8, d);
  if (!IsValidDate(y, m, d)) return false;
  value = EncodeDate(y, m, d);
  return true;
}

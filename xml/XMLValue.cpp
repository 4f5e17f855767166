/*
 * Converts between the text of numeric XML fields and int or double. Both readers trim the text,
 * send any text holding "," through Variant's conversion and other text through the "." readers.
 * The float writer rounds to 15 significant digits, then writes the shortest text for that value,
 * in fixed form for ordinary magnitudes and scientific otherwise.
 */
#include "xml/XMLValue.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "platform/core/Variant.h"

int XMLTextToInteger(std::string_view text) {
  const std::string trimmed = Trim(text);
  if (trimmed.find(',') != std::string::npos) return Variant(trimmed).AsInteger();
  int64_t whole = 0;
  // A whole number is read as 64 bits so that a value beyond int, such as "3000000000", reaches
  // Variant's range check instead of failing here.
  if (TryStrToInt64(trimmed, whole)) return Variant(whole).AsInteger();
  // Text such as "2.5" that is not a whole number ends here.
  return Variant(StrToFloatPunto(trimmed)).AsInteger();
}

double XMLTextToFloat(std::string_view text) {
  const std::string trimmed = Trim(text);
  if (trimmed.find(',') != std::string::npos) return Variant(trimmed).AsDouble();
  return StrToFloatPunto(trimmed);
}

std::string XMLIntegerText(int value) { return std::to_string(value); }

std::string XMLFloatText(double value) {
  if (value == 0) return "0";  // also -0, which the partner would read as text
  char buffer[128];
  char* const end = buffer + sizeof buffer;
  // NaN and infinities skip the rounding, and to_chars writes them as "nan", "inf" or "-inf".
  if (!std::isfinite(value)) {
    const auto r = std::to_chars(buffer, end, value);
    return std::string(buffer, r.ptr);
  }
  // Rounded to 15 significant digits first, so 0.1 + 0.2 is written "0.3":
  // the shortest text of the rounded value never needs more than 15 digits.
  auto r = std::to_chars(buffer, end, value, std::chars_format::scientific, 14);
  double rounded = value;
  // Reading back the 15-digit scientific text gives the rounded value, for example 1/3 becomes
  // 0.333333333333333.
  std::from_chars(buffer, r.ptr, rounded, std::chars_format::general);
  const double magnitude = std::fabs(rounded);
  // Here 12345.0 is written "12345" and 1e-6 is written "1e-06".
  const std::chars_format form = magnitude >= 1e-5 && magnitude < 1e15
                                     ? std::chars_format::fixed
                                     : std::chars_format::scientific;
  r = std::to_chars(buffer, end, rounded, form);
  return std::string(buffer, r.ptr);
}

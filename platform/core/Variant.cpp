/*
 * Implements Variant's conversions. GetType maps the variant's alternative index to the Type enum,
 * and each As* method switches on that type. Text is read through the FormatSettings and TextUtils
 * helpers so that a bound value and the same text typed in a form agree. Null reads as empty or
 * zero. An integer out of int range or a text that is no valid date raises Exception. A date is
 * held in its own DateTimeValue alternative, so it never compares equal to a plain double with the
 * same day count.
 */
#include "platform/core/Variant.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"

Variant Variant::FromDateTime(TDateTime value) {
  Variant v;
  v.value_ = DateTimeValue{value};
  return v;
}

// The cases follow the order of the variant's alternatives. Index 0 is std::monostate, so the
// default case gives Null.
Variant::Type Variant::GetType() const {
  switch (value_.index()) {
    case 1:
      return Type::Integer;
    case 2:
      return Type::Double;
    case 3:
      return Type::Text;
    case 4:
      return Type::DateTime;
    default:
      return Type::Null;
  }
}

std::string Variant::AsString() const {
  switch (GetType()) {
    case Type::Null:
      return {};
    case Type::Integer:
      return IntToStr(std::get<int64_t>(value_));
    // A double bound to a text parameter must read as the same amount typed
    // in a form: the one Spanish writer, 15 significant digits.
    case Type::Double:
      return FloatToStr(std::get<double>(value_));
    case Type::Text:
      return std::get<std::string>(value_);
    case Type::DateTime: {
      const DateParts p = DecodeDateTime(std::get<DateTimeValue>(value_).days);
      char buffer[32];
      // A value with a zero time prints as "dd/mm/yyyy" only. Any nonzero hour, minute or second
      // adds " hh:nn:ss".
      if (p.hour == 0 && p.minute == 0 && p.second == 0)
        std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d", p.day, p.month, p.year);
      else
        std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", p.day, p.month,
                      p.year, p.hour, p.minute, p.second);
      return buffer;
    }
  }
  return {};
}

int64_t Variant::AsInt64() const {
  switch (GetType()) {
    case Type::Null:
      return 0;
    case Type::Integer:
      return std::get<int64_t>(value_);
    case Type::Double:
      // llround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
      return static_cast<int64_t>(std::llround(std::get<double>(value_)));
    case Type::DateTime:
      return DateOf(std::get<DateTimeValue>(value_).days);
    case Type::Text: {
      // Whole numbers first, so that a key beyond a double's 15 digits stays exact.
      const std::string text = Trim(std::get<std::string>(value_));
      int64_t value = 0;
      if (TryStrToInt64(text, value)) return value;
      return static_cast<int64_t>(std::llround(StrToFloat(text)));  // "12,0" still converts
    }
  }
  return 0;
}

int Variant::AsInteger() const {
  const int64_t value = AsInt64();
  // A value outside int's range raises instead of being truncated. For example, 3000000000 raises,
  // while 2147483647 passes.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    throw Exception("'" + AsString() + "' no es un valor entero válido");
  return static_cast<int>(value);
}

double Variant::AsDouble() const {
  switch (GetType()) {
    case Type::Null:
      return 0;
    case Type::Integer:
      return static_cast<double>(std::get<int64_t>(value_));
    case Type::Double:
      return std::get<double>(value_);
    case Type::DateTime:
      // A date reads as the day count FromDateTime stored.
      return std::get<DateTimeValue>(value_).days;
    case Type::Text:
      return StrToFloat(std::get<std::string>(value_));
  }
  return 0;
}

TDateTime Variant::AsDateTime() const {
  // Values that are not text go through AsDouble. A null value gives day 0, and a Double is taken
  // as a day count.
  if (GetType() != Type::Text) return AsDouble();
  const std::string text = Trim(std::get<std::string>(value_));
  if (text.empty()) return 0;
  // sscanf's "%d" is undefined past an int: a run of digits no date part can
  // be is refused before it gets there.
  size_t run = 0;
  for (char c : text) {
    // run counts consecutive digits. "123456789" (nine digits) fits an int and passes; a tenth
    // digit in a row raises.
    run = c >= '0' && c <= '9' ? run + 1 : 0;
    if (run > 9) throw Exception("'" + text + "' no es una fecha válida");
  }
  DateParts p;
  int n = 0;
  // "dd/mm/yyyy[ hh:nn[:ss]]" or "yyyy-mm-dd[ hh:nn[:ss]]"
  if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d%n", &p.day, &p.month, &p.year, &p.hour,
                  &p.minute, &p.second, &n) >= 3 ||
      std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%n", &p.year, &p.month, &p.day, &p.hour,
                  &p.minute, &p.second, &n) >= 3) {
    // sscanf returns the number of fields it filled, so ">= 3" requires day, month and year. For a
    // "yyyy-mm-dd" text, the first pattern reads one number and stops at the hyphen, so the second
    // pattern is tried.
    if (IsValidDate(p.year, p.month, p.day)) return EncodeDateTime(p);
  }
  throw Exception("'" + text + "' no es una fecha válida");
}

// The comparison covers the alternative and its content: Integer 1 and Double 1.0 are unequal.
bool Variant::operator==(const Variant& other) const { return value_ == other.value_; }

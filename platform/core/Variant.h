#pragma once
#include <cstdint>
#include <string>
#include <variant>

#include "platform/core/DateTime.h"

// A small tagged value in place of the platform's Variant: keys handed between
// business objects and the database layer, parameter and field values.
class Variant {
public:
  enum class Type { Null, Integer, Double, Text, DateTime };

  Variant() = default;
  Variant(int value) : value_(static_cast<int64_t>(value)) {}
  Variant(int64_t value) : value_(value) {}
  Variant(double value) : value_(value) {}
  Variant(const char* value) : value_(std::string(value)) {}
  Variant(std::string value) : value_(std::move(value)) {}
  static Variant FromDateTime(TDateTime value);

  Type GetType() const;
  bool IsNull() const { return GetType() == Type::Null; }

  // Null reads as "" and 0, as the platform's conversions did. Numbers and
  // texts convert through FormatSettings, so a value bound as text and the
  // same text typed in a form agree: a double is written as FloatToStr
  // writes it ("0,3", "1E15"), a text read as StrToFloat reads it ("1.234,5",
  // "12.5"); an empty text is no number.
  std::string AsString() const;
  int64_t AsInt64() const;  // raises Exception on a text that is no number
  int AsInteger() const;
  double AsDouble() const;  // raises Exception on a text that is no number
  TDateTime AsDateTime() const;
  // The text held, without a copy; null when the value is no text.
  const std::string* TextPointer() const { return std::get_if<std::string>(&value_); }

  bool operator==(const Variant& other) const;

private:
  struct DateTimeValue {
    double days;
    bool operator==(const DateTimeValue&) const = default;
  };
  std::variant<std::monostate, int64_t, double, std::string, DateTimeValue> value_;
};

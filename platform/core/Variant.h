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

  // Null reads as "" and 0, as the platform's conversions did.
  std::string AsString() const;
  int64_t AsInt64() const;   // raises Exception on a text that is no number
  int AsInteger() const;
  double AsDouble() const;   // text: "," or "." as decimal point
  TDateTime AsDateTime() const;

  bool operator==(const Variant& other) const;

private:
  struct DateTimeValue { double days; bool operator==(const DateTimeValue&) const = default; };
  std::variant<std::monostate, int64_t, double, std::string, DateTimeValue> value_;
};

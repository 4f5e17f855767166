#include "platform/core/Variant.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/core/Exception.h"

namespace {

std::string Trimmed(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
  return text.substr(b, e - b);
}

// Shortest text that reads back as the same double, with "," as decimal point.
// to_chars/from_chars ignore the C locale, which Qt sets from the environment
// (a Spanish desktop would otherwise write and expect "," already).
std::string DoubleToText(double value) {
  char buffer[64];
  std::string text;
  for (int precision = 15; precision <= 17; ++precision) {
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    text.assign(buffer, result.ptr);
    double back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    if (back == value) break;
  }
  for (char& c : text)
    if (c == '.') c = ',';
  return text;
}

double TextToDouble(const std::string& raw) {
  std::string text = Trimmed(raw);
  if (text.find(',') != std::string::npos) {
    std::string plain;
    for (char c : text) {
      if (c == '.') continue;  // thousands separator
      plain += c == ',' ? '.' : c;
    }
    text = plain;
  }
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (first != last && *first == '+') ++first;
  double value = 0;
  const auto result = std::from_chars(first, last, value);
  if (text.empty() || result.ec != std::errc() || result.ptr != last)
    throw Exception("'" + raw + "' no es un valor numérico válido");
  return value;
}

}  // namespace

Variant Variant::FromDateTime(TDateTime value) {
  Variant v;
  v.value_ = DateTimeValue{value};
  return v;
}

Variant::Type Variant::GetType() const {
  switch (value_.index()) {
    case 1: return Type::Integer;
    case 2: return Type::Double;
    case 3: return Type::Text;
    case 4: return Type::DateTime;
    default: return Type::Null;
  }
}

std::string Variant::AsString() const {
  switch (GetType()) {
    case Type::Null: return {};
    case Type::Integer: return std::to_string(std::get<int64_t>(value_));
    case Type::Double: return DoubleToText(std::get<double>(value_));
    case Type::Text: return std::get<std::string>(value_);
    case Type::DateTime: {
      const DateParts p = DecodeDateTime(std::get<DateTimeValue>(value_).days);
      char buffer[32];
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
    case Type::Null: return 0;
    case Type::Integer: return std::get<int64_t>(value_);
    case Type::Double: return static_cast<int64_t>(std::llround(std::get<double>(value_)));
    case Type::DateTime: return static_cast<int64_t>(std::get<DateTimeValue>(value_).days);
    case Type::Text: {
      const std::string text = Trimmed(std::get<std::string>(value_));
      char* end = nullptr;
      errno = 0;
      const long long value = std::strtoll(text.c_str(), &end, 10);
      if (!text.empty() && *end == '\0' && errno != ERANGE) return value;
      const double d = TextToDouble(text);  // "12,0" still converts
      return static_cast<int64_t>(std::llround(d));
    }
  }
  return 0;
}

int Variant::AsInteger() const {
  const int64_t value = AsInt64();
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    throw Exception("'" + AsString() + "' no es un valor entero válido");
  return static_cast<int>(value);
}

double Variant::AsDouble() const {
  switch (GetType()) {
    case Type::Null: return 0;
    case Type::Integer: return static_cast<double>(std::get<int64_t>(value_));
    case Type::Double: return std::get<double>(value_);
    case Type::DateTime: return std::get<DateTimeValue>(value_).days;
    case Type::Text: return TextToDouble(std::get<std::string>(value_));
  }
  return 0;
}

TDateTime Variant::AsDateTime() const {
  if (GetType() != Type::Text) return AsDouble();
  const std::string text = Trimmed(std::get<std::string>(value_));
  if (text.empty()) return 0;
  DateParts p;
  int n = 0;
  // "dd/mm/yyyy[ hh:nn[:ss]]" or "yyyy-mm-dd[ hh:nn[:ss]]"
  if (std::sscanf(text.c_str(), "%d/%d/%d %d:%d:%d%n", &p.day, &p.month, &p.year, &p.hour,
                  &p.minute, &p.second, &n) >= 3 ||
      std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d%n", &p.year, &p.month, &p.day, &p.hour,
                  &p.minute, &p.second, &n) >= 3) {
    if (IsValidDate(p.year, p.month, p.day)) return EncodeDateTime(p);
  }
  throw Exception("'" + text + "' no es una fecha válida");
}

bool Variant::operator==(const Variant& other) const { return value_ == other.value_; }

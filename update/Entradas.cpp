/*
 * Splits the service's comma text into entries once, at construction, and answers lookups by name
 * over them; EntradaEntera turns a value into a 32-bit number. Parsing itself never fails: a quote
 * left open just ends the entry at the end of the text.
 */
#include "update/Entradas.h"

#include <cstdint>
#include <limits>

namespace {

bool Separator(char c) { return c == ',' || static_cast<unsigned char>(c) <= ' '; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

TEntradas::TEntradas(std::string_view text) {
  size_t i = 0;
  // Stops at a comma, so the comma step below can tell one separator from an empty entry: "a,,b"
  // gives "a", "" and "b".
  auto skipBlanks = [&] {
    while (i < text.size() && text[i] != ',' && static_cast<unsigned char>(text[i]) <= ' ') ++i;
  };
  skipBlanks();
  while (i < text.size()) {
    std::string entry;
    // A quoted entry keeps commas and blanks; "x""y" in quotes gives x"y.
    if (text[i] == '"') {
      ++i;
      while (i < text.size()) {
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            entry += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        entry += text[i++];
      }
    } else {
      while (i < text.size() && !Separator(text[i])) entry += text[i++];
    }
    entries_.push_back(std::move(entry));
    skipBlanks();
    if (i < text.size() && text[i] == ',') {
      ++i;
      skipBlanks();
      // A comma at the very end still closes an (empty) entry.
      if (i == text.size()) entries_.emplace_back();
    }
  }
}

std::string TEntradas::Value(std::string_view name) const {
  for (const std::string& entry : entries_) {
    size_t equals = entry.find('=');
    // Only an entry whose first '=' sits exactly at the name's length can match, so an entry with
    // no '=' or a longer name never does.
    if (equals == std::string::npos || equals != name.size()) continue;
    bool same = true;
    for (size_t k = 0; k < equals && same; ++k) same = Lower(entry[k]) == Lower(name[k]);
    if (same) return entry.substr(equals + 1);
  }
  return {};
}

int32_t EntradaEntera(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  bool digits = false;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') {
      // A non-digit clears digits, so "12a" fails even after digits were read; an empty text or a
      // lone sign fails the same way.
      digits = false;
      break;
    }
    digits = true;
    value = value * 10 + (text[i] - '0');
    // Stopping just past 2147483648 keeps value from overflowing, and that bound still lets
    // "-2147483648" through; after an early stop i is short of the end, so the text is refused.
    if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) break;
  }
  if (negative) value = -value;
  if (!digits || i != text.size() || value > std::numeric_limits<int32_t>::max() ||
      value < std::numeric_limits<int32_t>::min()) {
    throw Exception("'" + text + "' no es un valor entero válido");
  }
  return static_cast<int32_t>(value);
}

/*
 * Helpers for UTF-8 text: decoding and encoding code points, trimming, case mapping, case-blind
 * comparison, character-indexed slicing, comma-text splitting and joining, line splitting,
 * replacement, quoting and hex. DecodeUtf8At is the shared step. A malformed byte comes back as
 * one invalid byte of length 1, so every loop still advances, and such bytes are carried through
 * unchanged rather than rejected. Case mapping covers ASCII, Latin-1 and the table of extra pairs.
 * ByteOffset turns character counts into byte offsets for StartsText and Utf8Copy.
 */
#include "platform/core/TextUtils.h"

#include <cstdint>

namespace {

// The cast makes bytes from 0x80 up, including every byte of a multibyte UTF-8 sequence,
// non-blank; every control code and the space count as blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// The Latin letters Windows-1252 can hold outside Latin-1's own block.
struct CasePair {
  char32_t upper, lower;
};
// The letters whose case partner is not a fixed distance away; the last pair maps lowercase 0xFF
// to 0x0178, outside Latin-1.
constexpr CasePair kExtraPairs[] = {
    {0x0160, 0x0161}, {0x0152, 0x0153}, {0x017D, 0x017E}, {0x0178, 0x00FF}};

char32_t ToUpper(char32_t cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 32;
  // The Latin-1 lowercase block moves down by 0x20, skipping 0xF7: 0xF1 becomes 0xD1. 0xFF lies
  // outside this range and is handled by the table.
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 0x20;
  for (const CasePair& p : kExtraPairs)
    if (cp == p.lower) return p.upper;
  return cp;
}

char32_t ToLower(char32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 32;
  if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 0x20;
  for (const CasePair& p : kExtraPairs)
    if (cp == p.upper) return p.lower;
  return cp;
}

template <typename Map>
std::string MapCase(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const Utf8Char cp = DecodeUtf8At(text, pos);
    // An undecodable byte is copied as is, and the loop moves on by one byte.
    if (cp.valid)
      AppendUtf8(out, map(cp.value));
    else
      out += text[pos];
    pos += cp.length;
  }
  return out;
}

// Byte offset of character index `chars`, or text.size() past the end.
size_t ByteOffset(std::string_view text, size_t chars) {
  size_t pos = 0;
  while (pos < text.size() && chars > 0) {
    pos += DecodeUtf8At(text, pos).length;
    --chars;
  }
  return pos;
}

}  // namespace

// Needs pos < text.size(). A valid result carries the code point and its byte length; any failure
// gives the lead byte with length 1 and valid false.
Utf8Char DecodeUtf8At(std::string_view text, size_t pos) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) return {lead, 1, true};
  size_t length = 0;
  char32_t value = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    return {lead, 1, false};
  }
  // A sequence cut short by the end of the text is invalid.
  if (pos + length > text.size()) return {lead, 1, false};
  for (size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return {lead, 1, false};
    value = (value << 6) | (byte(pos + i) & 0x3F);
  }
  // Indexed by sequence length, this rejects overlong forms: C0 80 decodes to 0, below 0x80, so it
  // is invalid. Surrogates and values above 0x10FFFF are also refused.
  static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kMinimum[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return {lead, 1, false};
  return {value, length, true};
}

// Picks the byte count by range: 0xF1 gives 0xC0|(0xF1>>6) = 0xC3, then 0x80|(0xF1&0x3F) = 0xB1.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

std::string_view TrimView(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string TrimLeft(std::string_view text) {
  size_t b = 0;
  while (b < text.size() && IsBlank(text[b])) ++b;
  return std::string(text.substr(b));
}

std::string TrimRight(std::string_view text) {
  size_t e = text.size();
  while (e > 0 && IsBlank(text[e - 1])) --e;
  return std::string(text.substr(0, e));
}

// Only the space character is removed here, unlike TrimRight, which removes every byte up to 32.
std::string_view WithoutTrailingSpaces(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string UpperCase(std::string_view text) { return MapCase(text, ToUpper); }
std::string LowerCase(std::string_view text) { return MapCase(text, ToLower); }

// Compares code point by code point after ToLower. Invalid bytes must match byte for byte, and a
// valid character never equals an invalid byte. The texts are equal only if both run out together.
bool SameText(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const Utf8Char ca = DecodeUtf8At(a, i), cb = DecodeUtf8At(b, j);
    if (ca.valid != cb.valid) return false;
    if (ca.valid ? ToLower(ca.value) != ToLower(cb.value) : a[i] != b[j]) return false;
    i += ca.length;
    j += cb.length;
  }
  return i == a.size() && j == b.size();
}

// Cuts the text at as many characters as the prefix holds. A shorter text makes SameText fail on
// length.
bool StartsText(std::string_view prefix, std::string_view text) {
  const size_t chars = Utf8Length(prefix);
  return SameText(prefix, text.substr(0, ByteOffset(text, chars)));
}

size_t Utf8Length(std::string_view text) {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size(); pos += DecodeUtf8At(text, pos).length) ++count;
  return count;
}

// start0 is a zero-based character index; a start past the end gives "", and count is clipped to
// what remains.
std::string Utf8Copy(std::string_view text, size_t start0, size_t count) {
  const size_t begin = ByteOffset(text, start0);
  const std::string_view rest = text.substr(begin);
  return std::string(rest.substr(0, ByteOffset(rest, count)));
}

// Blanks or commas separate items, and quoted items keep blanks and commas: a b,"c,d" gives "a",
// "b" and "c,d". An empty or all-blank text gives no items.
std::vector<std::string> SplitCommaText(std::string_view text) {
  std::vector<std::string> items;
  // Code 0 ends the text, as it ended the platform's zero-terminated strings.
  const auto at = [&](size_t i) -> unsigned char {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
  };
  const auto skipBlanks = [&](size_t& i) {
    while (at(i) >= 1 && at(i) <= ' ') ++i;
  };
  size_t p = 0;
  skipBlanks(p);
  while (at(p) != 0) {
    std::string item;
    if (at(p) == '"') {
      ++p;
      while (at(p) != 0) {
        if (at(p) == '"') {
          // A quote not followed by another closes the item.
          if (at(p + 1) != '"') {
            ++p;
            break;
          }
          ++p;  // a doubled quote stands for one
        }
        item += static_cast<char>(at(p));
        ++p;
      }
    } else {
      const size_t start = p;
      while (at(p) > ' ' && at(p) != ',') ++p;
      item.assign(text.substr(start, p - start));
    }
    items.push_back(std::move(item));
    skipBlanks(p);
    if (at(p) == ',') {
      // A comma at the very end adds a last empty item: "a," gives "a" and "".
      if (at(p + 1) == 0) items.emplace_back();
      ++p;
      skipBlanks(p);
    }
  }
  return items;
}

// A lone empty item is written as "" so that it splits back into one item instead of none.
std::string JoinCommaText(const std::vector<std::string>& items) {
  if (items.size() == 1 && items[0].empty()) return "\"\"";
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    const std::string& item = items[i];
    bool quote = false;
    for (char c : item)
      if (IsBlank(c) || c == '"' || c == ',') quote = true;
    if (!quote) {
      out += item;
      continue;
    }
    out += '"';
    for (char c : item) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out;
}

// CR, LF or CRLF each end a line, and a final terminator adds no empty line: "a\r\n\nb" gives "a",
// "" and "b".
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string StringReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  // An empty search text would never advance the loop, so the text is returned as is.
  if (from.empty()) return std::string(text);
  std::string out;
  size_t pos = 0;
  for (size_t hit; (hit = text.find(from, pos)) != std::string_view::npos;
       pos = hit + from.size()) {
    out.append(text.substr(pos, hit - pos));
    out.append(to);
  }
  out.append(text.substr(pos));
  return out;
}

// Each quote is doubled inside the quotes: O'Neil becomes 'O''Neil'.
std::string QuotedStr(std::string_view text) {
  return "'" + StringReplaceAll(text, "'", "''") + "'";
}

std::string ToHex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 0x0F];
  }
  return out;
}

// Only lowercase digits are accepted, as ToHex writes them. An odd length or any other character
// gives nullopt, and "4a" gives byte 0x4A.
std::optional<std::string> FromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  const auto value = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = value(hex[i]), low = value(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
  }
  return out;
}

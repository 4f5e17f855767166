#include "platform/core/Encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>

#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"

namespace {

// glibc's WINDOWS-1252 table refuses these five bytes; we carry them through
// as the C1 control characters of the same number.
bool IsUndefined1252(unsigned char byte) {
  return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

// One converter per direction and thread, reset before each use.
class Converter {
public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1))
      throw Exception(std::string("No se puede convertir el texto de ") + from + " a " + to);
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much as it can; returns the number of input bytes used.
  // Stops at the first byte sequence the target cannot hold or that is invalid.
  size_t Convert(std::string_view in, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char buffer[4096];
    while (inLeft > 0) {
      char* outPtr = buffer;
      size_t outLeft = sizeof buffer;
      const size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
      out.append(buffer, static_cast<size_t>(outPtr - buffer));
      if (rc != static_cast<size_t>(-1)) continue;
      if (errno == E2BIG) continue;
      break;  // EILSEQ or EINVAL: the caller looks at what is left
    }
    return in.size() - inLeft;
  }

private:
  iconv_t cd_;
};

Converter& FromWin1252() {
  thread_local Converter converter("UTF-8", "WINDOWS-1252");
  return converter;
}

Converter& ToWin1252() {
  thread_local Converter converter("WINDOWS-1252", "UTF-8");
  return converter;
}

// Converts, or explains in `problem` why it cannot.
bool ConvertToWin1252(std::string_view text, std::string& bytes, std::string& problem) {
  bytes.clear();
  bytes.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    pos += ToWin1252().Convert(text.substr(pos), bytes);
    if (pos >= text.size()) break;
    const Utf8Char c = DecodeUtf8At(text, pos);
    if (!c.valid) {
      problem = "El texto no es UTF-8 válido";
      return false;
    }
    // U+0081 and its four companions go back to their own byte.
    if (c.value <= 0xFF && IsUndefined1252(static_cast<unsigned char>(c.value))) {
      bytes += static_cast<char>(c.value);
      pos += c.length;
      continue;
    }
    problem = "El carácter «" + std::string(text.substr(pos, c.length)) +
              "» no se puede escribir en Windows-1252";
    return false;
  }
  return true;
}

// UTF-16 without its mark into UTF-8; a lone surrogate or an odd last byte
// becomes U+FFFD, so a damaged file still reads line by line.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size());
  auto unit = [&](size_t i) -> char16_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  };
  size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char16_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char16_t low = unit(i + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? char32_t{0xFFFD} : char32_t{u});
  }
  if (i < bytes.size()) AppendUtf8(out, 0xFFFD);
  return out;
}

// Windows-1252 that must be Windows-1252: glibc's table stops at the five
// undefined bytes, and so do we. `offset` is where `bytes` starts in what the
// caller was handed, so the position names the byte in the file.
std::string StrictWin1252(std::string_view bytes, size_t offset) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  const size_t used = FromWin1252().Convert(bytes, out);
  if (used == bytes.size()) return out;
  char byte[8];
  std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(bytes[used]));
  throw EncodingError(std::string("el texto no es Windows-1252 válido (byte ") + byte +
                          " en la posición " + std::to_string(offset + used) + ")",
                      offset + used);
}

}  // namespace

std::string Win1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = pos;
    while (end < bytes.size() && !IsUndefined1252(static_cast<unsigned char>(bytes[end]))) ++end;
    if (end > pos) {
      const size_t used = FromWin1252().Convert(bytes.substr(pos, end - pos), out);
      if (used != end - pos) throw Exception("No se puede convertir el texto de Windows-1252");
    }
    if (end < bytes.size()) {
      AppendUtf8(out, static_cast<unsigned char>(bytes[end]));
      ++end;
    }
    pos = end;
  }
  return out;
}

std::string StrictWin1252ToUtf8(std::string_view bytes) { return StrictWin1252(bytes, 0); }

std::string_view FirstCharNotInWin1252(std::string_view text) {
  // glibc's table maps none of U+0080 to U+009F: Windows-1252 puts other
  // characters at those bytes and leaves five of them undefined.
  std::string bytes;
  const size_t used = ToWin1252().Convert(text, bytes);
  if (used >= text.size()) return {};
  return text.substr(used, DecodeUtf8At(text, used).length);
}

std::string Utf8ToWin1252(std::string_view text) {
  std::string bytes, problem;
  if (!ConvertToWin1252(text, bytes, problem)) throw Exception(problem);
  return bytes;
}

bool TryUtf8ToWin1252(std::string_view text, std::string& bytes) {
  std::string problem;
  return ConvertToWin1252(text, bytes, problem);
}

bool IsValidUtf8(std::string_view bytes) {
  return FirstInvalidUtf8(bytes) == std::string_view::npos;
}

size_t FirstInvalidUtf8(std::string_view bytes) {
  for (size_t pos = 0; pos < bytes.size();) {
    const Utf8Char c = DecodeUtf8At(bytes, pos);
    if (!c.valid) return pos;
    pos += c.length;
  }
  return std::string_view::npos;
}

bool HasUtf8Bom(std::string_view bytes) { return bytes.substr(0, 3) == "\xEF\xBB\xBF"; }

std::string DecodeTextFile(std::string_view bytes) {
  if (bytes.substr(0, 2) == "\xFF\xFE") return Utf16ToUtf8(bytes.substr(2), false);
  if (bytes.substr(0, 2) == "\xFE\xFF") return Utf16ToUtf8(bytes.substr(2), true);
  if (!HasUtf8Bom(bytes)) return StrictWin1252(bytes, 0);
  // A mark is no promise: a partner's program may put one before bytes it
  // wrote in Windows-1252, and those must not reach us as broken UTF-8.
  const std::string_view body = bytes.substr(3);
  if (IsValidUtf8(body)) return std::string(body);
  return StrictWin1252(body, 3);
}

std::string DecodeUtf8OrWin1252(std::string_view bytes) {
  if (HasUtf8Bom(bytes)) bytes.remove_prefix(3);
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return Win1252ToUtf8(bytes);
}

namespace {

std::string UpperAscii(std::string_view text) {
  std::string upper;
  for (const char c : text) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return upper;
}

}  // namespace

bool IsLatin1Name(std::string_view encoding) {
  const std::string upper = UpperAscii(encoding);
  for (const char* name : {"ISO-8859-1", "ISO8859-1", "ISO_8859-1", "ISO_8859-1:1987", "LATIN1",
                           "LATIN-1", "L1", "ISO-IR-100", "CP819", "IBM819"})
    if (upper == name) return true;
  return false;
}

std::string ConvertToUtf8(std::string_view bytes, std::string_view encoding) {
  const std::string name(encoding);
  const std::string upper = UpperAscii(name);
  if (upper == "WINDOWS-1252" || upper == "CP1252" || IsLatin1Name(upper))
    return StrictWin1252(bytes, 0);
  Converter converter("UTF-8", name.c_str());
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  const size_t used = converter.Convert(bytes, out);
  if (used != bytes.size())
    throw EncodingError("el texto no es válido en la codificación " + name + " (posición " +
                            std::to_string(used) + ")",
                        used);
  return out;
}

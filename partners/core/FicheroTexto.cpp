#include "partners/core/FicheroTexto.h"

#include <cstdint>

#include "platform/core/Encoding.h"
#include "platform/core/TextUtils.h"

namespace {

// UTF-16 without its mark into UTF-8; a lone surrogate or an odd last byte
// becomes U+FFFD, so a damaged file still reads line by line.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  auto unidad = [&](size_t i) -> char16_t {
    const auto a = static_cast<uint8_t>(bytes[i]);
    const auto b = static_cast<uint8_t>(bytes[i + 1]);
    return static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  };
  size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const char16_t u = unidad(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char16_t bajo = unidad(i + 2);
      if (bajo >= 0xDC00 && bajo <= 0xDFFF) {
        AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (bajo - 0xDC00));
        i += 2;
        continue;
      }
    }
    AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? char32_t{0xFFFD} : char32_t{u});
  }
  if (i < bytes.size()) AppendUtf8(out, 0xFFFD);
  return out;
}

bool Empieza(std::string_view bytes, std::string_view marca) {
  return bytes.substr(0, marca.size()) == marca;
}

}  // namespace

std::vector<std::string> LineasDeFichero(std::string_view bytes, bool conBom) {
  std::string texto;
  if (conBom && Empieza(bytes, "\xEF\xBB\xBF")) {
    // Taken as UTF-8 as it stands: a bad sequence stays in and shows up as a
    // problem of the field it falls in, not as a guess.
    texto = std::string(bytes.substr(3));
  } else if (conBom && Empieza(bytes, "\xFF\xFE")) {
    texto = Utf16ToUtf8(bytes.substr(2), false);
  } else if (conBom && Empieza(bytes, "\xFE\xFF")) {
    texto = Utf16ToUtf8(bytes.substr(2), true);
  } else {
    texto = Win1252ToUtf8(bytes);
  }
  return SplitLines(texto);
}

std::string FicheroDeLineas(const std::vector<std::string>& lineas, std::string_view finDeLinea) {
  std::string out;
  for (const std::string& linea : lineas) {
    out += linea;
    out += finDeLinea;
  }
  return out;
}

#include "partners/core/FicheroTexto.h"

#include "platform/core/Encoding.h"
#include "platform/core/TextUtils.h"

std::vector<std::string> LineasDeFichero(std::string_view bytes, bool conBom) {
  return SplitLines(conBom ? DecodeTextFile(bytes) : Win1252ToUtf8(bytes));
}

std::string FicheroDeLineas(const std::vector<std::string>& lineas, std::string_view finDeLinea) {
  std::string out;
  for (const std::string& linea : lineas) {
    out += linea;
    out += finDeLinea;
  }
  return out;
}

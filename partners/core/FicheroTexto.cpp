#include "partners/core/FicheroTexto.h"

#include "platform/core/Encoding.h"
#include "platform/core/TextUtils.h"

std::vector<std::string> LineasDeFichero(std::string_view bytes, bool conBom, bool* sinFinal) {
  const std::string texto = conBom ? DecodeTextFile(bytes) : Win1252ToUtf8(bytes);
  if (sinFinal != nullptr)
    *sinFinal = !texto.empty() && texto.back() != '\n' && texto.back() != '\r';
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

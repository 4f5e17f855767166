/*
 * Decodes a data file's bytes into text lines, and joins lines back into a file's text. `conBom`
 * picks one of two platform decoders. A decoding failure is re-raised with the file's name in
 * front and its position kept. The caller can also learn whether the last line lacked a line
 * break.
 */
#include "partners/core/FicheroTexto.h"

#include "platform/core/Encoding.h"
#include "platform/core/TextUtils.h"

std::vector<std::string> LineasDeFichero(std::string_view bytes, bool conBom,
                                         std::string_view fichero, bool* sinFinal) {
  std::string texto;
  try {
    texto = conBom ? DecodeTextFile(bytes) : StrictWin1252ToUtf8(bytes);
  } catch (const EncodingError& e) {
    if (fichero.empty()) throw;
    throw EncodingError("Fichero \"" + std::string(fichero) + "\": " + e.Message(), e.Position());
  }
  // Empty text gives false; "a\nb" gives true.
  if (sinFinal != nullptr)
    *sinFinal = !texto.empty() && texto.back() != '\n' && texto.back() != '\r';
  return SplitLines(texto);
}

// Every line, the last included, gets the terminator: {"a","b"} with "\r\n" gives "a\r\nb\r\n". An
// empty vector gives an empty string.
std::string FicheroDeLineas(const std::vector<std::string>& lineas, std::string_view finDeLinea) {
  std::string out;
  for (const std::string& linea : lineas) {
    out += linea;
    out += finDeLinea;
  }
  return out;
}

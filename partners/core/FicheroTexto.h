#pragma once
#include <string>
#include <string_view>
#include <vector>

// A partner's text file as lines of UTF-8 text, and back.
//
// Partner files are Windows-1252 bytes. Where a partner reads a byte-order mark
// (`conBom`), the file is decoded as DecodeTextFile does: a UTF-8 mark means
// the rest is UTF-8 and a UTF-16 mark (either byte order) the rest is UTF-16.
// Without a mark, or when the partner reads none, the bytes are Windows-1252 (a
// mark then is just odd characters, as the partner's own program would see
// them). Lines end in CR LF, LF or CR; a final line end adds no empty line.
//
// A byte Windows-1252 does not define (UTF-8 sent under that name: "Á" is C3
// 81) raises EncodingError before any line is given: the file is refused
// whole, its records never listed, so no import counts it as read. Given
// `fichero`, the error begins with it ("Fichero \"…\": "), as the XML
// reader names its files. `sinFinal`, when given, tells whether the last line
// has no line end (a file still being written ends so).
std::vector<std::string> LineasDeFichero(std::string_view bytes, bool conBom,
                                         std::string_view fichero = {}, bool* sinFinal = nullptr);

// Joins lines already in the file's bytes with the line end the partner expects,
// after every line ("\r\n" for most partners).
std::string FicheroDeLineas(const std::vector<std::string>& lineas, std::string_view finDeLinea);

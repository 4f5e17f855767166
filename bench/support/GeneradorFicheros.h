#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "partners/core/FormatoFijo.h"
#include "partners/core/FormatoSeparado.h"

// Large partner-like files for the benchmarks of the partner lists and
// imports: customer records as the partners send them (codes, tax numbers,
// names with accents, addresses, a date, amounts), in Windows-1252 with CR LF,
// and a few bad lines among them (a short line, a number with letters, a
// date that does not exist), so a benchmark also walks the error rows.
// The same record count gives the same bytes on every run.
//
//   const TFicheroGenerado fichero = GeneraFijo(100000);
//   const TLectura lectura = FormatoFijoGenerado().Lee(fichero.bytes);
namespace generador_ficheros {

struct TFicheroGenerado {
  std::string bytes;
  size_t lineas = 0;
  std::vector<int> lineasMalas;  // from 1, in order
};

// The layouts the files are written in, for the benchmark to read them back.
const TFormatoFijo& FormatoFijoGenerado();
// ";" between fields, texts in double quotes, amounts with ".".
const TFormatoSeparado& FormatoSeparadoGenerado();

// `malas` lines spread over the file are spoiled, in turn short, with a bad
// number and with a bad date.
TFicheroGenerado GeneraFijo(size_t registros, size_t malas = 5);
TFicheroGenerado GeneraSeparado(size_t registros, size_t malas = 5);

// A file in a partner's own fixed-width layout (its first design), each
// record's values given by `valores` from the record's index, CR LF after
// every record; a value the layout refuses raises std::logic_error.
TFicheroGenerado GeneraFijo(const TFormatoFijo& formato, size_t registros,
                            const std::function<std::vector<TValor>(size_t)>& valores);

// Writes the bytes to a file; raises std::runtime_error when it cannot.
void Guarda(const std::string& ruta, std::string_view bytes);

}  // namespace generador_ficheros

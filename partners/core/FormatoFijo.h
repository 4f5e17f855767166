#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "partners/core/CampoRegistro.h"

// A fixed-width file: each record's fields at their positions, counted in
// characters (one byte each in Windows-1252), the layout chosen by the
// record type found at `tipoInicio`/`tipoAncho` when the file has several.
//
//   const TFormatoFijo kClientes{.disenos = {{.campos = {
//       {.nombre = "CODIGO", .inicio = 1, .ancho = 6},
//       {.nombre = "IMPORTE", .inicio = 7, .ancho = 9, .tipo = TTipoCampo::Numero,
//        .alineacion = TAlineacion::Derecha, .relleno = '0', .implicitos = 2}}}}};
struct TFormatoFijo {
  int tipoInicio = 0;  // first position of the record type, from 1
  int tipoAncho = 0;   // 0: one layout, no type
  std::vector<TDiseno> disenos{};
  bool conBom = false;  // the partner reads a byte-order mark

  // Every line of the file's bytes.
  TLectura Lee(std::string_view bytes) const;
  // One line of UTF-8 text; false (problems added) when it gave problems.
  // A line of an unknown type leaves `registro` without a layout.
  bool LeeLinea(std::string_view linea, int numero, TRegistro& registro,
                std::vector<TProblema>& problemas) const;
  // One record in Windows-1252 bytes, without line end; the fields start as
  // blanks. Problems name the field (numero 0); the field stays blank.
  std::string Escribe(const TDiseno& diseno, const std::vector<TValor>& valores,
                      std::vector<TProblema>& problemas) const;
};

// The partner record layouts over any bytes: a fixed-width file with two
// record types and a "|#|"-separated file with quotes, each read with and
// without a byte-order mark; each record read is written back, which must
// not fault whatever the fields held.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "partners/core/FicheroTexto.h"
#include "partners/core/FormatoFijo.h"
#include "partners/core/FormatoSeparado.h"
#include "platform/core/Exception.h"

namespace {

std::vector<TCampo> Campos(bool fijo) {
  return {
      {.nombre = "TIPO", .inicio = 1, .ancho = 1},
      {.nombre = "CODIGO",
       .inicio = 2,
       .ancho = 6,
       .alineacion = TAlineacion::Derecha,
       .relleno = '0'},
      {.nombre = "NOMBRE", .inicio = 8, .ancho = 20},
      {.nombre = "IMPORTE",
       .inicio = 28,
       .ancho = 9,
       .tipo = TTipoCampo::Numero,
       .alineacion = TAlineacion::Derecha,
       .relleno = '0',
       .implicitos = fijo ? 2 : 0},
      {.nombre = "PRECIO",
       .inicio = 37,
       .ancho = 10,
       .tipo = TTipoCampo::Numero,
       .forma = TFormaNumero::Espanola},
      {.nombre = "FECHA",
       .inicio = 47,
       .ancho = 10,
       .tipo = TTipoCampo::Fecha,
       .formatoFecha = "dd/mm/yyyy"},
  };
}

template <class Formato>
void LeeYEscribe(const Formato& formato, std::string_view bytes) {
  const TLectura lectura = formato.Lee(bytes);
  for (const TRegistro& registro : lectura.registros) {
    for (const TDiseno& diseno : formato.disenos) {
      if (diseno.tipo != registro.tipo || registro.valores.size() != diseno.campos.size()) continue;
      std::vector<TProblema> problemas;
      formato.Escribe(diseno, registro.valores, problemas);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static const TFormatoFijo fijo{
      .tipoInicio = 1,
      .tipoAncho = 1,
      .disenos = {{.tipo = "C", .campos = Campos(true)},
                  {.tipo = "L", .campos = Campos(true), .cortaEsVacia = true}}};
  static const TFormatoSeparado separado{
      .separador = "|#|",
      .comillas = TComillas::Dobles,
      .campoTipo = 0,
      .disenos = {{.tipo = "C", .campos = Campos(false)},
                  {.tipo = "L", .campos = Campos(false), .cortaEsVacia = true}}};
  try {
    for (bool conBom : {false, true}) {
      LineasDeFichero(bytes, conBom);
      TFormatoFijo f = fijo;
      f.conBom = conBom;
      LeeYEscribe(f, bytes);
      TFormatoSeparado s = separado;
      s.conBom = conBom;
      LeeYEscribe(s, bytes);
    }
  } catch (const Exception&) {
    // Readers report problems; an exception here is a reported error too.
  }
  return 0;
}

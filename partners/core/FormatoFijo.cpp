/*
 * Reads and writes fixed-width partner records. Lee splits the file's bytes into UTF-8 lines
 * through LineasDeFichero and hands each non-blank line to LeeLinea. LeeLinea chooses a layout by
 * the record-type slice, or takes the first layout when there is no type, then cuts each field by
 * character position and parses it with campo_registro::Lee. Escribe goes the other way:
 * campo_registro::Texto makes each value's text, Encaja pads or cuts it, and the result is
 * converted to Windows-1252 and laid over a line of spaces. Problems are collected in the caller's
 * list, never thrown.
 */
#include "partners/core/FormatoFijo.h"

#include <algorithm>

#include "partners/core/FicheroTexto.h"
#include "platform/core/Encoding.h"
#include "platform/core/TextUtils.h"

namespace {

const char* const kCampoTipo = "tipo de registro";

// The slot's text made `ancho` characters long: padded by the field's rule,
// a text cut where the field says so. False when it does not fit.
bool Encaja(const TCampo& campo, std::string& texto, std::string& problema) {
  // The width is counted in characters, not bytes, so "Ñ" counts as one position.
  const size_t ancho = static_cast<size_t>(campo.ancho);
  const size_t largo = Utf8Length(texto);
  if (largo > ancho) {
    if (campo.tipo == TTipoCampo::Texto && campo.cortar) {
      texto = Utf8Copy(texto, 0, ancho);
      return true;
    }
    problema = "no cabe en " + std::to_string(ancho) + " posiciones: " + texto;
    return false;
  }
  const std::string relleno(ancho - largo, campo.relleno);
  if (campo.alineacion == TAlineacion::Izquierda) {
    texto += relleno;
  } else if (campo.relleno == '0' && !texto.empty() && texto[0] == '-') {
    texto = "-" + relleno + texto.substr(1);  // zeros go after the sign
  } else {
    texto = relleno + texto;
  }
  return true;
}

}  // namespace

TLectura TFormatoFijo::Lee(std::string_view bytes) const {
  TLectura lectura;
  int numero = 0;
  // Blank lines are counted too, so a problem's number is the line's number in the file.
  for (const std::string& linea : LineasDeFichero(bytes, conBom)) {
    ++numero;
    if (linea.empty()) continue;  // a blank line between records holds none
    TRegistro registro;
    LeeLinea(linea, numero, registro, lectura.problemas);
    // A line of unknown type is left out of registros, but its problem is still reported.
    if (registro.campos != nullptr) lectura.registros.push_back(std::move(registro));
  }
  return lectura;
}

bool TFormatoFijo::LeeLinea(std::string_view linea, int numero, TRegistro& registro,
                            std::vector<TProblema>& problemas) const {
  registro = TRegistro{};
  registro.linea = numero;
  const TDiseno* diseno = nullptr;
  if (tipoAncho > 0) {
    registro.tipo = Trim(Utf8Copy(linea, static_cast<size_t>(std::max(tipoInicio - 1, 0)),
                                  static_cast<size_t>(tipoAncho)));
    // There is no break, so when two layouts share a type the last one wins.
    for (const TDiseno& d : disenos)
      if (d.tipo == registro.tipo) diseno = &d;
    if (diseno == nullptr) {
      problemas.push_back({numero, kCampoTipo, "tipo de registro desconocido: " + registro.tipo});
      registro.ok = false;
      return false;
    }
  } else if (!disenos.empty()) {
    diseno = &disenos.front();
  }
  if (diseno == nullptr) return false;

  registro.campos = &diseno->campos;
  const size_t largo = Utf8Length(linea);
  bool cortaAvisada = false;
  for (const TCampo& campo : diseno->campos) {
    const size_t desde = static_cast<size_t>(std::max(campo.inicio - 1, 0));
    const size_t ancho = static_cast<size_t>(std::max(campo.ancho, 0));
    // A line of 10 characters with a field from 8 of width 5 ends short of 12, which is one
    // problem. The fields are still read as far as the line goes.
    if (desde + ancho > largo && !diseno->cortaEsVacia && !cortaAvisada) {
      problemas.push_back({numero, campo.nombre,
                           "la línea acaba en la posición " + std::to_string(largo) +
                               " y el campo en la " + std::to_string(desde + ancho)});
      registro.ok = false;
      cortaAvisada = true;  // one problem per short line, at its first cut field
    }
    const std::string texto = desde < largo ? Utf8Copy(linea, desde, ancho) : std::string();
    TValor valor;
    std::string problema;
    if (!campo_registro::Lee(campo, texto, valor, problema)) {
      problemas.push_back({numero, campo.nombre, problema});
      registro.ok = false;
    }
    registro.valores.push_back(std::move(valor));
  }
  return registro.ok;
}

std::string TFormatoFijo::Escribe(const TDiseno& diseno, const std::vector<TValor>& valores,
                                  std::vector<TProblema>& problemas) const {
  size_t largo = 0;
  for (const TCampo& campo : diseno.campos)
    largo = std::max(largo, static_cast<size_t>(std::max(campo.inicio - 1, 0) + campo.ancho));
  // Example: a field at 7 of width 9 ends at 15, and a longer diseno.longitud widens the line
  // further.
  if (diseno.longitud > 0) largo = std::max(largo, static_cast<size_t>(diseno.longitud));
  std::string linea(largo, ' ');

  for (size_t i = 0; i < diseno.campos.size(); ++i) {
    const TCampo& campo = diseno.campos[i];
    const TValor valor = i < valores.size() ? valores[i] : TValor{};
    std::string texto, problema, bytes;
    if (!campo_registro::Texto(campo, valor, texto, problema) || !Encaja(campo, texto, problema)) {
      problemas.push_back({0, campo.nombre, problema});
      continue;
    }
    // Never a silent "?": a character the partner's code page lacks is the
    // field's problem.
    if (!TryUtf8ToWin1252(texto, bytes)) {
      problemas.push_back(
          {0, campo.nombre, "texto que Windows-1252 no puede representar: " + texto});
      continue;
    }
    // Encaja made the text ancho characters, which is ancho bytes in Windows-1252. The replace
    // therefore overwrites exactly the field's slot and keeps the line's length.
    linea.replace(static_cast<size_t>(std::max(campo.inicio - 1, 0)), bytes.size(), bytes);
  }
  // Any field reaching past diseno.longitud is cut back to that length here.
  if (diseno.longitud > 0) linea.resize(static_cast<size_t>(diseno.longitud));
  return linea;
}

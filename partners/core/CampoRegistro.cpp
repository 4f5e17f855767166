/*
 * Reads and writes the text of one field of a record as its TCampo describes. Lee trims the text
 * and, by the field's type, parses a number, either with implied decimals or in the dot or Spanish
 * form, or a date through LeeFecha's mask. Texto does the reverse, turning a number or date back
 * into text before it is padded. TRegistro finds a value by field name, and TProblema turns a
 * problem into a message.
 */
#include "partners/core/CampoRegistro.h"

#include <cctype>
#include <cmath>
#include <cstdint>

#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"

std::string TProblema::Descripcion() const {
  // A line of 0, which is used when writing, leaves out the "Línea" part.
  std::string texto_ = linea > 0 ? "Línea " + std::to_string(linea) + ", campo " : "Campo ";
  return texto_ + campo + ": " + texto;
}

const TValor& TRegistro::operator[](std::string_view nombre) const {
  // Searches the names in order and returns the first match. It stops at the shorter of the layout
  // and the values.
  if (campos != nullptr)
    for (size_t i = 0; i < campos->size() && i < valores.size(); ++i)
      if ((*campos)[i].nombre == nombre) return valores[i];
  throw Exception("El registro no tiene el campo " + std::string(nombre));
}

namespace campo_registro {

namespace {

// Also true for an empty text.
bool SoloCeros(std::string_view texto) {
  for (char c : texto)
    if (c != '0') return false;
  return true;
}

// Digits only, with an optional sign in front: the implied-decimals form.
bool LeeImplicitos(std::string_view texto, int implicitos, double& numero) {
  bool negativo = false;
  if (!texto.empty() && (texto[0] == '-' || texto[0] == '+')) {
    negativo = texto[0] == '-';
    texto.remove_prefix(1);
  }
  // At most 18 digits, so the int64_t cannot overflow. For example, "-001250" with 2 decimals
  // gives 1250, then 12.5, then -12.5.
  if (texto.empty() || texto.size() > 18) return false;
  int64_t entero = 0;
  for (char c : texto) {
    if (c < '0' || c > '9') return false;
    entero = entero * 10 + (c - '0');
  }
  numero = static_cast<double>(entero) / std::pow(10.0, implicitos);
  if (negativo) numero = -numero;
  return true;
}

// Two-digit years fall in the window the program's settings give.
int Anio(int dosCifras) {
  const int actual = DecodeDateTime(Now()).year;
  const int base = actual - FormatSettings().TwoDigitYearCenturyWindow;
  int anio = base / 100 * 100 + dosCifras;
  // With a base of 1950, "49" gives 1949, which is below the base, so it becomes 2049.
  if (anio < base) anio += 100;
  return anio;
}

}  // namespace

bool LeeFecha(std::string_view texto, std::string_view mascara, TDateTime& fecha) {
  // An empty or all-zero text is accepted as no date.
  if (texto.empty() || SoloCeros(texto)) {
    fecha = 0;
    return true;
  }
  int dia = 0, mes = 0, anio = 0;
  size_t t = 0, m = 0;
  auto digitos = [&](size_t minimo, size_t maximo, int& valor) {
    size_t n = 0;
    valor = 0;
    while (n < maximo && t < texto.size() && std::isdigit(static_cast<unsigned char>(texto[t]))) {
      valor = valor * 10 + (texto[t++] - '0');
      ++n;
    }
    return n >= minimo;
  };
  // Groups repeated mask letters, ignoring case: "yyyymmdd" is read as a year of 4, a month of 2
  // and a day of 2.
  while (m < mascara.size()) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(mascara[m])));
    size_t run = 1;
    while (m + run < mascara.size() &&
           std::tolower(static_cast<unsigned char>(mascara[m + run])) == c)
      ++run;
    if (c == 'd' || c == 'm') {
      // "dd" is exactly two digits (fixed-width dates run together); "d"
      // takes one or two.
      if (!digitos(run == 1 ? 1 : 2, 2, c == 'd' ? dia : mes)) return false;
    } else if (c == 'y') {
      if (run >= 4) {
        if (!digitos(4, 4, anio)) return false;
      } else {
        if (!digitos(2, 2, anio)) return false;
        anio = Anio(anio);
      }
    } else {
      // Any other mask character has to appear in the text exactly.
      for (size_t i = 0; i < run; ++i)
        if (t >= texto.size() || texto[t++] != mascara[m]) return false;
    }
    m += run;
  }
  // Text left over after the mask, or an impossible day such as 31 in a 30-day month, is refused.
  if (t != texto.size() || !IsValidDate(anio, mes, dia)) return false;
  fecha = EncodeDate(anio, mes, dia);
  return true;
}

bool Lee(const TCampo& campo, std::string_view texto, TValor& valor, std::string& problema) {
  std::string_view limpio = TrimView(texto);
  // The untrimmed text is kept only for text fields with recortar off.
  valor.texto = std::string(campo.recortar || campo.tipo != TTipoCampo::Texto ? limpio : texto);
  valor.numero = 0;
  valor.fecha = 0;
  switch (campo.tipo) {
    case TTipoCampo::Texto:
      return true;
    case TTipoCampo::Numero: {
      // An empty number is accepted and stays 0.
      if (limpio.empty()) return true;  // an empty amount is 0, as the partners mean it
      bool ok = campo.implicitos > 0 ? LeeImplicitos(limpio, campo.implicitos, valor.numero)
                : campo.forma == TFormaNumero::Punto ? TryStrToFloatPunto(limpio, valor.numero)
                                                     : TryStrToFloat(limpio, valor.numero);
      if (!ok) problema = "número no válido: " + std::string(limpio);
      return ok;
    }
    case TTipoCampo::Fecha:
      if (LeeFecha(limpio, campo.formatoFecha, valor.fecha)) return true;
      problema = "fecha no válida: " + std::string(limpio);
      return false;
  }
  return true;
}

bool Texto(const TCampo& campo, const TValor& valor, std::string& texto, std::string& problema) {
  switch (campo.tipo) {
    case TTipoCampo::Texto:
      texto = valor.texto;
      return true;
    case TTipoCampo::Fecha:
      texto = valor.fecha == 0 ? std::string() : FormatDateTime(campo.formatoFecha, valor.fecha);
      return true;
    case TTipoCampo::Numero:
      break;
  }
  // NaN and infinity are refused.
  if (!std::isfinite(valor.numero)) {
    problema = "número no válido";
    return false;
  }
  if (campo.implicitos > 0) {
    // Rounded half away from zero at the implied decimals, then the
    // separator dropped: 12.345 with 2 is "1235".
    std::string mascara = "0." + std::string(static_cast<size_t>(campo.implicitos), '0');
    texto = StringReplaceAll(FormatFloat(mascara, valor.numero), ",", "");
    return true;
  }
  if (campo.decimales >= 0) {
    std::string mascara = "0";
    if (campo.decimales > 0)
      mascara += "." + std::string(static_cast<size_t>(campo.decimales), '0');
    texto = FormatFloat(mascara, valor.numero);
  } else {
    texto = FloatToStr(valor.numero);
  }
  // Every comma in the formatted text becomes a dot.
  if (campo.forma == TFormaNumero::Punto) texto = StringReplaceAll(texto, ",", ".");
  return true;
}

}  // namespace campo_registro

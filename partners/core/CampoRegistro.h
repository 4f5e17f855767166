#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/DateTime.h"

// A field of a partner's record, as one row of the record's table. Each
// partner writes its field tables as arrays of these; the readers and
// writers of FormatoFijo.h and FormatoSeparado.h do the rest.

enum class TTipoCampo { Texto, Numero, Fecha };
enum class TAlineacion { Izquierda, Derecha };
// How a number is written in the file: the Spanish form ("1.234,5", the
// program's one reader) or the fixed-point form with "." that most partners
// write whatever their settings ("1234.5").
enum class TFormaNumero { Espanola, Punto };

struct TCampo {
  std::string nombre{};
  int inicio = 0;  // fixed width: first position, from 1
  int ancho = 0;   // fixed width: characters
  TTipoCampo tipo = TTipoCampo::Texto;
  TAlineacion alineacion = TAlineacion::Izquierda;
  char relleno = ' ';  // '0' with Derecha: a zero-padded number or code
  // Numbers with implied decimals are digits only ("001250" with 2 is 12,50).
  int implicitos = 0;
  // Written decimals after the separator; -1 writes as FloatToStr does.
  int decimales = -1;
  TFormaNumero forma = TFormaNumero::Punto;
  std::string formatoFecha = "yyyymmdd";  // d, dd, m, mm, yy, yyyy and literals
  // Writing a text longer than its slot: cut it to the slot (where the
  // partner's program does), or refuse it as a problem naming the field.
  bool cortar = true;
  // Reading a text: blanks around it are dropped.
  bool recortar = true;
};

// A field's value, read or to be written: the text always; the number or the
// date too when the field is one (0 for an empty number or date).
struct TValor {
  std::string texto{};
  double numero = 0;
  TDateTime fecha = 0;
};

// Something wrong with a line (reading) or a value (writing): the line, from
// 1 (0 when writing), the field's name and what is wrong. Readers never stop
// at one: a file gives every problem it has.
struct TProblema {
  int linea = 0;
  std::string campo{};
  std::string texto{};

  // "Línea 3, campo IMPORTE: número no válido: 12a"
  std::string Descripcion() const;
};

// One record read from a line.
struct TRegistro {
  int linea = 0;
  std::string tipo{};  // the record type that chose the layout ("" with one)
  const std::vector<TCampo>* campos = nullptr;  // the layout's; not owned
  std::vector<TValor> valores{};                // one per field, in order
  bool ok = true;                               // false when the line gave problems

  // The value of the field with that name; raises Exception for a name the
  // layout does not have (a mistake in the code, not in the file).
  const TValor& operator[](std::string_view nombre) const;
};

// A record's layout: its fields in order, and for files with several kinds
// of record the type that chooses it.
struct TDiseno {
  std::string tipo{};  // the record type's text; "" in a file of one layout
  std::vector<TCampo> campos{};
  // A line shorter than the layout (fixed width) or with fewer fields
  // (separated): empty trailing fields where the partner's program reads it so, a problem
  // otherwise.
  bool cortaEsVacia = false;
  // Fixed width, writing: the record's length (0: up to the last field's
  // end). A longer record is cut to it.
  int longitud = 0;
};

// What reading a whole file gives: the records of the lines (a line with
// problems is kept with ok false, so a list can show it as failed) and
// every problem found. A line of a type no layout reads gives no record.
struct TLectura {
  std::vector<TRegistro> registros{};
  std::vector<TProblema> problemas{};
};

// Reading and writing one field's text, shared by both kinds of layout.
namespace campo_registro {

// Turns the field's text into its value; false with `problema` set when the
// number or date does not parse.
bool Lee(const TCampo& campo, std::string_view texto, TValor& valor, std::string& problema);
// The field's text before padding and conversion (UTF-8); false with
// `problema` set when a number does not fit the field's form.
bool Texto(const TCampo& campo, const TValor& valor, std::string& texto, std::string& problema);
// A date from its text by the field's mask; an empty text or all zeros is
// no date (0).
bool LeeFecha(std::string_view texto, std::string_view mascara, TDateTime& fecha);

}  // namespace campo_registro

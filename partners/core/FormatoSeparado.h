#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "partners/core/CampoRegistro.h"

enum class TComillas {
  Ninguna,  // a field ends at the next separator, whatever it holds
  Dobles,   // a field may be in double quotes, a doubled quote inside is one
};

// A separated file: fields joined by a separator of one or more characters
// (",", "|", "|#|", ";", "\t"), with the partner's quoting, the layout
// chosen by the field at `campoTipo` when the file has several. The layout's
// fields are the line's fields in order (the type field among them); fields
// past the layout's last are ignored.
struct TFormatoSeparado {
  std::string separador = ",";
  TComillas comillas = TComillas::Ninguna;
  bool comillasSiempre = false;  // writing: every text field in quotes
  int campoTipo = -1;            // index of the type field; -1: one layout
  std::vector<TDiseno> disenos{};
  bool conBom = false;  // the partner reads a byte-order mark
  // Writing: the last field is followed by the separator too (Cacaolat's
  // "|#|" ends every field).
  bool separadorFinal = false;
  // The platform's comma-text rule, as UGESA's program reads its files:
  // blanks (characters 1 to 32) around a field are dropped, also before its
  // opening quote; a quote left open runs to the line's end; text right
  // after a closing quote starts the next field; a line of blanks has no
  // fields.
  bool recortaBlancos = false;

  TLectura Lee(std::string_view bytes) const;
  bool LeeLinea(std::string_view linea, int numero, TRegistro& registro,
                std::vector<TProblema>& problemas) const;
  // One record in Windows-1252 bytes, without line end. A problem names the
  // field; its slot stays empty. Unquoted, the written line is checked as
  // the partner splits it: a value may not hold the separator, nor make one
  // with the separator or the value beside it ("A|#" before "|#|" reads as
  // "A" and shifts every later field), and such a value is a problem too.
  std::string Escribe(const TDiseno& diseno, const std::vector<TValor>& valores,
                      std::vector<TProblema>& problemas) const;

  // The line's fields, quotes taken off; false when a quote is not closed
  // or a closing quote is not followed by the separator (the fields read so
  // far are given, the broken one last, as far as it could be read).
  bool Parte(std::string_view linea, std::vector<std::string>& campos) const;
  // The same as views into the line, or into `buffer` for a quoted field
  // with a doubled quote in it: a load of many lines splits each without a
  // string per field. The views hold until `buffer` or the line changes.
  bool Parte(std::string_view linea, std::vector<std::string_view>& campos,
             std::string& buffer) const;

private:
  // The first value that makes the separator with its neighbours in the
  // written line, as a problem naming its field.
  void SeparadoresFalsos(const TDiseno& diseno, std::string_view linea,
                         const std::vector<size_t>& inicios, const std::vector<size_t>& fines,
                         std::vector<TProblema>& problemas) const;
};

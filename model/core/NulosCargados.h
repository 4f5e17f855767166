#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Variant.h"

// The columns an object's last load found NULL, each with the value that
// load gave the object for it (the empty text, 0, the zero date, or a rule's
// own value). A save writes such a column NULL again while the object still
// holds that value: the ERP's other programs tell an empty date or text from
// one never entered, and a load followed by a save must not turn what they
// left NULL into '' or 30/12/1899. A value the object changed is written as
// it is.
//
// The column tables of model/core/Columnas.h keep it up to date for every
// object that has one (every TObjetoGestion): each read of a column marks or
// unmarks it, Clear (Limpiar) forgets the table's columns and Assign
// (Copiar) takes the other object's marks with its values.
class TNulosCargados {
public:
  // The column was read NULL and the object given `valor` for it.
  void Marca(const char* columna, Variant valor);
  // The column was read with a value (or cleared): no mark.
  void Quita(const char* columna) {
    if (!marcas_.empty()) QuitaMarca(columna);
  }
  // The value the load gave for the column when it was read NULL; null when
  // it was not.
  const Variant* Valor(const char* columna) const {
    return marcas_.empty() ? nullptr : Busca(columna);
  }
  // The column's mark as the other object holds it.
  void CopiaDe(const TNulosCargados& otro, const char* columna);
  bool Vacio() const { return marcas_.empty(); }

private:
  // Column names are ASCII identifiers; tables name a column with the same
  // literal wherever they copy its entry, but a list of its own may spell it
  // otherwise, and it is the same column.
  struct SinMayusculas {
    using is_transparent = void;
    size_t operator()(std::string_view nombre) const;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  void QuitaMarca(const char* columna);
  const Variant* Busca(const char* columna) const;

  // By name: an object of a hundred columns copied from another (a
  // document line's article, on every line) looks each of them up.
  std::unordered_map<std::string, Variant, SinMayusculas, SinMayusculas> marcas_;
};

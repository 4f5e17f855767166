#include "model/core/NulosCargados.h"

namespace {

char Mayuscula(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Tables name a column with the same literal wherever they copy its entry;
// another spelling of the name (a list of its own) is the same column.
// Column names are ASCII identifiers.
bool MismaColumna(const char* a, const char* b) {
  if (a == b) return true;
  for (; *a && *b; ++a, ++b)
    if (Mayuscula(*a) != Mayuscula(*b)) return false;
  return *a == *b;
}

}  // namespace

void TNulosCargados::Marca(const char* columna, Variant valor) {
  for (TMarca& m : marcas_)
    if (MismaColumna(m.columna, columna)) {
      m.valor = std::move(valor);
      return;
    }
  marcas_.push_back({columna, std::move(valor)});
}

void TNulosCargados::QuitaMarca(const char* columna) {
  std::erase_if(marcas_, [columna](const TMarca& m) { return MismaColumna(m.columna, columna); });
}

const Variant* TNulosCargados::Busca(const char* columna) const {
  for (const TMarca& m : marcas_)
    if (MismaColumna(m.columna, columna)) return &m.valor;
  return nullptr;
}

void TNulosCargados::CopiaDe(const TNulosCargados& otro, const char* columna) {
  if (marcas_.empty() && otro.marcas_.empty()) return;
  if (const Variant* valor = otro.Valor(columna))
    Marca(columna, *valor);
  else
    Quita(columna);
}

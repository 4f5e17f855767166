/*
 * Keeps the NULL-read marks in a map whose hash and equality both fold ASCII letters to upper
 * case, so every spelling of a column reaches one entry. Marca overwrites or adds, Quita erases,
 * and CopiaDe makes this object's mark match the other's.
 */
#include "model/core/NulosCargados.h"

namespace {

char Mayuscula(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

size_t TNulosCargados::SinMayusculas::operator()(std::string_view nombre) const {
  size_t h = 14695981039346656037ull;
  // 64-bit FNV-1a over the upper-cased bytes, so names that differ only in case hash alike, as the
  // equality below requires.
  for (const char c : nombre) h = (h ^ static_cast<unsigned char>(Mayuscula(c))) * 1099511628211ull;
  return h;
}

bool TNulosCargados::SinMayusculas::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Mayuscula(a[i]) != Mayuscula(b[i])) return false;
  return true;
}

void TNulosCargados::Marca(const char* columna, Variant valor) {
  const auto it = marcas_.find(std::string_view(columna));
  if (it != marcas_.end())
    it->second = std::move(valor);
  else
    marcas_.emplace(columna, std::move(valor));
}

void TNulosCargados::QuitaMarca(const char* columna) {
  const auto it = marcas_.find(std::string_view(columna));
  if (it != marcas_.end()) marcas_.erase(it);
}

const Variant* TNulosCargados::Busca(const char* columna) const {
  const auto it = marcas_.find(std::string_view(columna));
  return it == marcas_.end() ? nullptr : &it->second;
}

void TNulosCargados::CopiaDe(const TNulosCargados& otro, const char* columna) {
  // When both are empty there is no mark to copy and none to remove.
  if (marcas_.empty() && otro.marcas_.empty()) return;
  if (const Variant* valor = otro.Valor(columna))
    Marca(columna, *valor);
  else
    Quita(columna);
}

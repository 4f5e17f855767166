/*
 * Turns a business object's column table into name lookups, parameter values and statement texts.
 * Posicion, Posiciones and PosicionesParametros map names to table positions through thread_local
 * caches keyed by the address of the table or list. They also compare cached name pointers, so
 * that a different array later placed at that address is rebuilt rather than reused. AParametro
 * and LeerCampo apply a column's Regla and Tipo in each direction, and AsignarValores and
 * AsignarPorPosicion bind the results by parameter name or by index. Registro appends each list or
 * fixed text to one process-wide vector that Registradas returns.
 */
#include "model/core/Columnas.h"

#include <unordered_map>

#include "model/core/ColumnWidth.h"
#include "model/core/RowFields.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Command.h"
#include "platform/db/Field.h"
#include "platform/db/Param.h"
#include "platform/db/Statement.h"

namespace columnas {
namespace detail {

// SameText behind a plain signature for the header's templates: it is Buscar's fallback scan and
// the way AsignarParametros matches values given apart.
bool MismoNombre(std::string_view a, std::string_view b) { return SameText(a, b); }

namespace {

// Column names are ASCII identifiers: folding ASCII alone keeps a look-up
// free of allocations, and anything else falls back to SameText.
char Mayuscula(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// FNV-1a over the ASCII-upper-cased bytes, so "Marca" and "MARCA" hash alike, as IgualSinCaso
// requires of equal keys; is_transparent lets find take a string_view without building a
// std::string.
struct HashSinCaso {
  using is_transparent = void;
  size_t operator()(std::string_view texto) const {
    size_t h = 1469598103934665603ull;
    for (char c : texto) h = (h ^ static_cast<unsigned char>(Mayuscula(c))) * 1099511628211ull;
    return h;
  }
};

// Keys are equal only at equal length, with each byte equal after ASCII folding; bytes outside
// ASCII must match exactly, which is why Buscar falls back to SameText.
struct IgualSinCaso {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (Mayuscula(a[i]) != Mayuscula(b[i])) return false;
    return true;
  }
};

struct Indice {
  size_t cuantas = 0;
  std::unordered_map<std::string, size_t, HashSinCaso, IgualSinCaso> porNombre;
  std::vector<const char*> nombres;  // the table's own, to tell it from another at its address
};

Indice Construye(const void* tabla, size_t cuantas, const char* (*nombreDe)(const void*, size_t)) {
  Indice indice;
  indice.cuantas = cuantas;
  indice.nombres.reserve(cuantas);
  indice.porNombre.reserve(cuantas);
  for (size_t i = 0; i < cuantas; ++i) {
    const char* nombre = nombreDe(tabla, i);
    indice.nombres.push_back(nombre);
    indice.porNombre.emplace(nombre, i);  // the first of a repeated name, as the scan finds it
  }
  return indice;
}

}  // namespace

size_t Posicion(const void* tabla, size_t cuantas, const char* (*nombreDe)(const void*, size_t),
                std::string_view nombre) {
  // The tables are static arrays; per thread, so that no lock is needed.
  thread_local std::unordered_map<const void*, Indice> indices;
  // operator[] inserts an empty Indice for an address seen for the first time; its empty nombres
  // forces the build below.
  Indice* indice = &indices[tabla];
  if (indice->cuantas != cuantas || indice->nombres.empty()) {
    *indice = Construye(tabla, cuantas, nombreDe);
  }
  // Only the found entry's name pointer is checked against the index, which is one comparison per
  // lookup instead of a rescan of the table.
  auto it = indice->porNombre.find(nombre);
  if (it == indice->porNombre.end()) return cuantas;
  // Another table at the same address (one of a caller's own, gone since)
  // names its columns elsewhere: build again for it.
  if (nombreDe(tabla, it->second) != indice->nombres[it->second]) {
    *indice = Construye(tabla, cuantas, nombreDe);
    it = indice->porNombre.find(nombre);
    if (it == indice->porNombre.end()) return cuantas;
  }
  return it->second;
}

// Keyed by the address of the caller's name array, so a static list is resolved once, while a list
// built afresh on each call gets a new entry each time.
std::vector<size_t> Posiciones(const void* tabla, size_t cuantas,
                               const char* (*nombreDe)(const void*, size_t),
                               std::span<const char* const> nombres) {
  struct Lista {
    const void* tabla = nullptr;
    size_t cuantas = 0;
    std::vector<std::string> nombres;   // the list's, to tell it from another at its address
    std::vector<const char*> columnas;  // the table's name found for each, likewise
    std::vector<size_t> posiciones;
  };
  // A list built on every call lands at ever new addresses: a cache that
  // overflows simply starts again.
  constexpr size_t kLimite = 256;
  thread_local std::unordered_map<const void*, Lista> listas;
  // Everything is cleared only when the cache is full and this list is not already in it, so a
  // cache hit never loses its own entry.
  if (listas.size() >= kLimite && listas.find(nombres.data()) == listas.end()) listas.clear();
  Lista& lista = listas[nombres.data()];
  // The cached positions stand while the table, the count and every name's text match, and each
  // found position still holds the same name pointer. A name the table lacked (position >=
  // cuantas) is accepted without a pointer check.
  bool igual =
      lista.tabla == tabla && lista.cuantas == cuantas && lista.nombres.size() == nombres.size();
  for (size_t i = 0; igual && i < nombres.size(); ++i)
    igual = lista.nombres[i] == nombres[i] &&
            (lista.posiciones[i] >= cuantas ||
             nombreDe(tabla, lista.posiciones[i]) == lista.columnas[i]);
  if (!igual) {
    // A rebuild resolves each name through Posicion and keeps a copy of its text and the table's
    // name pointer for the next call's check.
    lista = Lista{tabla, cuantas, {}, {}, {}};
    for (const char* nombre : nombres) {
      const size_t i = Posicion(tabla, cuantas, nombreDe, nombre);
      lista.nombres.emplace_back(nombre);
      lista.columnas.push_back(i < cuantas ? nombreDe(tabla, i) : nullptr);
      lista.posiciones.push_back(i);
    }
  }
  // The positions are returned by copy, so a later call that rebuilds this entry cannot change
  // what the caller holds.
  return lista.posiciones;
}

std::vector<std::string> ParametrosDe(const std::string& texto) {
  // Parsing needs no connection: a command that never runs reads the names.
  db::Statement lector;
  lector.SetSQL(texto);
  std::vector<std::string> nombres;
  nombres.reserve(static_cast<size_t>(lector.ParamCount()));
  for (int i = 0; i < lector.ParamCount(); ++i) nombres.push_back(lector.Params(i).Name());
  return nombres;
}

const std::string& TextoDe(const db::Command& sql) { return sql.SQL(); }

std::vector<size_t> PosicionesParametros(const void* tabla, size_t cuantas,
                                         const char* (*parametroDe)(const void*, size_t),
                                         const char* (*aliasDe)(const void*, size_t),
                                         const std::string& texto) {
  struct Texto {
    size_t cuantas = 0;
    std::vector<size_t> posiciones;
    // The table's name (or alias) each was found by, to tell another table
    // at the same address.
    std::vector<const char*> nombres;
  };
  // A save binds the same hundred parameters on every call: the search runs
  // once per table, text and thread. The texts a program binds this way are
  // a few hundred at most, and a cache that overflows simply starts again.
  constexpr size_t kLimite = 512;
  thread_local std::unordered_map<const void*, std::unordered_map<std::string, Texto>> tablas;
  auto& textos = tablas[tabla];
  // A cached text stands while the count matches and each resolved position still yields the same
  // alias or name pointer it was found by; a parameter that resolved to nothing is accepted as it
  // is.
  if (auto it = textos.find(texto); it != textos.end()) {
    const Texto& t = it->second;
    bool igual = t.cuantas == cuantas;
    for (size_t i = 0; igual && i < t.posiciones.size(); ++i)
      igual = t.posiciones[i] >= cuantas || aliasDe(tabla, t.posiciones[i]) == t.nombres[i] ||
              parametroDe(tabla, t.posiciones[i]) == t.nombres[i];
    if (igual) return t.posiciones;
  }
  Texto t;
  t.cuantas = cuantas;
  for (const std::string& parametro : ParametrosDe(texto)) {
    // The column it is the alias of, else the column of its name.
    size_t posicion = cuantas;
    const char* por = nullptr;
    // Aliases are searched across the whole table before any name is. So, with DESCRIPCIONCONCEPTO
    // aliased DESCRIPCION, :DESCRIPCION binds DESCRIPCIONCONCEPTO even if a column named
    // DESCRIPCION also exists.
    for (size_t i = 0; i < cuantas && !por; ++i)
      if (const char* alias = aliasDe(tabla, i); alias && SameText(alias, parametro))
        posicion = i, por = alias;
    // ParametroDe gives null for a SinParametro column, so such a column is never found by its
    // name; its parameter stays at cuantas unless an alias names it.
    for (size_t i = 0; i < cuantas && !por; ++i)
      if (const char* nombre = parametroDe(tabla, i); nombre && SameText(nombre, parametro))
        posicion = i, por = nombre;
    t.posiciones.push_back(posicion);
    t.nombres.push_back(por);
  }
  if (textos.size() >= kLimite) textos.clear();
  // insert_or_assign replaces a stale entry for the same text, and the positions are returned by
  // copy.
  return textos.insert_or_assign(texto, std::move(t)).first->second.posiciones;
}

// The pointer rowfields::Find returns converts to bool: true when the row has a field of that
// name.
bool TieneCampo(db::Command& row, const char* nombre) { return rowfields::Find(row, nombre); }

// Buscar passes an empty table name, so its message names only the column.
[[noreturn]] void ErrorColumnaDesconocida(std::string_view tabla, std::string_view columna) {
  std::string texto = "Error de programación: columna desconocida " + std::string(columna);
  if (!tabla.empty()) texto += " en " + std::string(tabla);
  throw Exception(texto + ".");
}

// The Regla is applied first and may settle the value on its own; otherwise the Tipo shapes it.
// With NuloSiCentinela and a centinela of -1, a value of -1 binds NULL, while 5 falls through to
// the type switch.
Variant AParametro(Tipo tipo, Regla regla, size_t ancho, double centinela, const char* nombre,
                   const Variant& valor) {
  switch (regla) {
    case Regla::SiempreNulo:
      return Variant();
    case Regla::NuloSiVacio:
      if (valor.IsNull() || valor.AsString().empty()) return Variant();
      break;
    case Regla::NuloSiCero:
      if (valor.IsNull() || valor.AsDouble() == 0) return Variant();
      break;
    case Regla::NuloSiCentinela:
      if (valor.IsNull() || valor.AsDouble() == centinela) return Variant();
      break;
    case Regla::NuloSinDia:
      if (valor.IsNull() || DateOf(valor.AsDouble()) == 0) return Variant();
      break;
    case Regla::SiNo:
      return Variant(valor.AsInt64() != 0 ? "S" : "N");
    case Regla::UnoCero:
    case Regla::SoloUno:
      // UnoCero and SoloUno write alike; they differ only in how LeerCampo reads the field back.
      return Variant(valor.AsInt64() != 0 ? 1 : 0);
    case Regla::Normal:
      break;
  }
  switch (tipo) {
    case Tipo::Texto: {
      std::string texto = valor.IsNull() ? std::string() : valor.AsString();
      // An ancho of 0 marks a blob, which is never width-checked. Under a rule that falls through,
      // a NULL text is checked and bound as an empty string.
      if (ancho > 0) columnwidth::Check(texto, ancho, nombre);
      return Variant(std::move(texto));
    }
    case Tipo::Fecha:
      return Variant::FromDateTime(valor.AsDouble());
    default:
      return valor;
  }
}

// Returns false only when an optional column is absent, leaving valor and nulo untouched; a
// required column is taken through FieldByName.
bool LeerCampo(db::Command& row, Tipo tipo, Regla regla, double centinela, const char* nombre,
               const char* nombreCarga, bool opcional, Variant& valor, bool& nulo) {
  // The load alias, when there is one, replaces the name entirely; Cargar has already dropped it
  // for a CargaComoOPropio row that lacks it.
  const char* columna = nombreCarga ? nombreCarga : nombre;
  db::Field* field = opcional ? rowfields::Find(row, columna) : &row.FieldByName(columna);
  if (!field) return false;
  nulo = field->IsNull();
  // The yes/no rules return before the type switch, so their Tipo is never consulted; under
  // UnoCero a NULL field reads as 0.
  switch (regla) {
    case Regla::SiNo:
      valor = Variant(rowfields::IsFlagS(*field) ? 1 : 0);
      return true;
    case Regla::UnoCero:
      valor = Variant(!field->IsNull() && field->AsInteger() != 0 ? 1 : 0);
      return true;
    case Regla::SoloUno:
      valor = Variant(rowfields::IsFlag1(*field) ? 1 : 0);
      return true;
    case Regla::NuloSiCentinela:
      // NULL becomes the sentinel, which AParametro turns back into NULL on the next bind, so a
      // load followed by a save keeps the NULL.
      if (field->IsNull()) {
        valor = Variant(centinela);
        return true;
      }
      break;
    default:
      break;
  }
  switch (tipo) {
    case Tipo::Texto:
      valor = Variant(field->AsString());
      break;
    case Tipo::Entero:
      valor = Variant(field->AsInt64());
      break;
    case Tipo::Doble:
      valor = Variant(field->AsDouble());
      break;
    case Tipo::Fecha:
      valor = Variant(field->AsDateTime());
      break;
    case Tipo::Logico:
      valor = Variant(field->AsInteger() != 0 ? 1 : 0);
      break;
  }
  return true;
}

// inicialAhora wins over the type. Texts ignore inicial, integers and yes/no values truncate it
// (1.0 gives 1), and doubles and dates take it as it is.
Variant Inicial(Tipo tipo, double inicial, bool ahora) {
  if (ahora) return Variant(Now());
  switch (tipo) {
    case Tipo::Texto:
      return Variant(std::string());
    case Tipo::Entero:
    case Tipo::Logico:
      return Variant(static_cast<int64_t>(inicial));
    default:
      return Variant(inicial);
  }
}

void AsignarParametro(db::Param& param, const Variant& valor) {
  if (valor.IsNull())
    param.SetNull();
  else
    param.SetVariant(valor);
}

void AsignarParametro(db::Command& sql, const char* nombre, const Variant& valor) {
  AsignarParametro(sql.ParamByName(nombre), valor);
}

}  // namespace detail

void AsignarValores(db::Command& sql, std::span<const char* const> nombres,
                    const std::vector<Variant>& valores) {
  // A negative index sends that name through ParamByName instead. Names and values are paired up
  // to the shorter of the two lists.
  const std::vector<int> indices = sql.ParamIndices(nombres);
  for (size_t i = 0; i < nombres.size() && i < valores.size(); ++i) {
    if (indices[i] < 0)
      detail::AsignarParametro(sql, nombres[i], valores[i]);  // raises naming it
    else
      detail::AsignarParametro(sql.Params(indices[i]), valores[i]);
  }
}

void AsignarPorPosicion(db::Command& sql, const std::vector<size_t>& posiciones, size_t cuantas,
                        const std::vector<Variant>& valores) {
  // The i-th parameter of the text takes valores[i]; a parameter whose position is cuantas or more
  // is left unbound for the caller.
  for (size_t i = 0; i < posiciones.size() && i < valores.size(); ++i)
    if (posiciones[i] < cuantas)
      detail::AsignarParametro(sql.Params(static_cast<int>(i)), valores[i]);
}

// An empty list gives "INSERT INTO T ()\nVALUES ()".
std::string TextoInsert(std::string_view tabla, std::span<const char* const> nombres) {
  std::string columnas;
  std::string valores;
  for (const char* nombre : nombres) {
    if (!columnas.empty()) {
      columnas += ", ";
      valores += ", ";
    }
    columnas += nombre;
    valores += std::string(":") + nombre;
  }
  return "INSERT INTO " + std::string(tabla) + " (" + columnas + ")\nVALUES (" + valores + ")";
}

std::string TextoUpdate(std::string_view tabla, std::span<const char* const> nombres,
                        std::initializer_list<const char*> claves) {
  // Keys match without regard to case: with the keys {ID} and the names {id, A}, id is left out of
  // SET and the WHERE clause reads ID = :ID.
  auto esClave = [&](std::string_view nombre) {
    for (const char* clave : claves)
      if (SameText(clave, nombre)) return true;
    return false;
  };
  std::string asignaciones;
  for (const char* nombre : nombres) {
    if (esClave(nombre)) continue;
    if (!asignaciones.empty()) asignaciones += ", ";
    asignaciones += std::string(nombre) + " = :" + nombre;
  }
  std::string donde;
  for (const char* clave : claves) {
    if (!donde.empty()) donde += " AND ";
    donde += std::string(clave) + " = :" + clave;
  }
  return "UPDATE " + std::string(tabla) + " SET " + asignaciones + "\nWHERE " + donde;
}

namespace {
// A function-local static, built on first use, so Registro objects constructed during static
// initialisation in any file find it ready whatever the order of initialisation.
std::vector<Sentencia>& Todas() {
  static std::vector<Sentencia> todas;
  return todas;
}
}  // namespace

const std::vector<Sentencia>& Registradas() { return Todas(); }

// Each constructor appends exactly one Sentencia; the span form copies the names into strings.
Registro::Registro(const char* tabla, const char* que, std::span<const char* const> columnas) {
  Todas().push_back(
      {tabla, que, std::vector<std::string>(columnas.begin(), columnas.end()), {}, {}, false});
}

Registro::Registro(const char* tabla, const char* que, const std::vector<std::string>& columnas) {
  Todas().push_back({tabla, que, columnas, {}, {}, false});
}

Registro::Registro(const char* tabla, const char* que, std::string texto) {
  Todas().push_back({tabla, que, {}, std::move(texto), {}, true});
}

Registro::Registro(const char* tabla, const char* que, std::string texto,
                   std::vector<std::string> parametros, std::initializer_list<const char*> aparte) {
  // The parameters this text may bind are the ones given, followed by the ones bound apart.
  parametros.insert(parametros.end(), aparte.begin(), aparte.end());
  RegistrarTexto(tabla, que, std::move(texto), std::move(parametros));
}

void Registro::RegistrarTexto(const char* tabla, const char* que, std::string texto,
                              std::vector<std::string> parametros) {
  Todas().push_back({tabla, que, {}, std::move(texto), std::move(parametros), false});
}

}  // namespace columnas

#pragma once
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "model/core/NulosCargados.h"
#include "platform/core/DateTime.h"
#include "platform/core/Variant.h"

namespace db {
class Command;
class Field;
class Param;
}  // namespace db

// A business object describes its row once, as a table of columns; its
// statements, its loading, its binding, the width check that names the field,
// Clear and Assign all follow from that table.
//
// Most columns are a member of the object's `Datos` struct. A few take their
// value from a companion (the unit's code in MAGNITUD_, the supplier's in
// ULTPROVEEDOR and PROVEEDOR_): those give a reader and a writer over the
// object instead.
//
// A statement whose text is fixed (the ERP's other programs read the same
// rows, and the texts have always been these) is its own list: every
// parameter it names is bound from the column of that name, or of that
// alias (AsignarParametros). A statement built from the table names its
// columns in a list of its own (one per statement and table layout), because
// the older table layouts rely on the orders they have always had. A test
// checks every registered text and list against the columns the table
// really has.
//
// Columns whose rule no entry expresses (the button font, which spreads over
// four columns; the levy, which binds five columns or none) stay by hand
// beside the table.
namespace columnas {

// What a value is, in the row and in the object.
enum class Tipo : uint8_t { Texto, Entero, Doble, Fecha, Logico };

// How a value becomes a parameter, and a field a value.
enum class Regla : uint8_t {
  Normal,           // as it is; NULL reads as "" or 0
  NuloSiVacio,      // an empty text is written as NULL
  NuloSiCero,       // a number 0 is written as NULL
  NuloSiCentinela,  // the sentinel is written as NULL, and NULL reads as the sentinel
  SiempreNulo,      // written as NULL and never read (columns the ERP has retired)
  NuloSinDia,       // a date without a day is written as NULL
  SiNo,             // a yes/no written "S"/"N"; only "S" reads as yes
  UnoCero,          // a yes/no written 1/0; anything but 0 reads as yes
  SoloUno,          // a yes/no written 1/0; only 1 reads as yes
};

// A column of the object O. Built with the factories of Tabla below.
template <class O>
struct Columna {
  const char* nombre = "";
  Tipo tipo = Tipo::Texto;
  Regla regla = Regla::Normal;
  size_t ancho = 0;  // texts: the column's width in characters; 0 for a blob
  Variant (*leer)(const O&) = nullptr;
  void (*escribir)(O&, const Variant&) = nullptr;
  // A member's straight copy from another object, where the column is one:
  // what escribir(leer(otro)) gives, without the trip through a Variant.
  void (*copiar)(O&, const O&) = nullptr;
  // What Clear gives, where it is not the type's zero (1 for a yes).
  double inicial = 0;
  bool inicialAhora = false;  // Clear gives the current date and time
  double centinela = 0;
  // The name the loading reads it under, where a select gives it an alias.
  const char* nombreCarga = nullptr;
  // Older tables lack it: it is read only when the row has it.
  bool opcional = false;
  // Loaded by the object itself (or not at all); Cargar passes it over.
  bool sinCarga = false;
  // Clear and Assign leave it to the object: a companion's key, which the
  // companion clears and copies itself, or a value the object keeps across
  // both. Limpiar and Copiar pass it over.
  bool aparte = false;
  // A row without the alias is read under the column's own name.
  bool cargaOPropio = false;
  // The parameter the fixed texts bind it under, where they name it apart
  // from the column (:DESCRIPCION for DESCRIPCIONCONCEPTO).
  const char* nombreParametro = nullptr;
  // Bound by the object itself (a value a statement computes apart):
  // AsignarParametros and CheckAnchos pass its parameter over.
  bool sinParametro = false;

  // Chainable tweaks for the table's entries.
  constexpr Columna Inicial(double valor) const {
    Columna c = *this;
    c.inicial = valor;
    return c;
  }
  constexpr Columna InicialAhora() const {
    Columna c = *this;
    c.inicialAhora = true;
    return c;
  }
  constexpr Columna Centinela(double valor) const {
    Columna c = *this;
    c.regla = Regla::NuloSiCentinela;
    c.centinela = valor;
    return c;
  }
  constexpr Columna CargaComo(const char* alias) const {
    Columna c = *this;
    c.nombreCarga = alias;
    return c;
  }
  // Rows that carry the object beside others alias its columns; its own
  // table's rows do not: the alias when the row has it, else the name.
  constexpr Columna CargaComoOPropio(const char* alias) const {
    Columna c = CargaComo(alias);
    c.cargaOPropio = true;
    return c;
  }
  constexpr Columna ParametroComo(const char* alias) const {
    Columna c = *this;
    c.nombreParametro = alias;
    return c;
  }
  constexpr Columna SinParametro() const {
    Columna c = *this;
    c.sinParametro = true;
    return c;
  }
  constexpr Columna Opcional() const {
    Columna c = *this;
    c.opcional = true;
    return c;
  }
  constexpr Columna SinCarga() const {
    Columna c = *this;
    c.sinCarga = true;
    return c;
  }
  constexpr Columna Aparte() const {
    Columna c = *this;
    c.aparte = true;
    return c;
  }
};

template <class O>
using Lista = std::span<const Columna<O>>;

// ---------------------------------------------------------------------------
// The value of a column, whatever its type, as the parameter it binds.

namespace detail {

// The parameter value of a column before NULL rules, and the field read back.
Variant AParametro(Tipo tipo, Regla regla, size_t ancho, double centinela, const char* nombre,
                   const Variant& valor);
// Reads the field into `valor`; false when an optional column is missing.
// `nulo` tells whether the row held NULL there.
bool LeerCampo(db::Command& row, Tipo tipo, Regla regla, double centinela, const char* nombre,
               const char* nombreCarga, bool opcional, Variant& valor, bool& nulo);
Variant Inicial(Tipo tipo, double inicial, bool ahora);
[[noreturn]] void ErrorColumnaDesconocida(std::string_view tabla, std::string_view columna);
void AsignarParametro(db::Command& sql, const char* nombre, const Variant& valor);
void AsignarParametro(db::Param& param, const Variant& valor);
bool TieneCampo(db::Command& row, const char* nombre);
bool MismoNombre(std::string_view a, std::string_view b);
// Where the table at `tabla` (of `cuantas` columns, the i-th named
// `nombreDe(tabla, i)`) has the column `nombre`, by an index built once per
// table and thread; `cuantas` when the index does not know it.
size_t Posicion(const void* tabla, size_t cuantas, const char* (*nombreDe)(const void*, size_t),
                std::string_view nombre);
// Posicion of each of the names, in their order: built once per table, list
// and thread, for the statements that bind the same list on every save.
std::vector<size_t> Posiciones(const void* tabla, size_t cuantas,
                               const char* (*nombreDe)(const void*, size_t),
                               std::span<const char* const> nombres);
// The position in the table of the column each parameter of the text binds,
// in the parameters' order: the column whose alias it is, else the column of
// its name (`parametroDe`: null for a column never bound by name); `cuantas`
// for a parameter that names neither. Built once per table, text and thread.
std::vector<size_t> PosicionesParametros(const void* tabla, size_t cuantas,
                                         const char* (*parametroDe)(const void*, size_t),
                                         const char* (*aliasDe)(const void*, size_t),
                                         const std::string& texto);
// The names of the text's parameters, in their order.
std::vector<std::string> ParametrosDe(const std::string& texto);
// The command's text: the templates here see the command only declared.
const std::string& TextoDe(const db::Command& sql);

template <class V>
constexpr Tipo TipoDe() {
  if constexpr (std::is_same_v<V, std::string>)
    return Tipo::Texto;
  else if constexpr (std::is_same_v<V, bool>)
    return Tipo::Logico;
  else if constexpr (std::is_floating_point_v<V>)
    return Tipo::Doble;  // TDateTime is a double: dates say so with Fecha
  else
    return Tipo::Entero;
}

template <class V>
Variant AVariant(const V& v) {
  if constexpr (std::is_same_v<V, std::string>)
    return Variant(v);
  else if constexpr (std::is_same_v<V, bool>)
    return Variant(v ? 1 : 0);
  else if constexpr (std::is_floating_point_v<V>)
    return Variant(static_cast<double>(v));
  else
    return Variant(static_cast<int64_t>(v));
}

template <class V>
V DeVariant(const Variant& v) {
  if constexpr (std::is_same_v<V, std::string>)
    return v.IsNull() ? std::string() : v.AsString();
  else if constexpr (std::is_same_v<V, bool>)
    return !v.IsNull() && v.AsInt64() != 0;
  else if constexpr (std::is_floating_point_v<V>)
    return v.IsNull() ? V(0) : static_cast<V>(v.AsDouble());
  else
    return v.IsNull() ? V(0) : static_cast<V>(v.AsInt64());
}

// Objects that keep the columns their load found NULL (every TObjetoGestion).
template <class O>
concept ConNulos = requires(O& o, const O& c) {
  { o.NulosCargados() } -> std::same_as<TNulosCargados&>;
  { c.NulosCargados() } -> std::same_as<const TNulosCargados&>;
};

// Marks the column as read NULL, with the value the object now holds for it,
// or takes its mark away.
template <class O>
void AnotaNulo(const Columna<O>& c, O& objeto, bool nulo) {
  if constexpr (ConNulos<O>) {
    if (nulo && c.leer)
      objeto.NulosCargados().Marca(c.nombre, c.leer(objeto));
    else
      objeto.NulosCargados().Quita(c.nombre);
  }
}

// Whether the column was read NULL and the object still holds what that
// read gave it.
template <class O>
bool SigueNuloColumna(const Columna<O>& c, const O& objeto) {
  if constexpr (ConNulos<O>) {
    const Variant* cargado = objeto.NulosCargados().Valor(c.nombre);
    return cargado && c.leer && c.leer(objeto) == *cargado;
  } else {
    return false;
  }
}

}  // namespace detail

// The factories of an object's table. O is the object, kDatos the member of O
// that holds its Datos struct:
//
//   using T = columnas::Tabla<TMarca, &TMarca::d_>;
//   static constexpr columnas::Columna<TMarca> kColumnas[] = {
//       T::De<&Datos::marca>("MARCA_", 8),
//       T::De<&Datos::descripcion>("DESCRIPCION", 100, Regla::NuloSiVacio),
//   };
namespace detail {

// Where a table's members live: in the object's Datos struct (Tabla), or in
// the object itself or a base struct it shares (Campos).
template <class O, auto kDatos>
struct EnDatos {
  using Base = std::remove_reference_t<decltype(std::declval<O&>().*kDatos)>;
  static Base& De(O& o) { return o.*kDatos; }
  static const Base& De(const O& o) { return o.*kDatos; }
};
template <class O>
struct EnObjeto {
  using Base = O;
  static O& De(O& o) { return o; }
  static const O& De(const O& o) { return o; }
};

}  // namespace detail

template <class O, class Ruta>
struct Fabrica {
  using Datos = typename Ruta::Base;

  // A member of Datos; its type says how it is read and bound.
  template <auto kMiembro>
  static constexpr Columna<O> De(const char* nombre, size_t ancho = 0,
                                 Regla regla = Regla::Normal) {
    using V = std::remove_cvref_t<decltype(Ruta::De(std::declval<const O&>()).*kMiembro)>;
    return Hacer<kMiembro, V>(nombre, detail::TipoDe<V>(), regla, ancho);
  }
  template <auto kMiembro>
  static constexpr Columna<O> De(const char* nombre, Regla regla) {
    return De<kMiembro>(nombre, 0, regla);
  }
  // A TDateTime member (a double to the compiler).
  template <auto kMiembro>
  static constexpr Columna<O> Fecha(const char* nombre, Regla regla = Regla::Normal) {
    return Hacer<kMiembro, TDateTime>(nombre, Tipo::Fecha, regla, 0);
  }
  // A value the object keeps elsewhere (a companion's key): its own reader
  // and writer, in the column's type.
  static constexpr Columna<O> Propia(const char* nombre, Tipo tipo, Variant (*leer)(const O&),
                                     void (*escribir)(O&, const Variant&),
                                     Regla regla = Regla::Normal, size_t ancho = 0) {
    Columna<O> c;
    c.nombre = nombre;
    c.tipo = tipo;
    c.regla = regla;
    c.ancho = ancho;
    c.leer = leer;
    c.escribir = escribir;
    return c;
  }

private:
  template <auto kMiembro, class V>
  static constexpr Columna<O> Hacer(const char* nombre, Tipo tipo, Regla regla, size_t ancho) {
    Columna<O> c;
    c.nombre = nombre;
    c.tipo = tipo;
    c.regla = regla;
    c.ancho = ancho;
    c.leer = [](const O& o) { return detail::AVariant<V>(Ruta::De(o).*kMiembro); };
    c.escribir = [](O& o, const Variant& v) { Ruta::De(o).*kMiembro = detail::DeVariant<V>(v); };
    c.copiar = [](O& o, const O& otro) { Ruta::De(o).*kMiembro = Ruta::De(otro).*kMiembro; };
    return c;
  }
};

template <class O, auto kDatos>
using Tabla = Fabrica<O, detail::EnDatos<O, kDatos>>;

// The factories of a table whose fields are public members of the object
// itself or of a base struct it shares with another object (the goods
// documents' header): De<&TCabeceraAlmacen::FECHA>("FECHA"). The rest is as
// in Tabla.
template <class O>
using Campos = Fabrica<O, detail::EnObjeto<O>>;

// One table out of several parts (the columns two objects share and each
// one's own), in the parts' order.
template <class O, size_t... N>
constexpr std::array<Columna<O>, (N + ...)> Juntar(const std::array<Columna<O>, N>&... partes) {
  std::array<Columna<O>, (N + ...)> todo{};
  size_t i = 0;
  (
      [&] {
        for (const Columna<O>& c : partes) todo[i++] = c;
      }(),
      ...);
  return todo;
}

// ---------------------------------------------------------------------------
// What follows from a table.

namespace detail {
template <class O>
const char* NombreDe(const void* tabla, size_t i) {
  return static_cast<const Columna<O>*>(tabla)[i].nombre;
}
template <class O>
const char* AliasDe(const void* tabla, size_t i) {
  return static_cast<const Columna<O>*>(tabla)[i].nombreParametro;
}
// The name a fixed text binds the column under by its own name; null for a
// column the object binds itself.
template <class O>
const char* ParametroDe(const void* tabla, size_t i) {
  const Columna<O>& c = static_cast<const Columna<O>*>(tabla)[i];
  return c.sinParametro ? nullptr : c.nombre;
}
}  // namespace detail

// The entry of a column, found without regard to case; a name the table
// lacks is a programming error.
template <class O>
const Columna<O>& Buscar(Lista<O> tabla, std::string_view nombre) {
  // A save binds a hundred columns by name: scanning the table for each one
  // cost more than the insert itself.
  const size_t i = detail::Posicion(tabla.data(), tabla.size(), &detail::NombreDe<O>, nombre);
  if (i < tabla.size()) return tabla[i];
  // Names the index folds differently (beyond ASCII) are found as always.
  for (const Columna<O>& c : tabla)
    if (detail::MismoNombre(c.nombre, nombre)) return c;
  detail::ErrorColumnaDesconocida("", nombre);
}

// Calls f with the entry of each named column, in the list's order; the
// list's positions in the table are found once per table and list.
template <class O, class F>
void ParaCada(Lista<O> tabla, std::span<const char* const> nombres, F&& f) {
  const std::vector<size_t> posiciones =
      detail::Posiciones(tabla.data(), tabla.size(), &detail::NombreDe<O>, nombres);
  for (size_t i = 0; i < nombres.size(); ++i)
    f(posiciones[i] < tabla.size() ? tabla[posiciones[i]] : Buscar(tabla, nombres[i]));
}

// Reads every column of the table from the row, but those the object loads
// itself and the ones never read. A required column the row lacks raises;
// an optional one keeps its value.
template <class O>
void Cargar(Lista<O> tabla, O& objeto, db::Command& row) {
  for (const Columna<O>& c : tabla) {
    if (c.sinCarga || c.regla == Regla::SiempreNulo) continue;
    const char* carga = c.nombreCarga;
    if (carga && c.cargaOPropio && !detail::TieneCampo(row, carga)) carga = nullptr;
    Variant valor;
    bool nulo = false;
    if (detail::LeerCampo(row, c.tipo, c.regla, c.centinela, c.nombre, carga, c.opcional, valor,
                          nulo)) {
      c.escribir(objeto, valor);
      detail::AnotaNulo(c, objeto, nulo);
    }
  }
}

// Reads the named columns from the row, in the list's order: a required
// column the row lacks raises (what was read before it stays), an optional
// one keeps its value. For objects that load their row in groups of their
// own, such as a series of an older table layout.
template <class O>
void CargarColumnas(Lista<O> tabla, O& objeto, db::Command& row,
                    std::span<const char* const> nombres) {
  ParaCada(tabla, nombres, [&](const Columna<O>& c) {
    if (c.regla == Regla::SiempreNulo) return;
    Variant valor;
    bool nulo = false;
    if (detail::LeerCampo(row, c.tipo, c.regla, c.centinela, c.nombre, c.nombreCarga, c.opcional,
                          valor, nulo)) {
      c.escribir(objeto, valor);
      detail::AnotaNulo(c, objeto, nulo);
    }
  });
}

// For a column an object reads by hand: marks it as read NULL with the value
// the object now holds for it, or takes the mark away.
template <class O>
void AnotaNulo(Lista<O> tabla, O& objeto, std::string_view nombre, bool nulo) {
  detail::AnotaNulo(Buscar(tabla, nombre), objeto, nulo);
}

// Whether the named column was read NULL and the object still holds what
// that read gave it: for the columns an object binds by hand, which then
// bind NULL as the table's own do.
template <class O>
bool SigueNulo(Lista<O> tabla, const O& objeto, std::string_view nombre) {
  return detail::SigueNuloColumna(Buscar(tabla, nombre), objeto);
}

// Every column back to what a new object holds.
template <class O>
void Limpiar(Lista<O> tabla, O& objeto) {
  for (const Columna<O>& c : tabla)
    if (c.escribir && !c.aparte) {
      c.escribir(objeto, detail::Inicial(c.tipo, c.inicial, c.inicialAhora));
      detail::AnotaNulo(c, objeto, false);
    }
}

namespace detail {
// One column's value from the other object: the member itself where the
// column is one, else through its reader and writer.
template <class O>
void CopiarColumna(const Columna<O>& c, O& objeto, const O& otro) {
  if (c.copiar)
    c.copiar(objeto, otro);
  else if (c.escribir && c.leer)
    c.escribir(objeto, c.leer(otro));
  else
    return;
  // A copy is what the other object holds, NULLs it kept included.
  if constexpr (ConNulos<O>) objeto.NulosCargados().CopiaDe(otro.NulosCargados(), c.nombre);
}
}  // namespace detail

// Copies every column's value from the other object.
template <class O>
void Copiar(Lista<O> tabla, O& objeto, const O& otro) {
  for (const Columna<O>& c : tabla)
    if (!c.aparte) detail::CopiarColumna(c, objeto, otro);
}

// Copies the named columns' values from the other object; the rest stay.
template <class O>
void Copiar(Lista<O> tabla, O& objeto, const O& otro, std::span<const char* const> nombres) {
  ParaCada(tabla, nombres, [&](const Columna<O>& c) { detail::CopiarColumna(c, objeto, otro); });
}

// The parameter the column binds, its rule applied; a text longer than the
// column raises naming it. A column the object's load found NULL and the
// object has left as that load gave it binds NULL again.
template <class O>
Variant ValorParametro(const Columna<O>& c, const O& objeto) {
  if (detail::SigueNuloColumna(c, objeto)) return Variant();
  return detail::AParametro(c.tipo, c.regla, c.ancho, c.centinela, c.nombre,
                            c.regla == Regla::SiempreNulo ? Variant() : c.leer(objeto));
}

// Raises naming the first text column of the list whose value is longer than
// the column holds; nothing is bound. Lets a save check every width before
// its first statement runs.
template <class O>
void CheckAnchos(Lista<O> tabla, const O& objeto, std::span<const char* const> nombres) {
  ParaCada(tabla, nombres, [&](const Columna<O>& c) { ValorParametro(c, objeto); });
}

// The parameters of the named columns, in the list's order, their widths
// checked as CheckAnchos checks them: a save that checks every width before
// its first statement runs binds these after it (AsignarValores) instead of
// reading every column twice.
template <class O>
std::vector<Variant> Valores(Lista<O> tabla, const O& objeto,
                             std::span<const char* const> nombres) {
  std::vector<Variant> valores;
  valores.reserve(nombres.size());
  ParaCada(tabla, nombres,
           [&](const Columna<O>& c) { valores.push_back(ValorParametro(c, objeto)); });
  return valores;
}

// Binds each named column to the parameter of the same name, from Valores.
void AsignarValores(db::Command& sql, std::span<const char* const> nombres,
                    const std::vector<Variant>& valores);
// Binds the i-th parameter of the text to valores[i], where posiciones[i]
// found it a column (is below `cuantas`).
void AsignarPorPosicion(db::Command& sql, const std::vector<size_t>& posiciones, size_t cuantas,
                        const std::vector<Variant>& valores);

// Binds each named column to the parameter of the same name.
template <class O>
void Asignar(Lista<O> tabla, const O& objeto, db::Command& sql,
             std::span<const char* const> nombres) {
  AsignarValores(sql, nombres, Valores(tabla, objeto, nombres));
}

// A value the caller computed apart for a column of the table (the name it
// looked up for a code, the number a row takes from its place in a list),
// bound in place of the object's own under the column's parameter, by the
// column's rule and width.
struct ValorAparte {
  const char* columna;
  Variant valor;
};

// Binds every parameter the statement's text names from the column of that
// name or alias, or from the value given apart for that column; a text
// longer than its column raises naming it, before anything is bound. A
// parameter that names no column is the caller's to bind (a statement run
// with one left unbound raises).
template <class O>
void AsignarParametros(Lista<O> tabla, const O& objeto, db::Command& sql,
                       std::initializer_list<ValorAparte> aparte = {}) {
  const std::vector<size_t> posiciones =
      detail::PosicionesParametros(tabla.data(), tabla.size(), &detail::ParametroDe<O>,
                                   &detail::AliasDe<O>, detail::TextoDe(sql));
  std::vector<Variant> valores(posiciones.size());
  for (size_t i = 0; i < posiciones.size(); ++i) {
    if (posiciones[i] >= tabla.size()) continue;
    const Columna<O>& c = tabla[posiciones[i]];
    const ValorAparte* dado = nullptr;
    for (const ValorAparte& a : aparte)
      if (detail::MismoNombre(a.columna, c.nombre)) dado = &a;
    valores[i] =
        dado ? detail::AParametro(c.tipo, c.regla, c.ancho, c.centinela, c.nombre, dado->valor)
             : ValorParametro(c, objeto);
  }
  AsignarPorPosicion(sql, posiciones, tabla.size(), valores);
}

// What AsignarParametros checks of the widths, for the text of a statement
// that runs after others: a save checks every width before its first
// statement runs.
template <class O>
void CheckAnchos(Lista<O> tabla, const O& objeto, const std::string& texto) {
  const std::vector<size_t> posiciones = detail::PosicionesParametros(
      tabla.data(), tabla.size(), &detail::ParametroDe<O>, &detail::AliasDe<O>, texto);
  for (size_t posicion : posiciones)
    if (posicion < tabla.size()) ValorParametro(tabla[posicion], objeto);
}

// The parameters a fixed text may bind from the table: every column's name
// and alias. What a registered text names beyond them, its caller binds.
template <class Columnas>
std::vector<std::string> Parametros(const Columnas& tabla) {
  std::vector<std::string> parametros;
  for (const auto& c : tabla) {
    parametros.emplace_back(c.nombre);
    if (c.nombreParametro) parametros.emplace_back(c.nombreParametro);
  }
  return parametros;
}

// The table's column names, in its order: registered as a list of their own
// where no statement names them all yet.
template <class O>
std::vector<std::string> Nombres(Lista<O> tabla) {
  std::vector<std::string> nombres;
  for (const Columna<O>& c : tabla) nombres.emplace_back(c.nombre);
  return nombres;
}

// "INSERT INTO T (A, B)\nVALUES (:A, :B)".
std::string TextoInsert(std::string_view tabla, std::span<const char* const> nombres);
// "UPDATE T SET A = :A, B = :B\nWHERE K = :K"; a key named in the list is
// not assigned. Several key columns are joined with AND.
std::string TextoUpdate(std::string_view tabla, std::span<const char* const> nombres,
                        std::initializer_list<const char*> claves);

// ---------------------------------------------------------------------------
// The statements' column lists and fixed texts, registered where they are
// defined so that one test can check them all against the tables of a real
// database.

struct Sentencia {
  const char* tabla;
  const char* que;  // "insert", "update", "insert (older layout)"…
  std::vector<std::string> columnas;
  // A fixed text, registered as it is: the columns it writes are checked
  // against the table, and the parameters it names against `parametros`
  // (the names and aliases of the columns it is bound from, and the
  // parameters its caller binds itself).
  std::string texto;
  std::vector<std::string> parametros;
  // A text its caller binds by hand, from no table: only the columns it
  // writes are checked.
  bool aMano = false;
};

// All the lists registered so far (by every object linked into the program).
const std::vector<Sentencia>& Registradas();

// Registers a list, or a text with the table that binds it, at static
// initialisation: a namespace-scope object beside what it names.
class Registro {
public:
  Registro(const char* tabla, const char* que, std::span<const char* const> columnas);
  Registro(const char* tabla, const char* que, const std::vector<std::string>& columnas);
  // `columnas`: the table the text is bound from (an array of Columna);
  // `aparte`: the parameters of the text that name no column, which the
  // caller binds itself (a key under another name).
  template <class Columnas>
  Registro(const char* tabla, const char* que, std::string texto, const Columnas& columnas,
           std::initializer_list<const char*> aparte = {}) {
    std::vector<std::string> parametros = Parametros(columnas);
    parametros.insert(parametros.begin(), aparte.begin(), aparte.end());
    RegistrarTexto(tabla, que, std::move(texto), std::move(parametros));
  }
  // A text its caller binds by hand (a row no table describes): the
  // columns it writes are checked, and its parameters are its own.
  Registro(const char* tabla, const char* que, std::string texto);
  // A text bound from a table its object keeps to itself, which gives the
  // parameters it may bind (Parametros) through an accessor of its own.
  Registro(const char* tabla, const char* que, std::string texto,
           std::vector<std::string> parametros, std::initializer_list<const char*> aparte = {});

private:
  static void RegistrarTexto(const char* tabla, const char* que, std::string texto,
                             std::vector<std::string> parametros);
};

}  // namespace columnas

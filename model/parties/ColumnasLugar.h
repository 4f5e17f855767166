#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "model/core/Columnas.h"
#include "model/parties/Pais.h"
#include "model/parties/Provincia.h"
#include "model/parties/Vendedor.h"

// The columns the customer, the supplier and their prospects read and write
// alike.
//
// The province, country and salesperson code columns of an owner that keeps
// them in companion objects (the customer, the supplier and their
// prospects), read and written one way for all of them: no code is NULL, a
// country is also its province's country, and a salesperson "0" is none, as
// an empty one. The owner hands in its companions as member pointers from
// its own column struct, which may name them.
namespace columnaslugar {

template <class O, TProvincia O::*kProvincia, TPais O::*kPais,
          std::unique_ptr<TVendedor> O::*kVendedor>
struct Lugar {
  static int32_t Entero(const Variant& v) { return v.IsNull() ? 0 : v.AsInteger(); }

  static Variant LeerProvincia(const O& o) { return Variant((o.*kProvincia).GetProvincia()); }
  static void EscribirProvincia(O& o, const Variant& v) { (o.*kProvincia).SetProvincia(Entero(v)); }
  static Variant LeerPais(const O& o) { return Variant((o.*kPais).GetPais()); }
  static void EscribirPais(O& o, const Variant& v) {
    const int32_t codigo = Entero(v);
    (o.*kProvincia).GetPais().SetPais(codigo);
    (o.*kPais).SetPais(codigo);
  }
  static Variant LeerVendedor(const O& o) {
    const std::string& codigo = (o.*kVendedor)->Vendedor;
    return Variant(codigo == "0" ? std::string() : codigo);
  }
  static void EscribirVendedor(O& o, const Variant& v) {
    (o.*kVendedor)->SetVendedor(v.IsNull() ? std::string() : v.AsString());
  }

  // PROVINCIA_ and PAIS_, bound by their own names.
  static constexpr columnas::Columna<O> Provincia() {
    return columnas::Campos<O>::Propia("PROVINCIA_", columnas::Tipo::Entero, LeerProvincia,
                                       EscribirProvincia, columnas::Regla::NuloSiCero)
        .Aparte();
  }
  static constexpr columnas::Columna<O> Pais() {
    return columnas::Campos<O>::Propia("PAIS_", columnas::Tipo::Entero, LeerPais, EscribirPais,
                                       columnas::Regla::NuloSiCero)
        .Aparte();
  }
  // The salesperson under the owner's column (VENDEDOR_CLI, VENDEDOR_PRO).
  static constexpr columnas::Columna<O> Vendedor(const char* nombre) {
    return columnas::Campos<O>::Propia(nombre, columnas::Tipo::Texto, LeerVendedor,
                                       EscribirVendedor, columnas::Regla::NuloSiVacio,
                                       TVendedor::kAnchoCodigo)
        .Aparte();
  }
};

// The one-letter columns of such an owner's row (ACTIVO, CEE, the risk
// control's): a char member of its Datos (kDatos, the owner's member that
// holds them), NUL stored as the empty text and a text read as its first
// letter.
template <class O, auto kDatos>
struct Letras {
  using Datos = std::remove_reference_t<decltype(std::declval<O&>().*kDatos)>;

  template <char Datos::*M>
  static Variant Leer(const O& o) {
    const char c = (o.*kDatos).*M;
    return Variant(c ? std::string(1, c) : std::string());
  }
  template <char Datos::*M>
  static void Escribir(O& o, const Variant& v) {
    const std::string texto = v.IsNull() ? std::string() : v.AsString();
    (o.*kDatos).*M = texto.empty() ? '\0' : texto[0];
  }
  template <char Datos::*M>
  static constexpr columnas::Columna<O> De(const char* nombre) {
    return columnas::Campos<O>::Propia(nombre, columnas::Tipo::Texto, Leer<M>, Escribir<M>,
                                       columnas::Regla::Normal, 1);
  }
};

}  // namespace columnaslugar

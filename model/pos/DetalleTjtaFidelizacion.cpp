/*
 * Maps one loyalty-card earning rule onto a FIDE_DETALLE_TIPO_TARJETA row. A single column table
 * serves both directions. On loading, SetDatos builds the optional article, subfamily and brand by
 * hand from their codes and names, then lets the table read the points, amount and dates. On
 * storing, Insert checks every code's width against the table, then binds all eight parameters
 * from it. The card type's code comes from Owner, so Insert needs one set. Assign deep-copies the
 * owned objects and the data block and leaves Owner as it is.
 */
#include "model/pos/DetalleTjtaFidelizacion.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "model/articles/Articulo.h"
#include "model/articles/Marca.h"
#include "model/articles/SubFamilia.h"
#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "platform/core/Exception.h"
#include "platform/db/Command.h"
#include "platform/db/Field.h"
#include "platform/db/Statement.h"

namespace {

// The one statement Insert runs; the same text is also handed to CheckAnchos.
constexpr const char* kTextoInsert =
    "INSERT INTO FIDE_DETALLE_TIPO_TARJETA (FIDE_TT_TIPO_, FIDE_TT_ARTICULO_, "
    "FIDE_TT_SUBFAMILIA_, FIDE_TT_MARCA_, FIDE_TT_INICIO, FIDE_TT_FIN, FIDE_TT_PTOS_ACUM, "
    "FIDE_TT_IMP_ACUM) \n"
    "VALUES (:FIDE_TT_TIPO_, :FIDE_TT_ARTICULO_, :FIDE_TT_SUBFAMILIA_, :FIDE_TT_MARCA_, "
    ":FIDE_TT_INICIO, :FIDE_TT_FIN, :FIDE_TT_PTOS_ACUM, :FIDE_TT_IMP_ACUM)";

// Widths of the three code columns, set on their table entries; for example, a 9-character brand
// code is over kAnchoMarca.
constexpr std::size_t kAnchoArticulo = 14;
constexpr std::size_t kAnchoSubFamilia = 4;
constexpr std::size_t kAnchoMarca = 8;

// The code of a rule's object with the name the row aliases for it; false
// when the rule names none (the code is NULL).
bool LeerCodigoYNombre(db::Command& row, std::string_view columna, std::string_view alias,
                       std::string& codigo, std::string& nombre) {
  const db::Field& campo = row.FieldByName(columna);
  // On NULL neither output is written, so SetDatos may find its strings still holding the previous
  // call's values; it uses them only after a true return. The alias column is read only for a
  // non-NULL code.
  if (campo.IsNull()) return false;
  codigo = campo.AsString();
  nombre = row.FieldByName(alias).AsString();
  return true;
}

}  // namespace

// A rule's FIDE_DETALLE_TIPO_TARJETA row. Its codes are its objects' (the
// card type's, and the article's, subfamily's and brand's it names, NULL for
// none); SetDatos loads them by hand with their names.
struct TDetalleTjtaFidelizacion::Columnas {
  using D = TDetalleTjtaFidelizacion;
  using T = columnas::Tabla<D, &D::d_>;
  using Tipo = columnas::Tipo;
  static constexpr auto kNuloSiVacio = columnas::Regla::NuloSiVacio;

  // A missing object yields an empty text, which the code columns carry under their kNuloSiVacio
  // rule.
  static Variant Codigo(const std::string* codigo) {
    return Variant(codigo ? *codigo : std::string());
  }
  static Variant TipoTarjeta(const D& d) {
    // Reads through Owner; Insert raises before any binding when Owner is null.
    return Variant(static_cast<int64_t>(d.Owner->GetTipo()));
  }
  static Variant Articulo(const D& d) {
    return Codigo(d.articulo_ ? &d.articulo_->GetArticulo() : nullptr);
  }
  static Variant SubFamilia(const D& d) {
    return Codigo(d.subFamilia_ ? &d.subFamilia_->GetSubFamilia() : nullptr);
  }
  static Variant Marca(const D& d) {
    return Codigo(d.marca_ ? &d.marca_->GetCodigoMarca() : nullptr);
  }
  // A window end is a date: the column keeps no time. No day means no end.
  static Variant Dia(TDateTime valor) {
    // Any value whose whole part is 0 (for example 0.4) counts as no day and binds NULL. Otherwise
    // DateOf drops the time, so 45000.75 is stored as 45000.
    return std::trunc(valor) == 0 ? Variant() : Variant(static_cast<double>(DateOf(valor)));
  }
  static Variant Inicio(const D& d) { return Dia(d.d_.inicio); }
  // NULL loads as 0, the value Dia binds back as NULL.
  static void SetInicio(D& d, const Variant& v) { d.d_.inicio = v.IsNull() ? 0 : v.AsDouble(); }
  static Variant Fin(const D& d) { return Dia(d.d_.fin); }
  static void SetFin(D& d, const Variant& v) { d.d_.fin = v.IsNull() ? 0 : v.AsDouble(); }

  // The four code entries have no setter and are marked SinCarga, because SetDatos reads those
  // columns itself before Cargar runs. Points, amount and the two dates load and bind through the
  // table.
  static constexpr columnas::Columna<D> kTabla[] = {
      T::Propia("FIDE_TT_TIPO_", Tipo::Entero, TipoTarjeta, nullptr).SinCarga().Aparte(),
      T::Propia("FIDE_TT_ARTICULO_", Tipo::Texto, Articulo, nullptr, kNuloSiVacio, kAnchoArticulo)
          .SinCarga()
          .Aparte(),
      T::Propia("FIDE_TT_SUBFAMILIA_", Tipo::Texto, SubFamilia, nullptr, kNuloSiVacio,
                kAnchoSubFamilia)
          .SinCarga()
          .Aparte(),
      T::Propia("FIDE_TT_MARCA_", Tipo::Texto, Marca, nullptr, kNuloSiVacio, kAnchoMarca)
          .SinCarga()
          .Aparte(),
      T::De<&Datos::ptosAcum>("FIDE_TT_PTOS_ACUM"),
      T::De<&Datos::impAcum>("FIDE_TT_IMP_ACUM"),
      T::Propia("FIDE_TT_INICIO", Tipo::Fecha, Inicio, SetInicio, columnas::Regla::NuloSinDia),
      T::Propia("FIDE_TT_FIN", Tipo::Fecha, Fin, SetFin, columnas::Regla::NuloSinDia),
  };
  static inline const columnas::Registro kRegistroInsert{"FIDE_DETALLE_TIPO_TARJETA", "insert",
                                                         kTextoInsert, kTabla};
};

TDetalleTjtaFidelizacion::TDetalleTjtaFidelizacion() = default;
// Defined here, where the three owned types are complete, as std::unique_ptr needs in order to
// delete them.
TDetalleTjtaFidelizacion::~TDetalleTjtaFidelizacion() = default;

void TDetalleTjtaFidelizacion::Clear() {}

void TDetalleTjtaFidelizacion::SetArticulo(std::unique_ptr<TArticulo> articulo) {
  articulo_ = std::move(articulo);
}
void TDetalleTjtaFidelizacion::SetSubFamilia(std::unique_ptr<TSubFamilia> subFamilia) {
  subFamilia_ = std::move(subFamilia);
}
void TDetalleTjtaFidelizacion::SetMarca(std::unique_ptr<TMarca> marca) {
  marca_ = std::move(marca);
}

// A NULL code leaves the rule's existing object in place rather than clearing it. A non-NULL one
// replaces it with a fresh object holding only code and name.
void TDetalleTjtaFidelizacion::SetDatos(db::Command& row) {
  std::string codigo;
  std::string nombre;
  if (LeerCodigoYNombre(row, "FIDE_TT_ARTICULO_", "NOMBRE_ART", codigo, nombre)) {
    auto articulo = std::make_unique<TArticulo>();
    articulo->SetArticulo(codigo);
    articulo->SetNombre(nombre);
    articulo_ = std::move(articulo);
  }
  if (LeerCodigoYNombre(row, "FIDE_TT_SUBFAMILIA_", "NOMBRE_SUBF", codigo, nombre)) {
    auto subFamilia = std::make_unique<TSubFamilia>();
    subFamilia->SetSubFamilia(codigo);
    subFamilia->SetNombre(nombre);
    subFamilia_ = std::move(subFamilia);
  }
  if (LeerCodigoYNombre(row, "FIDE_TT_MARCA_", "NOMBRE_MARCA", codigo, nombre)) {
    auto marca = std::make_unique<TMarca>();
    marca->SetCodigoMarca(codigo);
    marca->SetMarca(nombre);
    marca_ = std::move(marca);
  }
  columnas::Cargar<TDetalleTjtaFidelizacion>(Columnas::kTabla, *this, row);
}

int TDetalleTjtaFidelizacion::Insert(db::Statement& sql) {
  if (!Owner)
    throw Exception("La regla de la tarjeta de fidelización no tiene tipo de tarjeta asignado.");
  // Rules store NULL where they name no object: the lookup matches a rule
  // through each code it holds, and an empty code must match nothing. Every
  // code is checked before the statement is touched, naming its column.
  columnas::CheckAnchos<TDetalleTjtaFidelizacion>(Columnas::kTabla, *this, kTextoInsert);
  // If Execute raises, the clearing of the text below is skipped and the statement keeps this
  // text.
  sql.SetSQL(kTextoInsert);
  columnas::AsignarParametros<TDetalleTjtaFidelizacion>(Columnas::kTabla, *this, sql);
  const int rows = sql.Execute();
  sql.SetSQL("");
  return rows;
}

int TDetalleTjtaFidelizacion::Select(db::Query&) { return 0; }
int TDetalleTjtaFidelizacion::Delete(db::Statement&) { return 0; }
int TDetalleTjtaFidelizacion::Update(db::Statement&) { return 0; }

void TDetalleTjtaFidelizacion::Assign(const TDetalleTjtaFidelizacion& other) {
  // Without this guard, the resets below would free this rule's objects before they were copied.
  if (&other == this) return;
  articulo_.reset();
  if (other.articulo_) {
    articulo_ = std::make_unique<TArticulo>();
    articulo_->Assign(*other.articulo_);
  }
  subFamilia_.reset();
  if (other.subFamilia_) {
    subFamilia_ = std::make_unique<TSubFamilia>();
    subFamilia_->Assign(*other.subFamilia_);
  }
  marca_.reset();
  if (other.marca_) {
    marca_ = std::make_unique<TMarca>();
    marca_->Assign(*other.marca_);
  }
  d_ = other.d_;
}

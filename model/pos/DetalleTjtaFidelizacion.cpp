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
#include "model/pos/TipoTarjetaFidelizacion.h"
#include "platform/core/Exception.h"
#include "platform/db/Command.h"
#include "platform/db/Field.h"
#include "platform/db/Statement.h"

// The points, amount and window of a rule's FIDE_DETALLE_TIPO_TARJETA row;
// its codes are its objects' and go by hand.
struct TDetalleTjtaFidelizacion::Columnas {
  using T = columnas::Tabla<TDetalleTjtaFidelizacion, &TDetalleTjtaFidelizacion::d_>;
  static constexpr columnas::Columna<TDetalleTjtaFidelizacion> kTabla[] = {
      T::De<&Datos::ptosAcum>("FIDE_TT_PTOS_ACUM"),
      T::De<&Datos::impAcum>("FIDE_TT_IMP_ACUM"),
      T::Fecha<&Datos::inicio>("FIDE_TT_INICIO"),
      T::Fecha<&Datos::fin>("FIDE_TT_FIN"),
  };
  static constexpr const char* kInsert[] = {
      "FIDE_TT_TIPO_",  "FIDE_TT_ARTICULO_", "FIDE_TT_SUBFAMILIA_", "FIDE_TT_MARCA_",
      "FIDE_TT_INICIO", "FIDE_TT_FIN",       "FIDE_TT_PTOS_ACUM",   "FIDE_TT_IMP_ACUM"};
  static inline const columnas::Registro kRegistroInsert{"FIDE_DETALLE_TIPO_TARJETA", "insert",
                                                         kInsert};
};

namespace {

constexpr const char* kTextoInsert =
    "INSERT INTO FIDE_DETALLE_TIPO_TARJETA (FIDE_TT_TIPO_, FIDE_TT_ARTICULO_, "
    "FIDE_TT_SUBFAMILIA_, FIDE_TT_MARCA_, FIDE_TT_INICIO, FIDE_TT_FIN, FIDE_TT_PTOS_ACUM, "
    "FIDE_TT_IMP_ACUM) \n"
    "VALUES (:FIDE_TT_TIPO_, :FIDE_TT_ARTICULO_, :FIDE_TT_SUBFAMILIA_, :FIDE_TT_MARCA_, "
    ":FIDE_TT_INICIO, :FIDE_TT_FIN, :FIDE_TT_PTOS_ACUM, :FIDE_TT_IMP_ACUM)";

constexpr std::size_t kAnchoArticulo = 14;
constexpr std::size_t kAnchoSubFamilia = 4;
constexpr std::size_t kAnchoMarca = 8;

// The code of a rule's object with the name the row aliases for it; false
// when the rule names none (the code is NULL).
bool LeerCodigoYNombre(db::Command& row, std::string_view columna, std::string_view alias,
                       std::string& codigo, std::string& nombre) {
  const db::Field& campo = row.FieldByName(columna);
  if (campo.IsNull()) return false;
  codigo = campo.AsString();
  nombre = row.FieldByName(alias).AsString();
  return true;
}

// Rules store NULL where they name no object: the lookup matches a rule
// through each code it holds, and an empty code must match nothing.
void BindCodigo(db::Statement& sql, const char* parametro, const std::string* codigo) {
  db::Param& param = sql.ParamByName(parametro);
  if (!codigo || codigo->empty()) {
    param.SetNull();
    return;
  }
  param.SetString(*codigo);
}

// A window end is a date: the column keeps no time. No day means no end.
void BindFecha(db::Statement& sql, const char* parametro, TDateTime valor) {
  db::Param& param = sql.ParamByName(parametro);
  if (std::trunc(valor) == 0)
    param.SetNull();
  else
    param.SetDateTime(static_cast<TDateTime>(DateOf(valor)));
}

}  // namespace

TDetalleTjtaFidelizacion::TDetalleTjtaFidelizacion() = default;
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
  const std::string* articulo = articulo_ ? &articulo_->GetArticulo() : nullptr;
  const std::string* subFamilia = subFamilia_ ? &subFamilia_->GetSubFamilia() : nullptr;
  const std::string* marca = marca_ ? &marca_->GetCodigoMarca() : nullptr;
  // Every code is checked before the statement runs, naming its column.
  if (articulo) columnwidth::Check(*articulo, kAnchoArticulo, "FIDE_TT_ARTICULO_");
  if (subFamilia) columnwidth::Check(*subFamilia, kAnchoSubFamilia, "FIDE_TT_SUBFAMILIA_");
  if (marca) columnwidth::Check(*marca, kAnchoMarca, "FIDE_TT_MARCA_");

  sql.SetSQL(kTextoInsert);
  sql.ParamByName("FIDE_TT_TIPO_").SetInteger(Owner->GetTipo());
  BindCodigo(sql, "FIDE_TT_ARTICULO_", articulo);
  BindCodigo(sql, "FIDE_TT_SUBFAMILIA_", subFamilia);
  BindCodigo(sql, "FIDE_TT_MARCA_", marca);
  BindFecha(sql, "FIDE_TT_INICIO", d_.inicio);
  BindFecha(sql, "FIDE_TT_FIN", d_.fin);
  sql.ParamByName("FIDE_TT_PTOS_ACUM").SetInteger(d_.ptosAcum);
  sql.ParamByName("FIDE_TT_IMP_ACUM").SetDouble(d_.impAcum);
  const int rows = ExecuteAndClose(sql);
  sql.SetSQL("");
  return rows;
}

int TDetalleTjtaFidelizacion::Select(db::Query&) { return 0; }
int TDetalleTjtaFidelizacion::Delete(db::Statement&) { return 0; }
int TDetalleTjtaFidelizacion::Update(db::Statement&) { return 0; }

void TDetalleTjtaFidelizacion::Assign(const TDetalleTjtaFidelizacion& other) {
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

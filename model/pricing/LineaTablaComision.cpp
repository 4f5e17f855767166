/*
 * Binds a commission line to its COMISIONVENDEDOR row through a column table whose accessors reach
 * into the owned article, subfamily and family and, for TABLACOMISION_, into the table the line
 * belongs to. Loading reads only the code, name and commission columns; inserting binds the six
 * listed columns under a text built once from their names. Assign copies a line's content between
 * lines that may belong to different tables.
 */
#include "model/pricing/LineaTablaComision.h"

#include "model/articles/Articulo.h"
#include "model/articles/Familia.h"
#include "model/articles/SubFamilia.h"
#include "model/core/Columnas.h"
#include "model/core/ObjetoGestion.h"
#include "platform/core/Exception.h"
#include "platform/db/Statement.h"

using columnas::Regla;
using columnas::Tipo;

struct TLineaTablaComision::Columnas {
  using T = columnas::Tabla<TLineaTablaComision, &TLineaTablaComision::d_>;
  using L = TLineaTablaComision;

  // Read only, with no setter: the code comes from the owning table, which Insert checks is set
  // before any binding reaches here.
  static Variant Tabla(const L& l) {
    return Variant(static_cast<int>(l.tabla_->GetTablaComision()));
  }
  static Variant Articulo(const L& l) { return Variant(l.articulo_->GetArticulo()); }
  static void SetArticulo(L& l, const Variant& v) { l.articulo_->SetArticulo(v.AsString()); }
  static Variant NombreArticulo(const L& l) { return Variant(l.articulo_->GetNombre()); }
  static void SetNombreArticulo(L& l, const Variant& v) { l.articulo_->SetNombre(v.AsString()); }
  static Variant SubFamilia(const L& l) { return Variant(l.subFamilia_->GetSubFamilia()); }
  static void SetSubFamilia(L& l, const Variant& v) { l.subFamilia_->SetSubFamilia(v.AsString()); }
  static Variant NombreSubFamilia(const L& l) { return Variant(l.subFamilia_->GetNombre()); }
  static void SetNombreSubFamilia(L& l, const Variant& v) {
    l.subFamilia_->SetNombre(v.AsString());
  }
  static Variant Familia(const L& l) { return Variant(l.familia_->GetFamilia()); }
  static void SetFamilia(L& l, const Variant& v) { l.familia_->SetFamilia(v.AsString()); }
  static Variant NombreFamilia(const L& l) { return Variant(l.familia_->GetNombre()); }
  static void SetNombreFamilia(L& l, const Variant& v) { l.familia_->SetNombre(v.AsString()); }

  // Loaded in this order, each only when the row has it; the names come
  // from the table's select, joined from the article, subfamily and family.
  static constexpr columnas::Columna<L> kTabla[] = {
      T::Propia("TABLACOMISION_", Tipo::Entero, Tabla, nullptr).SinCarga(),
      T::De<&Datos::numLin>("NUM_LIN").SinCarga(),
      T::Propia("ARTICULO_", Tipo::Texto, Articulo, SetArticulo, Regla::NuloSiVacio, 14).Opcional(),
      T::Propia("NOMART", Tipo::Texto, NombreArticulo, SetNombreArticulo).Opcional(),
      T::Propia("SUBFAMILIA_", Tipo::Texto, SubFamilia, SetSubFamilia, Regla::NuloSiVacio, 4)
          .Opcional(),
      T::Propia("NOMSUBF", Tipo::Texto, NombreSubFamilia, SetNombreSubFamilia).Opcional(),
      T::Propia("FAMILIA_", Tipo::Texto, Familia, SetFamilia, Regla::NuloSiVacio, 3).Opcional(),
      T::Propia("NOMFAM", Tipo::Texto, NombreFamilia, SetNombreFamilia).Opcional(),
      T::De<&Datos::comision>("COMISION").Opcional(),
  };
  // Only these six are written; the three names loaded from joins are never sent back.
  static constexpr const char* kInsert[] = {"TABLACOMISION_", "NUM_LIN",  "ARTICULO_",
                                            "SUBFAMILIA_",    "FAMILIA_", "COMISION"};
  static inline const columnas::Registro kRegistroInsert{"COMISIONVENDEDOR", "insert", kInsert};
};

TLineaTablaComision::TLineaTablaComision()
    : familia_(std::make_unique<TFamilia>()), subFamilia_(std::make_unique<TSubFamilia>()) {}

TLineaTablaComision::~TLineaTablaComision() = default;

// Only the loaded columns change; NUM_LIN stays the number the table gave the line.
void TLineaTablaComision::SetDatos(db::Command& row) {
  columnas::Cargar<TLineaTablaComision>(Columnas::kTabla, *this, row);
}

int TLineaTablaComision::Insert(db::Statement& sql) {
  // Tested first: the TABLACOMISION_ accessor dereferences the table.
  if (!tabla_) throw Exception("Error de programación: línea de tabla de comisiones sin tabla.");
  // Built on first use and shared by every line, since it depends only on the column names.
  static const std::string texto = columnas::TextoInsert("COMISIONVENDEDOR", Columnas::kInsert);
  // Every width is checked before the statement is touched.
  columnas::CheckAnchos<TLineaTablaComision>(Columnas::kTabla, *this, Columnas::kInsert);
  sql.SetSQL(texto);
  // Binds only the names in kInsert, each through its column's accessor.
  columnas::Asignar<TLineaTablaComision>(Columnas::kTabla, *this, sql, Columnas::kInsert);
  return sql.Execute();
}

TLineaTablaComision& TLineaTablaComision::Assign(const TLineaTablaComision& other) {
  articulo_->Assign(*other.articulo_);
  familia_->Assign(*other.familia_);
  subFamilia_->Assign(*other.subFamilia_);
  d_.comision = other.d_.comision;
  return *this;
}

#include "model/parties/RefProveedor.h"

#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/core/ObjetoGestion.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

struct TRefProveedor::Columnas {
  using T = columnas::Tabla<TRefProveedor, &TRefProveedor::d_>;

  static Variant ProveedorHabitual(const TRefProveedor& r) {
    return Variant(r.owner_ ? r.owner_->GetCodigoProveedor() : std::string());
  }

  // The classification columns (MAGNITUD_, IVA_, SUBFAMILIA_, FAMILIA_) are
  // the owner article's, which binds them by its own rules; the usual
  // supplier is the owner's too.
  static constexpr columnas::Columna<TRefProveedor> kTabla[] = {
      T::De<&Datos::articulo>("ARTICULO_", kAnchoArticulo),
      T::De<&Datos::proveedor>("PROVEEDOR_", kAnchoProveedor),
      T::De<&Datos::refArticulo>("REFARTICULO_", kAnchoRefArticulo),
      T::Propia("PROVEEDORHABITUAL_", columnas::Tipo::Texto, ProveedorHabitual, nullptr).SinCarga(),
  };
  // The ERP's other programs insert without naming the columns, in the
  // table's order.
  static constexpr const char* kInsert[] = {
      "ARTICULO_", "PROVEEDOR_",  "REFARTICULO_", "MAGNITUD_",
      "IVA_",      "SUBFAMILIA_", "FAMILIA_",     "PROVEEDORHABITUAL_"};
  static inline const columnas::Registro kRegistroInsert{"REFSPROVEEDOR", "insert", kInsert};
  static constexpr const char* kExists =
      "SELECT * FROM REFSPROVEEDOR WHERE (articulo_ = :articulo_ AND proveedor_ = :proveedor_ "
      "AND refarticulo_= :refarticulo_);";
  static inline const columnas::Registro kRegistroExists{"REFSPROVEEDOR", "select", kExists,
                                                         kTabla};
};

int TRefProveedor::Insert(db::Statement& sql) {
  if (d_.refArticulo.empty() || !owner_) return 0;
  columnas::CheckAnchos<TRefProveedor>(Columnas::kTabla, *this, Columnas::kExists);
  static const std::string texto = columnas::TextoInsert("REFSPROVEEDOR", Columnas::kInsert);
  sql.SetSQL(texto);
  columnas::AsignarParametros<TRefProveedor>(Columnas::kTabla, *this, sql);
  owner_->BindClasificacion(sql);
  return sql.Execute();
}

bool TRefProveedor::Exists(db::Query& query) {
  query.Close();
  // A code that no column can hold is in no row.
  if (!columnwidth::Fits(d_.articulo, kAnchoArticulo) ||
      !columnwidth::Fits(d_.proveedor, kAnchoProveedor) ||
      !columnwidth::Fits(d_.refArticulo, kAnchoRefArticulo))
    return false;
  query.SetSQL(Columnas::kExists);
  columnas::AsignarParametros<TRefProveedor>(Columnas::kTabla, *this, query);
  query.Open();
  const bool found = query.RecordCount() > 0;
  query.Close();
  return found;
}

#include "model/parties/RefProveedor.h"

#include "model/articles/Articulo.h"
#include "model/core/ColumnWidth.h"
#include "model/core/ObjetoGestion.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

int TRefProveedor::Insert(db::Statement& sql) {
  if (refArticulo_.empty() || !owner_) return 0;
  columnwidth::Check(articulo_, kAnchoArticulo, "ARTICULO_");
  columnwidth::Check(proveedor_, kAnchoProveedor, "PROVEEDOR_");
  columnwidth::Check(refArticulo_, kAnchoRefArticulo, "REFARTICULO_");
  sql.Close();
  sql.SetSQL(
      "INSERT INTO REFSPROVEEDOR VALUES (:articulo_, :proveedor_, :refarticulo_, :magnitud_, "
      ":iva_, :subfamilia_, :familia_, :proveedorhabitual_)");
  sql.ParamByName("articulo_").SetString(articulo_);
  sql.ParamByName("proveedor_").SetString(proveedor_);
  sql.ParamByName("refarticulo_").SetString(refArticulo_);
  owner_->BindClasificacion(sql);
  sql.ParamByName("proveedorhabitual_").SetString(owner_->GetCodigoProveedor());
  return TObjetoGestion::ExecuteAndClose(sql);
}

bool TRefProveedor::Exists(db::Query& query) {
  query.Close();
  // A code that no column can hold is in no row.
  if (!columnwidth::Fits(articulo_, kAnchoArticulo) ||
      !columnwidth::Fits(proveedor_, kAnchoProveedor) ||
      !columnwidth::Fits(refArticulo_, kAnchoRefArticulo))
    return false;
  query.SetSQL(
      "SELECT * FROM REFSPROVEEDOR WHERE (articulo_ = :articulo_ AND proveedor_ = :proveedor_ "
      "AND refarticulo_= :refarticulo_);");
  query.ParamByName("articulo_").SetString(articulo_);
  query.ParamByName("proveedor_").SetString(proveedor_);
  query.ParamByName("refarticulo_").SetString(refArticulo_);
  if (!query.Prepared()) query.Prepare();
  query.Open();
  const bool found = query.RecordCount() > 0;
  query.Close();
  return found;
}

#include "config/Permiso.h"

#include "model/core/ColumnWidth.h"
#include "model/core/RowFields.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

constexpr size_t kAnchoNombre = 60;        // PERMISO.NOMBRE
constexpr size_t kAnchoDescripcion = 255;  // PERMISO.DESCRIPCION

}  // namespace

TPermiso::TPermiso() {
  tabla_ = "PERMISO";
  campoClave_ = "PERMISO_";
  longitudCodigo_ = kAnchoPermiso;
  titulo_ = "Permiso";
}

void TPermiso::SetDatos(db::Command& row) {
  permiso_ = row.FieldByName("PERM_PERMISO_").AsString();
  nombre_ = row.FieldByName("PERM_NOMBRE").AsString();
  descripcion_ = row.FieldByName("PERM_DESCRIPCION").AsString();
  categoria_ = row.FieldByName("PERM_CATEGORIA").AsString();
  valorActivo_ = row.FieldByName("PERM_VALORACTIVO").AsInteger();
  rowfields::ReadInteger(row, "PERM_VALOR", valor_);
  SetFlags(false, false, true);
}

int TPermiso::Insert(db::Statement& sql) {
  columnwidth::Check(permiso_, kAnchoPermiso, "PERMISO_");
  columnwidth::Check(nombre_, kAnchoNombre, "NOMBRE");
  columnwidth::Check(descripcion_, kAnchoDescripcion, "DESCRIPCION");
  sql.Close();
  sql.SetSQL(
      "INSERT INTO PERMISO (PERMISO_, NOMBRE, DESCRIPCION) VALUES (:PERMISO_, :NOMBRE, "
      ":DESCRIPCION)");
  sql.ParamByName("PERMISO_").SetString(permiso_);
  sql.ParamByName("NOMBRE").SetString(nombre_);
  sql.ParamByName("DESCRIPCION").SetString(descripcion_);
  const int rows = ExecuteAndClose(sql);
  SetFlags(false, false, false);
  return rows;
}

int TPermiso::Select(db::Query& query) {
  query.Close();
  // No catalogue row holds a longer name.
  if (!columnwidth::Fits(permiso_, kAnchoPermiso)) return 0;
  query.ClearSQL();
  query.AddSQL(
      "SELECT PERMISO_ AS PERM_PERMISO_, NOMBRE AS PERM_NOMBRE, DESCRIPCION AS PERM_DESCRIPCION, "
      "CATEGORIA AS PERM_CATEGORIA, VALORACTIVO AS PERM_VALORACTIVO");
  query.AddSQL("FROM PERMISO");
  query.AddSQL("WHERE PERMISO_ = :PERMISO_");
  query.ParamByName("PERMISO_").SetString(permiso_);
  return OpenAndLoad(query);
}

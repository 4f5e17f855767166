/*
 * Maps a sale type, a code and a description, to a row of TIPOVENTA. It reads, inserts, updates
 * and deletes the row, and it also copies and compares sale types. The Columnas table drives both
 * loading and parameter binding. The insert reads the stored code back from the statement's
 * result. Select, Update and Delete do nothing with a code wider than its column.
 */
#include "model/pos/TipoVenta.h"

#include "model/articles/CodigoMayusculas.h"
#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

struct TTipoVenta::Columnas {
  using T = columnas::Tabla<TTipoVenta, &TTipoVenta::d_>;
  static constexpr const char* kClave = "TIPOVENTA_";
  static constexpr columnas::Columna<TTipoVenta> kTabla[] = {
      T::De<&Datos::codigo>("TIPOVENTA_", kLongitudCodigo),
      T::De<&Datos::descripcion>("DESCTIPOVENTA", 50),
  };
  static constexpr const char* kInsert[] = {"TIPOVENTA_", "DESCTIPOVENTA"};
  // The description comes first and the key last, and the key is used only in the WHERE clause.
  static constexpr const char* kUpdate[] = {"DESCTIPOVENTA", "TIPOVENTA_"};
  static inline const columnas::Registro kRegistroInsert{"TIPOVENTA", "insert", kInsert};
  static inline const columnas::Registro kRegistroUpdate{"TIPOVENTA", "update", kUpdate};
};

TTipoVenta::TTipoVenta() {
  tabla_ = "TIPOVENTA";
  campoClave_ = Columnas::kClave;
  longitudCodigo_ = kLongitudCodigo;
  titulo_ = "Tipo venta";
  codigoObjeto_ = "TIPVEN";
}

// Only the code and the description are copied; the state flags and base-class settings stay as
// they were.
TTipoVenta& TTipoVenta::operator=(const TTipoVenta& other) {
  d_ = other.d_;
  return *this;
}

bool TTipoVenta::operator!=(const TTipoVenta& other) const {
  if (d_.codigo != other.d_.codigo) return true;
  // Codes must match exactly, but descriptions are compared without surrounding blanks, so "Caja "
  // equals "Caja".
  return Trim(d_.descripcion) != Trim(other.d_.descripcion);
}

void TTipoVenta::Clear() {
  d_ = Datos{};
  SetFlags(true, false, false);
}

void TTipoVenta::SetDatos(db::Command& row) {
  columnas::Cargar<TTipoVenta>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

int TTipoVenta::Select(db::Query& query) {
  // A code longer than the column names no stored sale type.
  if (!columnwidth::Fits(d_.codigo, kLongitudCodigo)) return 0;
  query.SetSQL("SELECT * FROM TIPOVENTA WHERE TIPOVENTA_ = :TIPOVENTA_");
  query.ParamByName("TIPOVENTA_").SetString(d_.codigo);
  return OpenAndLoad(query);
}

int TTipoVenta::Insert(db::Statement& sql) {
  static const std::string texto =
      TextoInsertCodigoMayusculas("TIPOVENTA", Columnas::kInsert, Columnas::kClave);
  sql.SetSQL(texto);
  columnas::Asignar<TTipoVenta>(Columnas::kTabla, *this, sql, Columnas::kInsert);
  // ExecQuery is used because the insert returns a row; the code is read back from it as stored
  // and replaces d_.codigo.
  sql.ExecQuery();
  const int rows = sql.RowsAffected();
  d_.codigo = sql.FieldByName(Columnas::kClave).AsString();
  sql.Close();
  SetFlags(false, false, false);
  return rows;
}

int TTipoVenta::Update(db::Statement& sql) {
  // An over-wide code returns 0 and leaves the state flags untouched.
  if (!columnwidth::Fits(d_.codigo, kLongitudCodigo)) return 0;
  static const std::string texto =
      columnas::TextoUpdate("TIPOVENTA", Columnas::kUpdate, {Columnas::kClave});
  sql.SetSQL(texto);
  columnas::Asignar<TTipoVenta>(Columnas::kTabla, *this, sql, Columnas::kUpdate);
  const int rows = sql.Execute();
  SetFlags(false, false, true);
  return rows;
}

int TTipoVenta::Delete(db::Statement& sql) {
  int rows = 0;
  if (columnwidth::Fits(d_.codigo, kLongitudCodigo)) {
    sql.SetSQL("DELETE FROM TIPOVENTA WHERE TIPOVENTA_ = :TIPOVENTA_");
    sql.ParamByName("TIPOVENTA_").SetString(d_.codigo);
    rows = sql.Execute();
  }
  // The flags are reset even when an over-wide code skipped the delete and 0 rows are returned.
  SetFlags(false, false, false);
  return rows;
}

/*
 * Stores a delivery route in table RUTA. The column table below drives the fill and the binding of
 * the insert and update, while the lookup and the delete bind the code by hand. Select, Update and
 * Delete first check the code against kAnchoCodigo and return 0 with no statement run when it is
 * longer. Insert and Update share Guardar, which sets the statement text and binds every column.
 */
#include "model/parties/Ruta.h"

#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

struct TRuta::Columnas {
  using T = columnas::Tabla<TRuta, &TRuta::d_>;
  // A customer row joined with RUTA carries both; other rows may lack them.
  static constexpr columnas::Columna<TRuta> kTabla[] = {
      T::De<&Datos::codigo>("RUTA_", kAnchoCodigo).Opcional(),
      T::De<&Datos::descripcion>("DESCRIPCION_RUTA", 40).Opcional().ParametroComo("DESCRIPCION"),
  };

  // The ERP's statements, letter case and all. The description goes in as
  // :DESCRIPCION, not under its column's name.
  static constexpr const char* kSelect =
      "SELECT ruta_,descripcion_ruta\n"
      "FROM RUTA\n"
      "WHERE ruta_=:ruta_";
  static constexpr const char* kInsert =
      "INSERT INTO RUTA \n"
      " (ruta_,DESCRIPCION_ruta)\n"
      " VALUES (:RUTA_,:DESCRIPCION)";
  static constexpr const char* kUpdate =
      "UPDATE RUTA SET DESCRIPCION_ruta=:DESCRIPCION \n"
      "WHERE RUTA_=:RUTA_";
  static constexpr const char* kDelete = "DELETE FROM RUTA WHERE ruta_=:ruta_";
  static inline const columnas::Registro kRegistroInsert{"RUTA", "insert", kInsert, kTabla};
  static inline const columnas::Registro kRegistroUpdate{"RUTA", "update", kUpdate, kTabla};
};

// Table, key field, code width and object code for the base's generic operations.
TRuta::TRuta() {
  tabla_ = "RUTA";
  campoClave_ = "RUTA_";
  longitudCodigo_ = kAnchoCodigo;
  titulo_ = "Ruta";
  codigoObjeto_ = "RUTA";
}

void TRuta::Clear() {
  d_ = Datos{};
  SetFlags(true, false, false);
}

void TRuta::SetDatos(db::Command& row) {
  columnas::Cargar<TRuta>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

int TRuta::Select(db::Query& query) {
  // Closed first, so a code too long to look up still leaves the query closed.
  query.Close();
  if (!columnwidth::Fits(d_.codigo, kAnchoCodigo)) return 0;  // no route has it
  query.SetSQL(Columnas::kSelect);
  query.ParamByName("ruta_").SetString(d_.codigo);
  return OpenAndLoad(query);
}

int TRuta::Guardar(db::Statement& sql, const char* texto) {
  sql.SetSQL(texto);
  // The column table binds the description under DESCRIPCION, the name kInsert and kUpdate use.
  columnas::AsignarParametros<TRuta>(Columnas::kTabla, *this, sql);
  return sql.Execute();
}

int TRuta::Insert(db::Statement& sql) {
  const int rows = Guardar(sql, Columnas::kInsert);
  SetFlags(false, false, false);
  return rows;
}

int TRuta::Update(db::Statement& sql) {
  sql.Close();
  // A code longer than the column names no stored route.
  const int rows = columnwidth::Fits(d_.codigo, kAnchoCodigo) ? Guardar(sql, Columnas::kUpdate) : 0;
  // Loaded even when nothing matched: a six-character code such as ABCDEF returns 0 with no
  // statement run.
  SetFlags(false, false, true);
  return rows;
}

int TRuta::Delete(db::Statement& sql) {
  sql.Close();
  int rows = 0;
  if (columnwidth::Fits(d_.codigo, kAnchoCodigo)) {
    sql.SetSQL(Columnas::kDelete);
    sql.ParamByName("ruta_").SetString(d_.codigo);
    rows = sql.Execute();
  }
  // The flags drop whether or not a row was deleted.
  SetFlags(false, false, false);
  return rows;
}

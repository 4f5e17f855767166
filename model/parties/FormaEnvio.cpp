/*
 * Stores shipping methods in FORMAENVIO through the caller's statements. A column table ties the
 * code and description to their columns and widths; the fill reads the object from it and every
 * statement binds its parameters from it. Select, Update and Delete first check the code against
 * its three-character width and answer 0 for a longer one without running SQL, while Insert runs
 * unchecked. Each operation ends by setting the object's new, modified and loaded flags.
 */
#include "model/parties/FormaEnvio.h"

#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

struct TFormaEnvio::Columnas {
  using T = columnas::Tabla<TFormaEnvio, &TFormaEnvio::d_>;
  static constexpr const char* kClave = "FORMAENVIO_";
  // The key column takes the code's own width, so the check below and the column agree on three
  // characters.
  static constexpr columnas::Columna<TFormaEnvio> kTabla[] = {
      T::De<&Datos::codigo>(kClave, kAnchoCodigo),
      T::De<&Datos::descripcion>("DESCRIPCION", 40),
  };

  // The ERP's statements, letter case and all; parameters are found without
  // regard to case.
  static constexpr const char* kSelect =
      "SELECT formaenvio_,descripcion\n"
      "FROM FORMAENVIO\n"
      "WHERE formaenvio_=:formaenvio_";
  static constexpr const char* kInsert =
      "INSERT INTO FORMAENVIO \n"
      " (FORMAENVIO_,DESCRIPCION)\n"
      " VALUES (:FORMAENVIO_,:DESCRIPCION)";
  static constexpr const char* kUpdate =
      "UPDATE FORMAENVIO SET DESCRIPCION=:DESCRIPCION \n"
      "WHERE FORMAENVIO_=:FORMAENVIO_";
  static constexpr const char* kDelete = "DELETE FROM FORMAENVIO WHERE formaenvio_=:formaenvio_";
  // Each of the four statements is listed with its table, its verb and the column table it binds
  // from.
  static inline const columnas::Registro kRegistros[] = {
      {"FORMAENVIO", "select", kSelect, kTabla},
      {"FORMAENVIO", "insert", kInsert, kTabla},
      {"FORMAENVIO", "update", kUpdate, kTabla},
      {"FORMAENVIO", "delete", kDelete, kTabla},
  };
};

TFormaEnvio::TFormaEnvio() {
  tabla_ = "FORMAENVIO";
  campoClave_ = Columnas::kClave;
  longitudCodigo_ = kAnchoCodigo;
  titulo_ = "Forma Envío";
  codigoObjeto_ = "FRMENV";
}

void TFormaEnvio::Clear() {
  d_ = Datos{};
  SetFlags(true, false, false);
}

void TFormaEnvio::SetDatos(db::Command& row) {
  columnas::Cargar<TFormaEnvio>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

int TFormaEnvio::Select(db::Query& query) {
  query.Close();
  // The query is closed before the check, so a rejected code such as "ABCD" (four characters)
  // leaves nothing open and reaches no database.
  if (!columnwidth::Fits(d_.codigo, kAnchoCodigo)) return 0;  // no method has it
  query.SetSQL(Columnas::kSelect);
  columnas::AsignarParametros<TFormaEnvio>(Columnas::kTabla, *this, query);
  return OpenAndLoad(query);
}

int TFormaEnvio::Guardar(db::Statement& sql, const char* texto) {
  sql.SetSQL(texto);
  columnas::AsignarParametros<TFormaEnvio>(Columnas::kTabla, *this, sql);
  return sql.Execute();
}

int TFormaEnvio::Insert(db::Statement& sql) {
  const int rows = Guardar(sql, Columnas::kInsert);
  // After an insert the object is neither new, modified nor loaded, the same state Delete leaves.
  SetFlags(false, false, false);
  return rows;
}

int TFormaEnvio::Update(db::Statement& sql) {
  sql.Close();
  // A code longer than the column names no stored method.
  const int rows = columnwidth::Fits(d_.codigo, kAnchoCodigo) ? Guardar(sql, Columnas::kUpdate) : 0;
  SetFlags(false, false, true);
  return rows;
}

int TFormaEnvio::Delete(db::Statement& sql) {
  sql.Close();
  int rows = 0;
  // Only the key is bound into the statement; the description plays no part in a delete.
  if (columnwidth::Fits(d_.codigo, kAnchoCodigo)) {
    sql.SetSQL(Columnas::kDelete);
    columnas::AsignarParametros<TFormaEnvio>(Columnas::kTabla, *this, sql);
    rows = sql.Execute();
  }
  SetFlags(false, false, false);
  return rows;
}

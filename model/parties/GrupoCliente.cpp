/*
 * Stores customer groups in GRUPO_CLIENTE through the caller's statements. A column table maps the
 * code, description and observations to their columns and widths, and both the fill and every
 * statement's binding go through it. Because every column is optional, the fill tolerates a row
 * that lacks some of them. Select, Update and Delete check the eight-character code first and
 * answer 0 for a longer one without running SQL; Insert does not check.
 */
#include "model/parties/GrupoCliente.h"

#include <exception>

#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

struct TGrupoCliente::Columnas {
  using T = columnas::Tabla<TGrupoCliente, &TGrupoCliente::d_>;
  static constexpr const char* kClave = "GRUPO_CLIENTE_";
  // Opcional on all three columns is what lets a customer's joined row, which may lack some group
  // columns, fill this object.
  static constexpr columnas::Columna<TGrupoCliente> kTabla[] = {
      T::De<&Datos::codigo>(kClave, kAnchoCodigo).Opcional(),
      T::De<&Datos::descripcion>("DESC_GRUPO_CLIENTE", 40).Opcional(),
      T::De<&Datos::observaciones>("OBS_GRUPO_CLIENTE", 255).Opcional(),
  };

  static constexpr const char* kSelect =
      "SELECT * FROM GRUPO_CLIENTE WHERE GRUPO_CLIENTE_ = :GRUPO_CLIENTE_";
  static constexpr const char* kInsert =
      "INSERT INTO GRUPO_CLIENTE (GRUPO_CLIENTE_, DESC_GRUPO_CLIENTE, OBS_GRUPO_CLIENTE) VALUES "
      "(:GRUPO_CLIENTE_, :DESC_GRUPO_CLIENTE, :OBS_GRUPO_CLIENTE)";
  static constexpr const char* kUpdate =
      "UPDATE GRUPO_CLIENTE SET DESC_GRUPO_CLIENTE=:DESC_GRUPO_CLIENTE, "
      "OBS_GRUPO_CLIENTE=:OBS_GRUPO_CLIENTE WHERE GRUPO_CLIENTE_=:GRUPO_CLIENTE_";
  static constexpr const char* kDelete =
      "DELETE FROM GRUPO_CLIENTE WHERE GRUPO_CLIENTE_ = :GRUPO_CLIENTE_";
  static inline const columnas::Registro kRegistros[] = {
      {"GRUPO_CLIENTE", "select", kSelect, kTabla},
      {"GRUPO_CLIENTE", "insert", kInsert, kTabla},
      {"GRUPO_CLIENTE", "update", kUpdate, kTabla},
      {"GRUPO_CLIENTE", "delete", kDelete, kTabla},
  };
};

// No caption and no object code: the ERP's group never had them.
TGrupoCliente::TGrupoCliente() {
  tabla_ = "GRUPO_CLIENTE";
  campoClave_ = Columnas::kClave;
  longitudCodigo_ = kAnchoCodigo;
}

void TGrupoCliente::Clear() {
  d_ = Datos{};
  SetFlags(true, false, false);
}

bool TGrupoCliente::SetDatosConResultado(db::Command& row) {
  // The customer's load goes on whatever its group's columns hold.
  bool leido = true;
  // Only std::exception is caught: any other exception leaves the method without the flags being
  // set.
  try {
    columnas::Cargar<TGrupoCliente>(Columnas::kTabla, *this, row);
  } catch (const std::exception&) {
    leido = false;
  }
  SetFlags(false, false, true);
  return leido;
}

int TGrupoCliente::Select(db::Query& query) {
  query.Close();
  // Closed first, so a code of nine characters returns 0 with the query closed and the object
  // unchanged.
  if (!columnwidth::Fits(d_.codigo, kAnchoCodigo)) return 0;  // no group has it
  query.SetSQL(Columnas::kSelect);
  columnas::AsignarParametros<TGrupoCliente>(Columnas::kTabla, *this, query);
  // The count is folded: any positive count from OpenAndLoad, 2 included, becomes 1.
  return OpenAndLoad(query) > 0 ? 1 : 0;
}

int TGrupoCliente::Guardar(db::Statement& sql, const char* texto) {
  sql.SetSQL(texto);
  columnas::AsignarParametros<TGrupoCliente>(Columnas::kTabla, *this, sql);
  return sql.Execute();
}

int TGrupoCliente::Insert(db::Statement& sql) {
  const int rows = Guardar(sql, Columnas::kInsert);
  // The object ends neither new, modified nor loaded.
  SetFlags(false, false, false);
  return rows;
}

int TGrupoCliente::Update(db::Statement& sql) {
  // Closing before the check leaves the statement closed even when the code is rejected and
  // nothing runs.
  sql.Close();
  // A code longer than the column names no stored group.
  const int rows = columnwidth::Fits(d_.codigo, kAnchoCodigo) ? Guardar(sql, Columnas::kUpdate) : 0;
  // Marked loaded whether or not a row matched.
  SetFlags(false, false, true);
  return rows;
}

int TGrupoCliente::Delete(db::Statement& sql) {
  sql.Close();
  int rows = 0;
  if (columnwidth::Fits(d_.codigo, kAnchoCodigo)) {
    sql.SetSQL(Columnas::kDelete);
    columnas::AsignarParametros<TGrupoCliente>(Columnas::kTabla, *this, sql);
    rows = sql.Execute();
  }
  SetFlags(false, false, false);
  return rows;
}

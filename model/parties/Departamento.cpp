/*
 * Stores department rows through four fixed statements keyed by the code, all bound from one
 * three-column table that also loads rows. The constructor fills the base object's table name, key
 * field, code width, title and object code. Each storage method sets the flags at its end: insert
 * and delete clear all three, while a load and an update leave only the third set. Select, Update
 * and Delete first check that the code fits in four characters, and they return 0 without touching
 * the database when it does not.
 */
#include "model/parties/Departamento.h"

#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

struct TDepartamento::Columnas {
  using T = columnas::Tabla<TDepartamento, &TDepartamento::d_>;
  static constexpr const char* kClave = "DEPARTAMENTO_";
  // Unlike the contact's and the address's tables, no column here is optional, and the code's
  // width is kAnchoCodigo (4).
  static constexpr columnas::Columna<TDepartamento> kTabla[] = {
      T::De<&Datos::codigo>(kClave, kAnchoCodigo),
      T::De<&Datos::descripcion>("DESCRIPCION", 40),
      T::De<&Datos::observaciones>("OBSERVACIONES", 255),
  };

  static constexpr const char* kSelect =
      "SELECT departamento_, descripcion, observaciones \n"
      "FROM departamento\n"
      "WHERE departamento_=:departamento_";
  static constexpr const char* kInsert =
      "INSERT INTO DEPARTAMENTO \n"
      " (DEPARTAMENTO_, DESCRIPCION, OBSERVACIONES)\n"
      " VALUES (:DEPARTAMENTO_, :DESCRIPCION, :OBSERVACIONES)";
  static constexpr const char* kUpdate =
      "UPDATE DEPARTAMENTO SET DESCRIPCION=:DESCRIPCION, OBSERVACIONES=:OBSERVACIONES \n"
      "WHERE DEPARTAMENTO_=:DEPARTAMENTO_";
  static constexpr const char* kDelete =
      "DELETE FROM DEPARTAMENTO WHERE DEPARTAMENTO_=:DEPARTAMENTO_";
  static inline const columnas::Registro kRegistros[] = {
      {"DEPARTAMENTO", "select", kSelect, kTabla},
      {"DEPARTAMENTO", "insert", kInsert, kTabla},
      {"DEPARTAMENTO", "update", kUpdate, kTabla},
      {"DEPARTAMENTO", "delete", kDelete, kTabla},
  };
};

TDepartamento::TDepartamento() {
  tabla_ = "DEPARTAMENTO";
  campoClave_ = Columnas::kClave;
  longitudCodigo_ = kAnchoCodigo;
  titulo_ = "Departamento";
  codigoObjeto_ = "DPTO";
}

void TDepartamento::Clear() {
  // Resets all three fields to empty strings before the flags are set.
  d_ = Datos{};
  SetFlags(true, false, false);
}

void TDepartamento::Assign(const TDepartamento& other) {
  SetDepartamento(other.d_.codigo);
  SetDescripcion(other.d_.descripcion);
  SetObservaciones(other.d_.observaciones);
}

void TDepartamento::SetDatos(db::Command& row) {
  columnas::Cargar<TDepartamento>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

int TDepartamento::Select(db::Query& query) {
  // The query is closed before the width check, so a code that is too long leaves it closed; for
  // example, "ABCDE" (5 characters) returns 0 with the object unchanged and runs no SELECT.
  query.Close();
  if (!columnwidth::Fits(d_.codigo, kAnchoCodigo)) return 0;  // no department has it
  query.SetSQL(Columnas::kSelect);
  columnas::AsignarParametros<TDepartamento>(Columnas::kTabla, *this, query);
  return OpenAndLoad(query);
}

int TDepartamento::Guardar(db::Statement& sql, const char* texto) {
  // Shared by Insert and Update: the table binds all three parameters, and Execute's result is
  // returned as the row count.
  sql.SetSQL(texto);
  columnas::AsignarParametros<TDepartamento>(Columnas::kTabla, *this, sql);
  return sql.Execute();
}

int TDepartamento::Insert(db::Statement& sql) {
  const int rows = Guardar(sql, Columnas::kInsert);
  SetFlags(false, false, false);
  return rows;
}

int TDepartamento::Update(db::Statement& sql) {
  sql.Close();
  // A code longer than the column names no stored department.
  const int rows = columnwidth::Fits(d_.codigo, kAnchoCodigo) ? Guardar(sql, Columnas::kUpdate) : 0;
  SetFlags(false, false, true);
  return rows;
}

int TDepartamento::Delete(db::Statement& sql) {
  sql.Close();
  int rows = 0;
  // The flags are cleared whether or not a row was deleted, including when a code that is too long
  // skips the statement.
  if (columnwidth::Fits(d_.codigo, kAnchoCodigo)) {
    sql.SetSQL(Columnas::kDelete);
    columnas::AsignarParametros<TDepartamento>(Columnas::kTabla, *this, sql);
    rows = sql.Execute();
  }
  SetFlags(false, false, false);
  return rows;
}

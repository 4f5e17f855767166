/*
 * Loads a catalogue right from the PERM_ aliases that selects give its columns, inserts its
 * PERMISO row, and finds one by its key. The column table maps each field both to its PERMISO
 * column, used for binding, and to the alias it is read under. SetDatos reads the profile's VALOR
 * separately, and only when the row carries PERM_VALOR. The catalogue select brings no VALOR.
 */
#include "config/Permiso.h"

#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/core/RowFields.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

// PERMISO's row, loaded under the PERM_ aliases the profile's and the
// catalogue's selects give it. VALOR is the profile's (PERF_PERM), read by
// hand where a select brings it.
struct TPermiso::Columnas {
  using T = columnas::Tabla<TPermiso, &TPermiso::d_>;
  // Loading reads the CargaComo alias, while Insert binds the plain column name.
  static constexpr columnas::Columna<TPermiso> kTabla[] = {
      T::De<&Datos::permiso>("PERMISO_", kAnchoPermiso).CargaComo("PERM_PERMISO_"),
      T::De<&Datos::nombre>("NOMBRE", 60).CargaComo("PERM_NOMBRE"),
      T::De<&Datos::descripcion>("DESCRIPCION", 255).CargaComo("PERM_DESCRIPCION"),
      T::De<&Datos::categoria>("CATEGORIA", 30).CargaComo("PERM_CATEGORIA"),
      T::De<&Datos::valorActivo>("VALORACTIVO").CargaComo("PERM_VALORACTIVO"),
  };
  // Insert writes only the key, name and description; CATEGORIA and VALORACTIVO are not part of
  // its statement.
  static constexpr const char* kInsert[] = {"PERMISO_", "NOMBRE", "DESCRIPCION"};
  static inline const columnas::Registro kRegistroInsert{"PERMISO", "insert", kInsert};
};

TPermiso::TPermiso() {
  tabla_ = "PERMISO";
  campoClave_ = "PERMISO_";
  longitudCodigo_ = kAnchoPermiso;
  titulo_ = "Permiso";
}

void TPermiso::SetDatos(db::Command& row) {
  columnas::Cargar<TPermiso>(Columnas::kTabla, *this, row);
  rowfields::ReadInteger(row, "PERM_VALOR", d_.valor);
  SetFlags(false, false, true);
}

int TPermiso::Insert(db::Statement& sql) {
  columnas::CheckAnchos<TPermiso>(Columnas::kTabla, *this, Columnas::kInsert);
  static const std::string texto = columnas::TextoInsert("PERMISO", Columnas::kInsert);
  sql.SetSQL(texto);
  columnas::Asignar<TPermiso>(Columnas::kTabla, *this, sql, Columnas::kInsert);
  const int rows = sql.Execute();
  SetFlags(false, false, false);
  return rows;
}

int TPermiso::Select(db::Query& query) {
  query.Close();
  // No catalogue row holds a longer name.
  if (!columnwidth::Fits(d_.permiso, kAnchoPermiso)) return 0;
  // Each column is aliased to the name the column table loads it under.
  query.SetSQL(
      "SELECT PERMISO_ AS PERM_PERMISO_, NOMBRE AS PERM_NOMBRE, DESCRIPCION AS PERM_DESCRIPCION, "
      "CATEGORIA AS PERM_CATEGORIA, VALORACTIVO AS PERM_VALORACTIVO\n"
      "FROM PERMISO\n"
      "WHERE PERMISO_ = :PERMISO_");
  query.ParamByName("PERMISO_").SetString(d_.permiso);
  return OpenAndLoad(query);
}

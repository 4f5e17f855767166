/*
 * Maps a brand onto the MARCA table through a column table of its three columns. SetDatos reads a
 * row into the brand. Insert and Update build their statement text once, then share Guardar to
 * bind the columns and run the statement. Update does nothing for a code wider than the key
 * column. Clear, SetDatos and Guardar each set the state flags.
 */
#include "model/articles/Marca.h"

#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "platform/db/Statement.h"

struct TMarca::Columnas {
  using T = columnas::Tabla<TMarca, &TMarca::d_>;
  // Key width, shared by the constructor's longitudCodigo_ and the check in Update.
  static constexpr size_t kAnchoCodigo = 8;
  static constexpr columnas::Columna<TMarca> kTabla[] = {
      T::De<&Datos::codigo>("MARCA_", kAnchoCodigo),
      T::De<&Datos::marca>("MARCA", 40),
      T::De<&Datos::descripcion>("DESCRIPCION", 100),
  };
  static constexpr const char* kInsert[] = {"MARCA_", "MARCA", "DESCRIPCION"};
  // The key MARCA_ comes last, after the columns it updates, matching the update text that names
  // MARCA_ as its key.
  static constexpr const char* kUpdate[] = {"MARCA", "DESCRIPCION", "MARCA_"};
  static inline const columnas::Registro kRegistroInsert{"MARCA", "insert", kInsert};
  static inline const columnas::Registro kRegistroUpdate{"MARCA", "update", kUpdate};
};

TMarca::TMarca() {
  tabla_ = "MARCA";
  campoClave_ = "MARCA_";
  longitudCodigo_ = Columnas::kAnchoCodigo;
  titulo_ = "Marca";
  codigoObjeto_ = "MARCA";
}

void TMarca::Clear() {
  d_ = Datos{};
  SetFlags(true, false, false);
}

void TMarca::Assign(const TMarca& other) { d_ = other.d_; }

Variant TMarca::GetCodigo() const { return Variant(d_.codigo); }
void TMarca::SetCodigo(const Variant& codigo) { d_.codigo = codigo.AsString(); }
std::string TMarca::GetNombre() const { return d_.descripcion; }
std::string TMarca::GetNombreSecundario() const { return {}; }

void TMarca::SetDatos(db::Command& row) {
  columnas::Cargar<TMarca>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

int TMarca::Guardar(db::Statement& sql, const std::string& texto) {
  sql.SetSQL(texto);
  // Binds the columns named in kUpdate for both statements; it holds the same three columns as
  // kInsert, so every parameter of either text is bound.
  columnas::Asignar<TMarca>(Columnas::kTabla, *this, sql, Columnas::kUpdate);
  const int rows = sql.Execute();
  // The flags are cleared after any execution, including one that touched no row.
  nuevo_ = false;
  modificado_ = false;
  return rows;
}

int TMarca::Insert(db::Statement& sql) {
  // Built on the first call only; later calls reuse the text.
  static const std::string texto = columnas::TextoInsert("MARCA", Columnas::kInsert);
  return Guardar(sql, texto);
}

int TMarca::Update(db::Statement& sql) {
  // A code longer than the column names no stored brand.
  if (!columnwidth::Fits(d_.codigo, Columnas::kAnchoCodigo)) return 0;
  static const std::string texto = columnas::TextoUpdate("MARCA", Columnas::kUpdate, {"MARCA_"});
  return Guardar(sql, texto);
}

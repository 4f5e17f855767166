/*
 * Reads and writes PERFIL_TERM rows by profile code through a column table shared with the generic
 * loaders and binders. Insert and Update check both text lengths first and raise with a message
 * naming the column. Select, Update and Delete treat a code longer than PERFIL_ as matching no
 * row: they return 0 and run no statement. SetFlags(true, false, false) follows Clear. SetDatos
 * and Update set only the third flag. Insert and Delete leave all three false.
 */
#include "model/pos/PerfilTerminal.h"

#include "model/core/Columnas.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

constexpr size_t kAnchoPerfil = 10;        // PERFIL_TERM.PERFIL_
constexpr size_t kAnchoDescripcion = 100;  // PERFIL_TERM.DESCPERFIL

// Firebird refuses a bound text longer than the column it is compared with;
// no stored profile can have such a code.
bool CabeEnClave(const std::string& codigo) { return Utf8Length(codigo) <= kAnchoPerfil; }

// Lengths are counted in UTF-8 characters, not bytes: "ÁREA" is 5 bytes but 4 characters, so it
// passes a limit of 4. The code is checked before the description, so when both are too long the
// message names PERFIL_.
void CompruebaAnchos(const std::string& perfil, const std::string& descripcion) {
  if (!CabeEnClave(perfil)) {
    throw Exception("El código de perfil \"" + perfil + "\" supera los " +
                    std::to_string(kAnchoPerfil) + " caracteres de PERFIL_.");
  }
  if (Utf8Length(descripcion) > kAnchoDescripcion) {
    throw Exception("La descripción del perfil \"" + perfil + "\" supera los " +
                    std::to_string(kAnchoDescripcion) + " caracteres de DESCPERFIL.");
  }
}

}  // namespace

// PERFIL_TERM's row. Its widths are checked first, with messages of their
// own (CompruebaAnchos).
struct TPerfilTerminal::Columnas {
  using T = columnas::Tabla<TPerfilTerminal, &TPerfilTerminal::d_>;
  // The widths given here are the ones the generic Cargar and Asignar use for each column.
  static constexpr columnas::Columna<TPerfilTerminal> kTabla[] = {
      T::De<&Datos::perfil>("PERFIL_", kAnchoPerfil),
      T::De<&Datos::descPerfil>("DESCPERFIL", kAnchoDescripcion),
  };
  static constexpr const char* kInsert[] = {"PERFIL_", "DESCPERFIL"};
  // PERFIL_ comes last because Update passes it to TextoUpdate as the key. The code is only bound
  // into the WHERE clause, so an Update cannot change a profile's code.
  static constexpr const char* kUpdate[] = {"DESCPERFIL", "PERFIL_"};
  static inline const columnas::Registro kRegistroInsert{"PERFIL_TERM", "insert", kInsert};
  static inline const columnas::Registro kRegistroUpdate{"PERFIL_TERM", "update", kUpdate};
};

// longitudCodigo_ matches kAnchoPerfil, so the generic code length and the column width stay the
// same.
TPerfilTerminal::TPerfilTerminal() {
  tabla_ = "PERFIL_TERM";
  campoClave_ = "PERFIL_";
  longitudCodigo_ = kAnchoPerfil;
  titulo_ = "Perfil Terminal";
  codigoObjeto_ = "PERTER";
}

void TPerfilTerminal::Clear() {
  d_ = Datos{};
  SetFlags(true, false, false);
}

void TPerfilTerminal::SetDatos(db::Command& row) {
  columnas::Cargar<TPerfilTerminal>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

int TPerfilTerminal::Insert(db::Statement& sql) {
  // Closing first lets a statement still open from an earlier call take the new text.
  sql.Close();
  // The check runs before SetSQL, so an oversized text stops the call before anything is executed.
  CompruebaAnchos(d_.perfil, d_.descPerfil);
  // The insert text is built once, on the first call, because the column list is fixed.
  static const std::string texto = columnas::TextoInsert("PERFIL_TERM", Columnas::kInsert);
  sql.SetSQL(texto);
  columnas::Asignar<TPerfilTerminal>(Columnas::kTabla, *this, sql, Columnas::kInsert);
  const int rows = sql.Execute();
  SetFlags(false, false, false);
  return rows;
}

int TPerfilTerminal::Select(db::Query& query) {
  query.Close();
  // Without this check the bound parameter would be refused by the database. With it the query is
  // never opened and the loaded data stays as it was.
  if (!CabeEnClave(d_.perfil)) return 0;
  query.SetSQL("SELECT PERFIL_, DESCPERFIL\nFROM PERFIL_TERM\nWHERE PERFIL_ = :PERFIL_");
  query.ParamByName("PERFIL_").SetString(d_.perfil);
  return OpenAndLoad(query);
}

int TPerfilTerminal::Delete(db::Statement& sql) {
  sql.Close();
  int rows = 0;
  if (CabeEnClave(d_.perfil)) {
    sql.SetSQL("DELETE FROM PERFIL_TERM WHERE PERFIL_ = :PERFIL_");
    sql.ParamByName("PERFIL_").SetString(d_.perfil);
    rows = sql.Execute();
  }
  // The flags are reset even when an oversized code skipped the delete and 0 rows are returned.
  SetFlags(false, false, false);
  return rows;
}

int TPerfilTerminal::Update(db::Statement& sql) {
  sql.Close();
  if (!CabeEnClave(d_.perfil)) return 0;
  // The code has already passed CabeEnClave here, so the only thing that can raise at this point
  // is the description's length.
  CompruebaAnchos(d_.perfil, d_.descPerfil);
  static const std::string texto =
      columnas::TextoUpdate("PERFIL_TERM", Columnas::kUpdate, {"PERFIL_"});
  sql.SetSQL(texto);
  columnas::Asignar<TPerfilTerminal>(Columnas::kTabla, *this, sql, Columnas::kUpdate);
  const int rows = sql.Execute();
  SetFlags(false, false, true);
  return rows;
}

Variant TPerfilTerminal::GetCodigo() const { return Variant(d_.perfil); }
void TPerfilTerminal::SetCodigo(const Variant& codigo) { d_.perfil = codigo.AsString(); }
std::string TPerfilTerminal::GetNombre() const { return d_.descPerfil; }

/*
 * Reads and writes a profile's row in PERFIL and the values of its rights in PERF_PERM, always on
 * the query or statement the caller passes. The column table Columnas drives loading (SetDatos)
 * and the INSERT and UPDATE of the PERFIL row, while GetValorPermiso, Select and Delete write
 * their SQL by hand. Insert and Update write the profile row first and then hand the same
 * statement to SavePermisos, which writes one PERF_PERM row per right in permisos_ and adds to
 * PERMISO any right the server reports missing. Select, Delete and GetValorPermiso answer 0 for a
 * code longer than its column instead of querying.
 */
#include "config/Perfil.h"

#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

// The name of the foreign key from PERF_PERM to PERMISO: the server's error
// names it when a right is missing from the catalogue.
constexpr std::string_view kFaltaPermiso = "PERF_PERM_PERMISO";

}  // namespace

// kUpdate also lists PERFIL_, because TextoUpdate takes it as the key of the WHERE and Asignar has
// to bind it along with NOMBRE.
struct TPerfil::Columnas {
  using T = columnas::Tabla<TPerfil, &TPerfil::d_>;
  static constexpr columnas::Columna<TPerfil> kTabla[] = {
      T::De<&Datos::codigo>("PERFIL_", kAnchoPerfil),
      T::De<&Datos::nombre>("NOMBRE", 60),
  };
  static constexpr const char* kInsert[] = {"PERFIL_", "NOMBRE"};
  static constexpr const char* kUpdate[] = {"NOMBRE", "PERFIL_"};
  static inline const columnas::Registro kRegistroInsert{"PERFIL", "insert", kInsert};
  static inline const columnas::Registro kRegistroUpdate{"PERFIL", "update", kUpdate};
};

// The values of the profile's rights, written with one statement per right
// and bound by hand from the profile and each right.
constexpr const char* kGuardarValor =
    "UPDATE OR INSERT INTO PERF_PERM (PERFIL_, PERMISO_, VALOR) VALUES (:PERFIL_, :PERMISO_, "
    ":VALOR) MATCHING (PERFIL_, PERMISO_)";
const columnas::Registro kRegistroValores{"PERF_PERM", "update or insert", kGuardarValor};

// The list of rights is created with a pointer to this profile and is owned by it through
// permisos_.
TPerfil::TPerfil() : permisos_(std::make_unique<TConjuntoPermisos>(this)) {
  tabla_ = "PERFIL";
  campoClave_ = "PERFIL_";
  longitudCodigo_ = kAnchoPerfil;
  titulo_ = "Perfil de usuario";
  codigoObjeto_ = "PERUSR";
}

TPerfil::~TPerfil() = default;

void TPerfil::Clear() {
  d_ = Datos{};
  permisos_->ClearLista();
  SetFlags(true, false, false);
}

void TPerfil::SetDatos(db::Command& row) {
  columnas::Cargar<TPerfil>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

Variant TPerfil::GetCodigo() const { return Variant(d_.codigo); }
void TPerfil::SetCodigo(const Variant& codigo) { d_.codigo = codigo.AsString(); }
std::string TPerfil::GetNombre() const { return d_.nombre; }

int TPerfil::GetValorPermiso(db::Query& query, std::string_view permiso) {
  // Closed first so that the query can take new SQL whatever it ran last.
  query.Close();
  // A code or a right longer than its column has no stored value.
  if (!columnwidth::Fits(d_.codigo, kAnchoPerfil) ||
      !columnwidth::Fits(permiso, TPermiso::kAnchoPermiso))
    return 0;
  query.SetSQL(
      "SELECT VALOR\nFROM PERF_PERM PP\nWHERE PP.PERFIL_=:PERFIL_ AND PP.PERMISO_=:PERMISO_");
  query.ParamByName("PERFIL_").SetString(d_.codigo);
  query.ParamByName("PERMISO_").SetString(std::string(permiso));
  query.Open();
  // With no PERF_PERM row for the pair the result stays 0; a row stored with VALOR 12 gives 12.
  int valor = 0;
  if (!query.IsEmpty()) {
    query.First();
    valor = query.FieldByName("VALOR").AsInteger();
  }
  query.Close();
  return valor;
}

int TPerfil::Insert(db::Statement& sql) {
  columnas::CheckAnchos<TPerfil>(Columnas::kTabla, *this, Columnas::kInsert);
  // Built on the first insert and reused by every later call, for any profile.
  static const std::string texto = columnas::TextoInsert("PERFIL", Columnas::kInsert);
  sql.SetSQL(texto);
  columnas::Asignar<TPerfil>(Columnas::kTabla, *this, sql, Columnas::kInsert);
  const int rows = ExecuteAndClose(sql);
  SavePermisos(sql);
  SetFlags(false, false, false);
  return rows;
}

int TPerfil::Select(db::Query& query) {
  query.Close();
  if (!columnwidth::Fits(d_.codigo, kAnchoPerfil)) return 0;
  query.SetSQL("SELECT PERFIL_, NOMBRE\nFROM PERFIL PF\nWHERE PF.PERFIL_ = :PERFIL_");
  query.ParamByName("PERFIL_").SetString(d_.codigo);
  return OpenAndLoad(query);
}

// A code too wide for the column can match no row, so nothing runs and 0 is returned; the flags
// are reset either way.
int TPerfil::Delete(db::Statement& sql) {
  sql.Close();
  int rows = 0;
  if (columnwidth::Fits(d_.codigo, kAnchoPerfil)) {
    sql.SetSQL("DELETE FROM PERFIL WHERE PERFIL_ = :PERFIL_");
    sql.ParamByName("PERFIL_").SetString(d_.codigo);
    rows = ExecuteAndClose(sql);
  }
  SetFlags(false, false, false);
  return rows;
}

int TPerfil::Update(db::Statement& sql) {
  columnas::CheckAnchos<TPerfil>(Columnas::kTabla, *this, Columnas::kInsert);
  static const std::string texto = columnas::TextoUpdate("PERFIL", Columnas::kUpdate, {"PERFIL_"});
  sql.SetSQL(texto);
  columnas::Asignar<TPerfil>(Columnas::kTabla, *this, sql, Columnas::kUpdate);
  const int rows = ExecuteAndClose(sql);
  SavePermisos(sql);
  SetFlags(false, false, true);
  return rows;
}

int TPerfil::SavePermisos(db::Statement& sql) {
  // The text is set once for the whole list; each right rebinds its three parameters, and an empty
  // list writes nothing.
  sql.SetSQL(kGuardarValor);
  for (int i = 0; i < permisos_->GetCount(); ++i) {
    const TPermiso& permiso = *permisos_->GetItem(i);
    columnwidth::Check(d_.codigo, kAnchoPerfil, "PERFIL_");
    columnwidth::Check(permiso.GetPermiso(), TPermiso::kAnchoPermiso, "PERMISO_");
    auto bind = [&] {
      sql.ParamByName("PERFIL_").SetString(d_.codigo);
      sql.ParamByName("PERMISO_").SetString(permiso.GetPermiso());
      sql.ParamByName("VALOR").SetInteger(permiso.GetValor());
    };
    bind();
    try {
      sql.ExecQuery();
      sql.Close();
    } catch (const Exception& e) {
      // Only the server's foreign-key error, recognised by kFaltaPermiso in its message, is
      // handled here; any other error reaches the caller, with the rights before it already sent
      // in the caller's transaction.
      if (e.Message().find(kFaltaPermiso) == std::string::npos) throw;
      sql.Close();
      // The right is not in the catalogue yet: add it under its own name.
      db::Statement alta(*sql.GetDatabase(), *sql.GetTransaction());
      alta.SetSQL("INSERT INTO PERMISO (PERMISO_, NOMBRE) VALUES (:PERMISO_, :NOMBRE)");
      alta.ParamByName("PERMISO_").SetString(permiso.GetPermiso());
      alta.ParamByName("NOMBRE").SetString(permiso.GetPermiso());
      alta.ExecQuery();
      alta.Close();
      // The values are bound again before the second run, and an error from this run is not
      // caught.
      bind();
      sql.ExecQuery();
      sql.Close();
    }
  }
  // The size of the list, not a count of rows changed.
  return permisos_->GetCount();
}

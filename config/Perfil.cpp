#include "config/Perfil.h"

#include "model/core/ColumnWidth.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

constexpr size_t kAnchoNombre = 60;  // PERFIL.NOMBRE

// The name of the foreign key from PERF_PERM to PERMISO: the server's error
// names it when a right is missing from the catalogue.
constexpr std::string_view kFaltaPermiso = "PERF_PERM_PERMISO";

}  // namespace

TPerfil::TPerfil() : permisos_(std::make_unique<TConjuntoPermisos>(this)) {
  tabla_ = "PERFIL";
  campoClave_ = "PERFIL_";
  longitudCodigo_ = kAnchoPerfil;
  titulo_ = "Perfil de usuario";
  codigoObjeto_ = "PERUSR";
}

TPerfil::~TPerfil() = default;

void TPerfil::Clear() {
  codigoPerfil_.clear();
  nombre_.clear();
  permisos_->ClearLista();
  SetFlags(true, false, false);
}

void TPerfil::SetDatos(db::Command& row) {
  codigoPerfil_ = row.FieldByName("PERFIL_").AsString();
  nombre_ = row.FieldByName("NOMBRE").AsString();
  SetFlags(false, false, true);
}

Variant TPerfil::GetCodigo() const { return Variant(codigoPerfil_); }
void TPerfil::SetCodigo(const Variant& codigo) { codigoPerfil_ = codigo.AsString(); }
std::string TPerfil::GetNombre() const { return nombre_; }

int TPerfil::GetValorPermiso(db::Query& query, std::string_view permiso) {
  query.Close();
  // A code or a right longer than its column has no stored value.
  if (!columnwidth::Fits(codigoPerfil_, kAnchoPerfil) ||
      !columnwidth::Fits(permiso, TPermiso::kAnchoPermiso))
    return 0;
  query.ClearSQL();
  query.AddSQL("SELECT VALOR");
  query.AddSQL("FROM PERF_PERM PP");
  query.AddSQL("WHERE PP.PERFIL_=:PERFIL_ AND PP.PERMISO_=:PERMISO_");
  query.ParamByName("PERFIL_").SetString(codigoPerfil_);
  query.ParamByName("PERMISO_").SetString(std::string(permiso));
  if (!query.Prepared()) query.Prepare();
  query.Open();
  int valor = 0;
  if (!query.IsEmpty()) {
    query.First();
    valor = query.FieldByName("VALOR").AsInteger();
  }
  query.Close();
  return valor;
}

int TPerfil::Insert(db::Statement& sql) {
  columnwidth::Check(codigoPerfil_, kAnchoPerfil, "PERFIL_");
  columnwidth::Check(nombre_, kAnchoNombre, "NOMBRE");
  sql.Close();
  sql.SetSQL("INSERT INTO PERFIL (PERFIL_, NOMBRE) VALUES (:PERFIL_, :NOMBRE)");
  sql.ParamByName("PERFIL_").SetString(codigoPerfil_);
  sql.ParamByName("NOMBRE").SetString(nombre_);
  const int rows = ExecuteAndClose(sql);
  SavePermisos(sql);
  SetFlags(false, false, false);
  return rows;
}

int TPerfil::Select(db::Query& query) {
  query.Close();
  if (!columnwidth::Fits(codigoPerfil_, kAnchoPerfil)) return 0;
  query.ClearSQL();
  query.AddSQL("SELECT PERFIL_, NOMBRE");
  query.AddSQL("FROM PERFIL PF");
  query.AddSQL("WHERE PF.PERFIL_ = :PERFIL_");
  query.ParamByName("PERFIL_").SetString(codigoPerfil_);
  return OpenAndLoad(query);
}

int TPerfil::Delete(db::Statement& sql) {
  sql.Close();
  int rows = 0;
  if (columnwidth::Fits(codigoPerfil_, kAnchoPerfil)) {
    sql.SetSQL("DELETE FROM PERFIL WHERE PERFIL_ = :PERFIL_");
    sql.ParamByName("PERFIL_").SetString(codigoPerfil_);
    rows = ExecuteAndClose(sql);
  }
  SetFlags(false, false, false);
  return rows;
}

int TPerfil::Update(db::Statement& sql) {
  columnwidth::Check(codigoPerfil_, kAnchoPerfil, "PERFIL_");
  columnwidth::Check(nombre_, kAnchoNombre, "NOMBRE");
  sql.Close();
  sql.ClearSQL();
  sql.AddSQL("UPDATE PERFIL SET PERFIL_=:PERFIL_, NOMBRE=:NOMBRE_");
  sql.AddSQL("WHERE PERFIL_=:PERFIL_");
  sql.ParamByName("PERFIL_").SetString(codigoPerfil_);
  sql.ParamByName("NOMBRE_").SetString(nombre_);
  const int rows = ExecuteAndClose(sql);
  SavePermisos(sql);
  SetFlags(false, false, true);
  return rows;
}

int TPerfil::SavePermisos(db::Statement& sql) {
  sql.Close();
  sql.SetSQL(
      "UPDATE OR INSERT INTO PERF_PERM (PERFIL_, PERMISO_, VALOR) VALUES (:PERFIL_, :PERMISO_, "
      ":VALOR) MATCHING (PERFIL_, PERMISO_)");
  for (int i = 0; i < permisos_->GetCount(); ++i) {
    const TPermiso& permiso = *permisos_->GetItem(i);
    columnwidth::Check(codigoPerfil_, kAnchoPerfil, "PERFIL_");
    columnwidth::Check(permiso.GetPermiso(), TPermiso::kAnchoPermiso, "PERMISO_");
    auto bind = [&] {
      sql.ParamByName("PERFIL_").SetString(codigoPerfil_);
      sql.ParamByName("PERMISO_").SetString(permiso.GetPermiso());
      sql.ParamByName("VALOR").SetInteger(permiso.GetValor());
    };
    bind();
    try {
      sql.ExecQuery();
      sql.Close();
    } catch (const Exception& e) {
      if (e.Message().find(kFaltaPermiso) == std::string::npos) throw;
      sql.Close();
      // The right is not in the catalogue yet: add it under its own name.
      db::Statement alta(*sql.GetDatabase(), *sql.GetTransaction());
      alta.SetSQL("INSERT INTO PERMISO (PERMISO_, NOMBRE) VALUES (:PERMISO_, :NOMBRE)");
      alta.ParamByName("PERMISO_").SetString(permiso.GetPermiso());
      alta.ParamByName("NOMBRE").SetString(permiso.GetPermiso());
      alta.ExecQuery();
      alta.Close();
      bind();
      sql.ExecQuery();
      sql.Close();
    }
  }
  return permisos_->GetCount();
}

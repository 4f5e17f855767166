#include "config/Usuario.h"

#include "config/Perfil.h"
#include "model/core/ColumnWidth.h"
#include "platform/core/Exception.h"
#include "platform/db/Command.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

// The one USR row this program accepts, spelt exactly so.
constexpr const char* kAdministrador = "kelpo";
constexpr const char* kPerfilAdministrador = "ADM";
constexpr int kTodosLosPermisos = 15;

// The texts of the login go in as parameters cast to the columns' widths.
constexpr const char* kPorTag = " WHERE USRTAGID = CAST(:USRTAGID AS VARCHAR(50))";
constexpr const char* kPorLogin =
    " WHERE login = CAST(:login AS VARCHAR(30)) AND pass = CAST(:pass AS VARCHAR(30))";

}  // namespace

TUsuario::TUsuario() : Perfil(std::make_shared<TPerfil>()) { NivelesPermiso.fill(15); }

TUsuario::~TUsuario() = default;

void TUsuario::Clear() {
  SetMascaraPermiso1(8);
  SetMascaraPermiso2(4);
  SetMascaraPermiso3(2);
  SetMascaraPermiso4(1);
  Perfil->Clear();
  UsrTagId.clear();
}

void TUsuario::SetDatos(db::Command& row) {
  NombreLogin = row.FieldByName("LOGIN").AsString();
  Pass = row.FieldByName("PASS").AsString();
  if (const db::Field* tag = row.FindField("USRTAGID")) UsrTagId = tag->AsString();
  if (const db::Field* vendedor = row.FindField("VENDEDOR_")) Vendedor = vendedor->AsString();
  Perfil->Clear();
  // A row without a profile column, or with an unreadable one, leaves the
  // user without profile rather than refusing the row.
  try {
    const db::Field& perfil = row.FieldByName("PERFIL_");
    if (!perfil.IsNull()) Perfil->SetPerfil(perfil.AsString());
  } catch (...) {
    Perfil->Clear();
  }
}

int TUsuario::Insert(db::Statement&) { return 0; }

int TUsuario::Delete(db::Statement&) { return 0; }

void TUsuario::Assign(const TUsuario& other) {
  NombreLogin = other.NombreLogin;
  Pass = other.Pass;
  Vendedor = other.Vendedor;
  Perfil = other.Perfil;
  UsrTagId = other.UsrTagId;
}

int TUsuario::Login(db::Query& query, const std::string& tagId) {
  esAdministrador_ = false;
  const bool porTag = !tagId.empty();
  if (porTag) {
    if (!columnwidth::Fits(tagId, kAnchoUsrTagId)) return 0;
  } else {
    if (NombreLogin.empty() || Pass.empty()) return 0;
    // No stored user has a longer one.
    if (!columnwidth::Fits(NombreLogin, kAnchoLogin) || !columnwidth::Fits(Pass, kAnchoPass))
      return 0;
  }
  auto prepara = [&](const char* tabla) {
    query.Close();
    query.ClearSQL();
    query.AddSQL(std::string("SELECT * FROM ") + tabla + (porTag ? kPorTag : kPorLogin));
    if (porTag) {
      query.ParamByName("USRTAGID").SetString(tagId);
    } else {
      query.ParamByName("login").SetString(NombreLogin);
      query.ParamByName("pass").SetString(Pass);
    }
    if (!query.Prepared()) query.Prepare();
    query.Open();
  };

  prepara("USR");
  const int usuarios = query.RecordCount();
  if (usuarios > 0) {
    // Of USR only the administrator counts; any other row refuses the login
    // without looking at the salespeople.
    if (query.FieldByName("LOGIN").AsString() != kAdministrador) return 0;
    Clear();
    NombreLogin = kAdministrador;
    Perfil->SetPerfil(kPerfilAdministrador);
    esAdministrador_ = true;
    return usuarios;
  }

  prepara("VENDEDOR");
  const int vendedores = query.RecordCount();
  if (vendedores > 0) {
    query.First();
    SetDatos(query);
  }
  query.Close();
  return vendedores;
}

int TUsuario::Select(db::Query& query) {
  query.Close();
  query.SetSQL("SELECT * FROM USR WHERE UPPER(login) = UPPER('kelpo')");
  if (!query.Prepared()) query.Prepare();
  query.Open();
  const int count = query.RecordCount();
  if (count > 0) {
    query.First();
    Pass = query.FieldByName("PASS").AsString();
    UsrTagId = query.FieldByName("USRTAGID").AsString();
  }
  query.Close();
  return count;
}

int TUsuario::Update(db::Statement& sql) {
  columnwidth::Check(Pass, kAnchoPass, "PASS");
  columnwidth::Check(UsrTagId, kAnchoUsrTagId, "USRTAGID");
  sql.Close();
  sql.SetSQL(
      "UPDATE USR SET PASS = :NEWPASS, USRTAGID=:USRTAGID WHERE UPPER(LOGIN) = UPPER('kelpo')");
  sql.ParamByName("NEWPASS").SetString(Pass);
  if (UsrTagId.empty())
    sql.ParamByName("USRTAGID").SetNull();
  else
    sql.ParamByName("USRTAGID").SetString(UsrTagId);
  return ExecuteAndClose(sql);
}

int TUsuario::GetPermiso(db::Query& query, std::string_view permiso) {
  if (Perfil->GetCodigoPerfil() == kPerfilAdministrador) return kTodosLosPermisos;
  return Perfil->GetValorPermiso(query, permiso);
}

int TUsuario::GetPermisoCoste() {
  if (!queryGeneral_) throw Exception("No hay consulta de la base de datos para leer permisos.");
  return GetPermiso(*queryGeneral_, "COSTE");
}

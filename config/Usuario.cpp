#include "config/Usuario.h"

#include "config/Perfil.h"
#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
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

using C = columnas::Campos<TUsuario>;

// The columns of USR and VENDEDOR the user reads and writes. PERFIL_ is read
// by hand: a row without it, or with one that cannot be read, leaves the
// user without profile rather than refusing the row.
constexpr columnas::Columna<TUsuario> kTabla[] = {
    C::De<&TUsuario::NombreLogin>("LOGIN", TUsuario::kAnchoLogin),
    C::De<&TUsuario::Pass>("PASS", TUsuario::kAnchoPass),
    C::De<&TUsuario::UsrTagId>("USRTAGID", TUsuario::kAnchoUsrTagId, columnas::Regla::NuloSiVacio)
        .Opcional(),
    C::De<&TUsuario::Vendedor>("VENDEDOR_", 10).Opcional(),
};

// The administrator's row, found by its login in any case; its name goes in
// as a parameter like every other value.
constexpr const char* kSelectAdministrador =
    "SELECT * FROM USR WHERE UPPER(login) = UPPER(CAST(:ADMINISTRADOR AS VARCHAR(30)))";
// What the administrator's row keeps of this program: its password and tag.
constexpr const char* kUpdateAdministrador =
    "UPDATE USR SET PASS = :PASS, USRTAGID = :USRTAGID\n"
    "WHERE UPPER(LOGIN) = UPPER(CAST(:ADMINISTRADOR AS VARCHAR(30)))";
constexpr const char* kAdministradorGuarda[] = {"PASS", "USRTAGID"};
const columnas::Registro kRegistroUpdate{
    "USR", "update", kUpdateAdministrador, kTabla, {"ADMINISTRADOR"}};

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
  columnas::Cargar<TUsuario>(kTabla, *this, row);
  Perfil->Clear();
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
    query.ClearSQL();
    query.AddSQL(std::string("SELECT * FROM ") + tabla + (porTag ? kPorTag : kPorLogin));
    if (porTag) {
      // The badge logs a user in on its own: it is a password to the log.
      db::Param& tag = query.ParamByName("USRTAGID");
      tag.SetString(tagId);
      tag.SetSecret();
    } else {
      query.ParamByName("login").SetString(NombreLogin);
      query.ParamByName("pass").SetString(Pass);
    }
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
  query.SetSQL(kSelectAdministrador);
  query.ParamByName("ADMINISTRADOR").SetString(kAdministrador);
  query.Open();
  const int count = query.RecordCount();
  if (count > 0) {
    query.First();
    columnas::CargarColumnas<TUsuario>(kTabla, *this, query, kAdministradorGuarda);
  }
  query.Close();
  return count;
}

int TUsuario::Update(db::Statement& sql) {
  columnas::CheckAnchos<TUsuario>(kTabla, *this, kUpdateAdministrador);
  sql.SetSQL(kUpdateAdministrador);
  columnas::AsignarParametros<TUsuario>(kTabla, *this, sql);
  sql.ParamByName("ADMINISTRADOR").SetString(kAdministrador);
  sql.ParamByName("USRTAGID").SetSecret();
  return sql.Execute();
}

int TUsuario::GetPermiso(db::Query& query, std::string_view permiso) {
  if (Perfil->GetCodigoPerfil() == kPerfilAdministrador) return kTodosLosPermisos;
  return Perfil->GetValorPermiso(query, permiso);
}

int TUsuario::GetPermisoCoste() {
  if (!queryGeneral_) throw Exception("No hay consulta de la base de datos para leer permisos.");
  return GetPermiso(*queryGeneral_, "COSTE");
}

// tarvex-prepara-demo: gives a first start something to open. When the
// system database the program will look for is missing, it builds it (an
// embedded database with one connection) and, beside it, a demo company
// database from the creation scripts with the administrator account "kelpo".
// The account's password is made up here, at random, and printed once.
//
//   tarvex-prepara-demo <folder of CREATE_DB.sql, DATA_DB.sql, SYSTEM_DB.sql>
//
// It looks where the program looks: section Sistema of the common KWOB.ini,
// else the default connection, else the "Data" folder under the common data
// folder. A system database on a server is left alone.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "config/ConfigAlmacen.h"
#include "config/SecretStore.h"
#include "config/uCreaBDData.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Database.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ini/IniFile.h"
#include "util/AppFolders.h"
#include "util/FicheroPrivado.h"
#include "util/VistaPaths.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSistema = "TARVEXERP.SISTEMA.FDB";
constexpr const char* kDemo = "DEMO.FDB";
constexpr const char* kDescripcion = "Empresa de demostración";
constexpr const char* kClausulas = "PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252";
constexpr int kPrefijoDemo = 1;

struct Credenciales {
  std::string usuario;
  std::string contrasena;
};

// Builds a database from scripts; a failed build leaves no file behind.
void CreaBaseDatos(const fs::path& ruta, const Credenciales& cuenta,
                   std::initializer_list<fs::path> scripts,
                   const std::function<void(db::Database&, db::Transaction&)>& datos) {
  db::Database database;
  database.SetDatabaseName(ruta.string());
  database.SetUser(cuenta.usuario);
  database.SetPassword(cuenta.contrasena);
  const TFicheroDelMotor fichero(ruta.string());
  database.CreateDatabase(kClausulas);
  try {
    // The engine makes the file readable by its group; the company's will
    // hold the users' passwords.
    std::error_code ec;
    fichero.Aplica(ec);
    if (ec) throw std::system_error(ec, "No se ha podido proteger " + ruta.string());
    db::Transaction tr(database);
    db::ScriptRunner runner(database, tr);
    for (const fs::path& script : scripts) runner.RunFile(script.string());
    db::TransactionScope scope(tr);
    datos(database, tr);
    scope.Commit();
    database.Close();
  } catch (...) {
    try {
      database.DropDatabase();
    } catch (...) {
      std::error_code ignorado;
      fs::remove(ruta, ignorado);
    }
    throw;
  }
}

int Prepara(const fs::path& carpetaScripts) {
  TVistaPaths& paths = TVistaPaths::GetInstance();
  paths.SetSubFolder(AppFolders::SubFolderERP());
  const fs::path comun = paths.GetCommonDataFolder();
  const fs::path usuario = paths.GetAppDataFolder();

  TConfigAlmacen config((comun / "KWOB.ini").string());
  config.SetRutaIniUsuario((usuario / "KWOB.ini").string());
  std::string servidor, carpeta;
  if (config.IniComun->ValueExists("Sistema", "IPServidor")) {
    servidor = config.GetIPServidor();
    carpeta = config.GetRutaBD();
  } else {
    config.ReadConexionDefecto(servidor, carpeta);
  }
  servidor = Trim(servidor);
  if (!servidor.empty() && servidor != "0.0.0.0") {
    std::printf("La base de datos de sistema está en el servidor %s: no se prepara nada.\n",
                servidor.c_str());
    return 0;
  }
  const fs::path datos =
      carpeta.empty() ? comun / std::string(AppFolders::kData) : fs::path(carpeta);
  const fs::path sistema = datos / kSistema;
  if (fs::exists(sistema)) return 0;
  fs::create_directories(datos);

  const Credenciales cuenta{config.Secretos->GetUsuarioBD(), config.Secretos->GetContrasenaBD()};
  const fs::path demo = datos / kDemo;
  if (fs::exists(demo)) {
    std::printf("Se usa la base de datos de demostración que ya existía: %s\n", demo.c_str());
  } else {
    // The same administrator the database generator gives a new company.
    const std::string contrasena = TCreaBDData::ContrasenaAleatoria();
    CreaBaseDatos(demo, cuenta, {carpetaScripts / "CREATE_DB.sql", carpetaScripts / "DATA_DB.sql"},
                  [&](db::Database& database, db::Transaction& tr) {
                    TCreaBDData::CreaAdministrador(database, tr, contrasena);
                  });
    std::printf(
        "Base de datos de demostración creada: %s\n"
        "  Usuario:    %s\n"
        "  Contraseña: %s\n"
        "Anótela: no se vuelve a mostrar.\n",
        demo.c_str(), TCreaBDData::kAdministrador, contrasena.c_str());
  }

  CreaBaseDatos(sistema, cuenta, {carpetaScripts / "SYSTEM_DB.sql"},
                [&](db::Database& database, db::Transaction& tr) {
                  db::Statement sql(database, tr);
                  sql.SetSQL(
                      "INSERT INTO CONEXIONBD (ID, DESCRIPCION, IP, PORT, PATH, PREFIJOCFG, ORDEN) "
                      "VALUES (1, :DESCRIPCION, '0.0.0.0', 3050, :PATH, :PREFIJOCFG, 1)");
                  sql.ParamByName("DESCRIPCION").SetString(kDescripcion);
                  sql.ParamByName("PATH").SetString(demo.string());
                  sql.ParamByName("PREFIJOCFG").SetInteger(kPrefijoDemo);
                  sql.ExecQuery();
                });
  // No database server runs on a fresh machine: the system database and every
  // new connection (which starts from this server) use the embedded engine
  // until the user types an address.
  if (!config.IniComun->ValueExists("Sistema", "IPServidor")) {
    config.SetIPServidor("0.0.0.0");
    config.SetRutaBD(datos.string());
  }
  // The chooser opens with the demo selected, unless the user has a default.
  if (!config.IniUsuario->ValueExists("DATOS", "ConexionDefecto")) config.SetConexionDefecto(1);
  std::printf("Base de datos de sistema creada: %s\n", sistema.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "uso: %s <carpeta de los scripts de base de datos>\n", argv[0]);
    return 2;
  }
  try {
    return Prepara(argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tarvex-prepara-demo: %s\n", error.what());
    return 1;
  }
}

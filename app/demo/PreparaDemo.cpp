// tarvex-prepara-demo: gives a first start something to open. When the
// system database the program will look for is missing, it builds it (an
// embedded database with one connection) and, beside it, a demo company
// database from the creation scripts with the administrator account "kelpo".
// The account's password is made up here, at random, and printed once.
//
//   tarvex-prepara-demo <folder of CREATE_DB.sql, DATA_DB.sql, SYSTEM_DB.sql>
//                       [<folder of the demo's data: DATOS_DEMO.sql, ficheros/>]
//
// With the demo's data, a new demo company also gets the reference data the
// partners' imports need (series, warehouse, VAT types…) and a few sales of
// the day for their exports, its partners' settings point at them, and each
// partner's example files are copied to the folders those settings name, so
// that every import and export runs on the first start.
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
#include <utility>
#include <vector>

#include "app/demo/VentasDemo.h"
#include "config/ConfigAlmacen.h"
#include "config/SecretStore.h"
#include "config/uCreaBDData.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Database.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Service.h"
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

// Where each partner's example files go, below the common data folder: the
// folders its settings name.
struct TFicherosSocio {
  const char* origen;   // below the demo's "ficheros"
  const char* destino;  // below the common data folder
};
constexpr TFicherosSocio kFicherosSocios[] = {
    {"Begano", "IntercambioDatos/Begano"},
    {"Heineken", "IntercambioDatos/Heineken/Entradas"},
    {"Spar", "IntercambioDatos/Spar/tienda1"},
    {"Tien21", "IntercambioDatos/Tien21"},
    // Served by an FTP server of the user's (README): its "/ENVIO".
    {"EstrellaGalicia", "IntercambioDatos/EstrellaGalicia/ftp/ENVIO"},
};
// Folders the partners write to or move files into.
constexpr const char* kCarpetasVacias[] = {
    "IntercambioDatos/Heineken/Salidas",
    "IntercambioDatos/Spar/tienda1/importados",
    "IntercambioDatos/EstrellaGalicia/ftp/ENVIO/HISTORICO",
    "IntercambioDatos/EstrellaGalicia/ftp/RECEPCION",
};
// Spar's one store, in section Pondavia of the common KWOB.ini; its server
// is the local one of the README, its files already in its folder.
constexpr std::pair<const char*, const char*> kTiendaSpar[] = {
    {"SparNumTiendas", "1"}, {"edFTPHost_1", "ftp://127.0.0.1"},
    {"edFTPPort_1", "2121"}, {"edFTPUser_1", "anonymous"},
    {"edAlmacen_1", "001"},  {"edCarpetaLocal_1", "tienda1"},
};

// The settings of the demo's data that hold a folder of this machine.
void GuardaCarpetas(db::Database& database, db::Transaction& tr, const fs::path& comun) {
  static constexpr const char* kInsert =
      "INSERT INTO CONFIG (SECTION, OPTIONNAME, OPTIONVALUE) VALUES ('Pondavia', :NOMBRE, "
      ":VALOR)";
  const std::pair<const char*, fs::path> carpetas[] = {
      {"SparFilePath", comun / "IntercambioDatos/Spar"},
      {"Tien21FilePath", comun / "IntercambioDatos/Tien21"},
  };
  db::Statement sql(database, tr);
  for (const auto& [nombre, carpeta] : carpetas) {
    sql.SetSQL(kInsert);
    sql.ParamByName("NOMBRE").SetString(nombre);
    sql.ParamByName("VALOR").SetString(carpeta.string());
    sql.ExecQuery();
  }
}

// The partners' example files where their settings look, and Spar's store.
void CopiaFicherosDemo(const fs::path& carpetaDemo, const fs::path& comun, TConfigAlmacen& config) {
  // The demo company's own INI file (its configuration number and KWOB.ini)
  // names Begano's and Heineken's folders.
  TIniFile empresa((comun / (std::to_string(kPrefijoDemo) + "KWOB.ini")).string());
  empresa.WriteString("Ulvestra", "BeganoPath", (comun / "IntercambioDatos/Begano").string());
  empresa.WriteString("Ulvestra", "HeinekenImportPath",
                      (comun / "IntercambioDatos/Heineken/Entradas").string());
  empresa.WriteString("Ulvestra", "HeinekenExportPath",
                      (comun / "IntercambioDatos/Heineken/Salidas").string());
  for (const TFicherosSocio& f : kFicherosSocios) {
    const fs::path destino = comun / f.destino;
    fs::create_directories(destino);
    for (const fs::directory_entry& e : fs::directory_iterator(carpetaDemo / "ficheros" / f.origen))
      fs::copy_file(e.path(), destino / e.path().filename(), fs::copy_options::skip_existing);
  }
  for (const char* carpeta : kCarpetasVacias) fs::create_directories(comun / carpeta);
  for (const auto& [clave, valor] : kTiendaSpar)
    config.IniComun->WriteString("Pondavia", clave, valor);
  // Its password, as the form keeps it: in the user's secret file.
  config.Secretos->Write("Pondavia", "edFTPPass_1", "demo");
}

// Builds a database from scripts; a failed build leaves no file behind.
void CreaBaseDatos(const fs::path& ruta, const Credenciales& cuenta,
                   const std::vector<fs::path>& scripts,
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

int Prepara(const fs::path& carpetaScripts, const fs::path& carpetaDemo) {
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
    std::vector<fs::path> scripts = {carpetaScripts / "CREATE_DB.sql",
                                     carpetaScripts / "DATA_DB.sql"};
    if (!carpetaDemo.empty()) scripts.push_back(carpetaDemo / "DATOS_DEMO.sql");
    CreaBaseDatos(demo, cuenta, scripts, [&](db::Database& database, db::Transaction& tr) {
      TCreaBDData::CreaAdministrador(database, tr, contrasena);
      if (carpetaDemo.empty()) return;
      GuardaCarpetas(database, tr, comun);
      GuardaVentasDemo(database, tr);
    });
    if (!carpetaDemo.empty()) {
      CopiaFicherosDemo(carpetaDemo, comun, config);
      std::printf("Ficheros de ejemplo de los socios copiados en: %s\n",
                  (comun / "IntercambioDatos").c_str());
    }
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
  db::CaracteresUtf8ParaMotor();
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr,
                 "uso: %s <carpeta de los scripts de base de datos> [<carpeta de los datos de "
                 "demostración>]\n",
                 argv[0]);
    return 2;
  }
  int codigo = 1;
  try {
    codigo = Prepara(argv[1], argc == 3 ? fs::path(argv[2]) : fs::path());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tarvex-prepara-demo: %s\n", error.what());
  }
  db::ApagaMotor();
  return codigo;
}

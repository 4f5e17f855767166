/*
 * Loads the database-creation script from the packaged archive into ScriptLines and builds the
 * objects that run it. LoadScript calls ExtractScripts, which makes a private temporary folder and
 * extracts the members there. LoadScript then reads the files, takes the terminator, drops the
 * first line and appends the data lines. Files and folder are removed on every exit, exceptions
 * included. The constructor binds the transaction and both runners to IBDatabase.
 * CreaAdministrador writes the administrator row with a password from ContrasenaAleatoria.
 */
#include "config/uCreaBDData.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "config/uEncryptedZipFile.h"
#include "platform/core/Encoding.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Statement.h"
#include "platform/ui/DialogService.h"
#include "util/VistaPaths.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kCreateScript = "CREATE_DB.sql";
constexpr const char* kDataScript = "DATA_DB.sql";

// A folder only this run writes to: the archive's member names never reach
// a shared place.
std::string MakePrivateFolder() {
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) return {};
  // mkdtemp rewrites the trailing XXXXXX in place, so pattern ends up as the created folder's
  // path; an empty result tells ExtractScripts no folder exists.
  std::string pattern = (base / "tarvex-creabd-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

void RemoveFile(const std::string& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

void ShowError(const std::string& text) { ui::ShowMessage("Error", text, ui::MsgIcon::Stop); }

}  // namespace

// Members initialise in declaration order, so IBDatabase exists before the transaction and runners
// that take it.
TCreaBDData::TCreaBDData()
    : IBTransaction1(IBDatabase, {"read_committed", "rec_version", "nowait"}),
      Script(IBDatabase, IBTransaction1),
      Parser(IBDatabase, IBTransaction1) {
  // Parser only checks the text and never executes it.
  Parser.SetParseOnly(true);
}

TCreaBDData::~TCreaBDData() = default;

std::string TCreaBDData::RutaArchivoScripts() {
  const TVistaPaths& paths = TVistaPaths::GetInstance();
  return paths.GetCommonAppData() + paths.GetSubPath() + "/utils/database.zip";
}

std::vector<std::string> TCreaBDData::LoadScriptFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Exception("No se puede leer el fichero " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return SplitLines(DecodeUtf8OrWin1252(bytes.str()));
}

std::string TCreaBDData::ScriptText() const {
  std::string text;
  // Every line gets its own line feed, so the text ends with one; an empty ScriptLines gives empty
  // text.
  for (const std::string& line : ScriptLines) text += line + "\n";
  return text;
}

std::string TCreaBDData::ContrasenaAleatoria(size_t longitud) {
  static const std::string kSimbolos = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
  std::random_device azar;
  std::uniform_int_distribution<size_t> indice(0, kSimbolos.size() - 1);
  std::string contrasena;
  // A longitud of 0 yields an empty password.
  for (size_t i = 0; i < longitud; ++i) contrasena += kSimbolos[indice(azar)];
  return contrasena;
}

void TCreaBDData::CreaAdministrador(db::Database& database, db::Transaction& transaction,
                                    const std::string& contrasena) {
  static constexpr const char* kInsert = "INSERT INTO USR (LOGIN, PASS) VALUES (:LOGIN, :PASS)";
  db::Statement sql(database, transaction);
  sql.SetSQL(kInsert);
  sql.ParamByName("LOGIN").SetString(kAdministrador);
  sql.ParamByName("PASS").SetString(contrasena);
  // Nothing is committed here; the row stands or falls with the caller's transaction.
  sql.ExecQuery();
}

bool TCreaBDData::ExtractScripts(std::string& carpeta, bool conDatos) {
  carpeta = MakePrivateFolder();
  if (carpeta.empty()) return false;
  const std::string archivo = RutaArchivoScripts();
  std::error_code ec;
  // The freshly made folder is removed so a failed call leaves nothing behind.
  if (!fs::exists(archivo, ec)) {
    ShowError("No se encuentra el fichero\n" + archivo +
              "\n\nRepare la instalación y vuelva a intentarlo");
    fs::remove_all(carpeta, ec);
    return false;
  }
  // Names the member being extracted when the error struck; it stays empty if opening the archive
  // failed.
  std::string miembro;
  try {
    TEncryptedZipFile zip("");
    zip.Open(archivo, TZipMode::zmRead);
    miembro = kCreateScript;
    zip.Extract(miembro, carpeta);
    if (conDatos) {
      miembro = kDataScript;
      zip.Extract(miembro, carpeta);
    }
  } catch (const std::exception& e) {
    ShowError("Error extrayendo script " + miembro + " desde \n" + archivo + "\n\n" + e.what());
    fs::remove_all(carpeta, ec);
    return false;
  }
  return true;
}

bool TCreaBDData::LoadScript(bool conDatos) {
  std::string carpeta;
  if (!ExtractScripts(carpeta, conDatos)) return false;
  // Removes the folder on every exit from here on, including exceptions from LoadScriptFile; the
  // reference is valid because carpeta outlives the guard.
  struct RemoveFolder {
    const std::string& folder;
    ~RemoveFolder() {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  } removeFolder{carpeta};

  const std::string creacion = carpeta + "/" + kCreateScript;
  ScriptLines = LoadScriptFile(creacion);
  // The first line whose key matches TERMINATOR without regard to case wins: "TERMINATOR=^" sets
  // "^". An empty value keeps the runner's current terminator.
  for (const std::string& line : ScriptLines) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos || !SameText(line.substr(0, equals), "TERMINATOR")) continue;
    const std::string terminator = line.substr(equals + 1);
    if (!terminator.empty()) Script.SetTerminator(terminator);
    break;
  }
  // The first line goes whatever it holds: the packaged script keeps its
  // terminator line there.
  if (!ScriptLines.empty()) ScriptLines.erase(ScriptLines.begin());

  if (conDatos) {
    const std::string datos = carpeta + "/" + kDataScript;
    try {
      const std::vector<std::string> lines = LoadScriptFile(datos);
      ScriptLines.insert(ScriptLines.end(), lines.begin(), lines.end());
    } catch (...) {
      RemoveFile(datos);
      throw;
    }
    RemoveFile(datos);
  }
  RemoveFile(creacion);
  return true;
}

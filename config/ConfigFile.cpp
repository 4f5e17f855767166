#include "config/ConfigFile.h"

#include <unistd.h>

#include <climits>

#include "config/ConfigStorage.h"
#include "model/pos/Impresora.h"
#include "model/pos/PerfilTerminal.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ini/IniFile.h"

namespace {

constexpr const char* kSistema = "Sistema";
constexpr const char* kGeneral = "General";
// The profile codes the terminal configuration writes fit PERFIL_TERM.PERFIL_.
constexpr size_t kLongitudPerfil = 10;

// The workstation's name, the terminal identifier when the file has none;
// empty when the system does not give it.
std::string NombreEquipo() {
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name) != 0) return {};
  name[HOST_NAME_MAX] = '\0';
  return name;
}

}  // namespace

TConfigFile::TConfigFile(const std::string& rutaIniCompartido, TConfigStorage* storage)
    : IniCompartido(std::make_unique<TIniFile>(rutaIniCompartido)),
      IniLocal(std::make_unique<TIniFile>(rutaIniCompartido)),
      PerfilTerminal(std::make_unique<TPerfilTerminal>()),
      Impresora(std::make_unique<TImpresora>()),
      storage_(storage) {
  Load();
}

TConfigFile::~TConfigFile() = default;

void TConfigFile::SetRutaIniLocal(const std::string& ruta) {
  RutaIniLocal = ruta;
  if (!ruta.empty()) IniLocal = std::make_unique<TIniFile>(ruta);
}

void TConfigFile::Reload() { Load(); }

void TConfigFile::Load() {
  IPServidor = IniCompartido->ReadString(kSistema, "IPServidor", "127.0.0.1");
  PortServidor = IniCompartido->ReadInteger(kSistema, "PortServidor", 3050);
  RutaBD = IniCompartido->ReadString(kSistema, "RutaBD", "");
  ConexionDefecto = IniLocal->ReadInteger(kSistema, "ConexionDefecto", 0);

  IDTerminal = IniCompartido->ReadString(kGeneral, "IDTerminal", NombreEquipo());
  // A blank identifier, or one starting with "?", is no usable terminal name:
  // such a terminal is "X", as for the ERP's own programs.
  // (assign rather than = "X": GCC 12 gives a false -Wrestrict on the latter.)
  if (Trim(IDTerminal).empty() || IDTerminal.front() == '?') IDTerminal.assign(1, 'X');

  PerfilTerminal->SetPerfil(IniCompartido->ReadString(kGeneral, "IDPerfilTerminal", IDTerminal));
  if (storage_ && storage_->ReadBoolean("General\\ConfVisualTerminal", false))
    CompruebaPerfilTerminal();
  ImpresorasImportadas = IniCompartido->ReadBool(kGeneral, "ImpresorasImportadas", false);
  MantenSearchFirstPage = IniLocal->ReadBool(kGeneral, "MantenSearchFirstPage", false);
  MantenFirstRegBlank = IniLocal->ReadBool(kGeneral, "MantenFirstRegBlank", false);
}

void TConfigFile::CompruebaPerfilTerminal() {
  std::string codigo = PerfilTerminal->GetPerfil();
  if (Trim(codigo).empty()) codigo = IDTerminal;
  PerfilTerminal->SetPerfil(Utf8Copy(codigo, 0, kLongitudPerfil));

  db::Database& database = storage_->GetDatabase();
  db::Transaction& transaction = storage_->GetTransaction();
  db::Query query(database, transaction);
  // The code comes from the INI file: the base's lookup binds it. A lookup
  // that failed has shown its box already, and says nothing of the row.
  if (PerfilTerminal->Exists(query) || !PerfilTerminal->GetUltimoError().empty()) return;

  PerfilTerminal->SetDescPerfil(PerfilTerminal->GetPerfil());
  db::TransactionScope scope(transaction);
  db::Statement sql(database, transaction);
  PerfilTerminal->Insert(sql);
  scope.Commit();
}

void TConfigFile::Save() {
  IniCompartido->WriteString(kSistema, "IPServidor", IPServidor);
  IniCompartido->WriteInteger(kSistema, "PortServidor", PortServidor);
  IniCompartido->WriteString(kSistema, "RutaBD", RutaBD);
  IniLocal->WriteInteger(kSistema, "ConexionDefecto", ConexionDefecto);
  IniCompartido->WriteBool(kGeneral, "ImpresorasImportadas", ImpresorasImportadas);
  IniCompartido->WriteString(kGeneral, "IDTerminal", IDTerminal);
  IniCompartido->WriteString(kGeneral, "IDPerfilTerminal", PerfilTerminal->GetPerfil());
  IniLocal->WriteBool(kGeneral, "MantenSearchFirstPage", MantenSearchFirstPage);
  IniLocal->WriteBool(kGeneral, "MantenFirstRegBlank", MantenFirstRegBlank);
}

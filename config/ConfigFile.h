#pragma once
#include <memory>
#include <string>

class TConfigStorage;
class TImpresora;
class TIniFile;
class TPerfilTerminal;

// The ERP's terminal configuration of one company: the settings of this
// workstation in the company's INI pair, the shared file in the common data
// folder and the local one in the per-user data folder. This module keeps
// only the base settings below, reads them on construction and after the
// local file is named, and writes them back with Save.
class TConfigFile {
public:
  // Both handles start on the shared file; the settings are read at once.
  // With a settings storage whose General\ConfVisualTerminal is on, loading
  // also makes sure the terminal's profile has its PERFIL_TERM row. No
  // construction in this program passes one; the storage is the caller's and
  // must outlive the configuration.
  explicit TConfigFile(const std::string& rutaIniCompartido, TConfigStorage* storage = nullptr);
  // Frees the handles, the profile and the printer; never saves.
  ~TConfigFile();
  TConfigFile(const TConfigFile&) = delete;
  TConfigFile& operator=(const TConfigFile&) = delete;

  // An empty path leaves the local handle where it was. Reads nothing.
  void SetRutaIniLocal(const std::string& ruta);
  void Reload();
  // Never fails on the files: missing files, keys and unreadable numbers
  // give defaults. A database error of the profile's check passes, with
  // nothing written.
  void Load();
  // Writes the nine base settings, each to the file it is read from; the
  // first write the system refuses stops it and is raised.
  void Save();

  std::unique_ptr<TIniFile> IniCompartido;
  std::unique_ptr<TIniFile> IniLocal;

  // Offered to the module settings as defaults; never read from a file.
  std::string IPServidorBD;
  std::string RutaBDAlmacen;

  std::string IPServidor;
  int PortServidor = 0;
  std::string RutaBD;
  bool IvaIncPrecios = true;   // never read from a file
  bool RecIncPrecios = false;  // never read from a file
  bool ImpresorasImportadas = false;
  std::string IDTerminal;
  int ConexionDefecto = 0;
  bool MantenSearchFirstPage = false;
  bool MantenFirstRegBlank = false;
  // Only its profile code is used (key IDPerfilTerminal).
  std::unique_ptr<TPerfilTerminal> PerfilTerminal;
  // Created and freed with the configuration; nothing here reads or loads it.
  std::unique_ptr<TImpresora> Impresora;
  std::string RutaIniLocal;

private:
  // Cuts the profile code to its column and inserts the profile's row when
  // the storage's database lacks it, with the code as its description.
  void CompruebaPerfilTerminal();

  TConfigStorage* storage_ = nullptr;  // the caller's; may be null
};

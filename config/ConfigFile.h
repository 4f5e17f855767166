#pragma once
#include <memory>
#include <string>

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
  explicit TConfigFile(const std::string& rutaIniCompartido);
  // Frees the handles and the profile; never saves.
  ~TConfigFile();
  TConfigFile(const TConfigFile&) = delete;
  TConfigFile& operator=(const TConfigFile&) = delete;

  // An empty path leaves the local handle where it was. Reads nothing.
  void SetRutaIniLocal(const std::string& ruta);
  void Reload();
  // Never fails: missing files, keys and unreadable numbers give defaults.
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
  std::string RutaIniLocal;
};

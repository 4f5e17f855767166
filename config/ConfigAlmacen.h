#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TConfigFile;
class TConfigStorage;
class TIniFile;
class TSecretStore;

// The module's settings. Each setting is bound to one place: a key of one of
// four INI files (the common and the per-user KWOB.ini, the company's shared
// and per-user INI files), a row of the company's CONFIG table, or, for
// passwords, the per-user secret file. The settings themselves are listed in
// config/ConfigAlmacenAjustes.def: every line gives a getter Get<Nombre>() and,
// where it says so, a setter Set<Nombre>(value), e.g. GetHeinekenAlmacen() and
// SetHeinekenAlmacen(value) for the CONFIG row "Ulvestra\HeinekenAlmacen".
//
// A getter returns the stored value or its default and never creates a file or
// a row. A setter writes at once. Until their place exists (the company INI
// files before the company is open, CONFIG before the company storage is
// handed over) getters give their defaults and setters raise Exception, so no
// value is silently dropped.
class TConfigAlmacen {
public:
  // `rutaIniComun` is the common KWOB.ini; the storages may come later.
  explicit TConfigAlmacen(const std::string& rutaIniComun, TConfigStorage* storageEmpresa = nullptr,
                          TConfigStorage* storageSistema = nullptr);
  // Releases only: the terminal configuration is saved by Close().
  ~TConfigAlmacen();
  TConfigAlmacen(const TConfigAlmacen&) = delete;
  TConfigAlmacen& operator=(const TConfigAlmacen&) = delete;

  // The per-user KWOB.ini. The secret file (Secretos.ini) lies in the same
  // per-user data folder and is opened with it.
  void SetRutaIniUsuario(const std::string& ruta);
  void SetRutaIniEmpresa(const std::string& ruta);
  void SetRutaIniEmpresaUsuario(const std::string& ruta);

  // Saves the terminal configuration and frees it; the shutdown calls it and
  // shows its error. Without a terminal configuration it does nothing.
  void Close();

  void LoadParametros();
  // The default company connection's server and folder (the folder keeps its
  // trailing separator), for the system database before section Sistema of
  // the common KWOB.ini knows its server.
  void ReadConexionDefecto(std::string& servidor, std::string& carpeta);

#define TARVEX_AJUSTE_TIPO_Texto std::string
#define TARVEX_AJUSTE_TIPO_Entero int
#define TARVEX_AJUSTE_TIPO_Entero16 int16_t
#define TARVEX_AJUSTE_TIPO_Logico bool
#define TARVEX_AJUSTE_TIPO_Lista std::vector<std::string>
#define TARVEX_AJUSTE_ARG_Texto const std::string&
#define TARVEX_AJUSTE_ARG_Entero int
#define TARVEX_AJUSTE_ARG_Logico bool
#define TARVEX_AJUSTE_SET_Si(nombre, tipo) void Set##nombre(TARVEX_AJUSTE_ARG_##tipo value);
#define TARVEX_AJUSTE_SET_No(nombre, tipo)
#define TARVEX_AJUSTE(nombre, tipo, setter, lugar, seccion, clave, regla, defecto) \
  TARVEX_AJUSTE_TIPO_##tipo Get##nombre();                                         \
  TARVEX_AJUSTE_SET_##setter(nombre, tipo)
#include "config/ConfigAlmacenAjustes.def"
#undef TARVEX_AJUSTE

  // Files and storages. The Spar form reads and writes its stores in section
  // Pondavia of IniComun directly.
  std::unique_ptr<TIniFile> IniComun;
  std::unique_ptr<TIniFile> IniUsuario;
  std::unique_ptr<TIniFile> IniEmpresa;
  std::unique_ptr<TIniFile> IniEmpresaUsuario;

  // Pricing parameters read directly by the imports once LoadParametros ran.
  int16_t NDecimales = 0;
  bool AjustarDecimalesVentas = false;
  bool AjustarDecimalesCompras = false;
  bool RedondearLineasVentas = false;
  bool RedondearLineasCompras = false;
  bool RedondearTotalesVentas = false;
  bool RedondearTotalesCompras = false;
  bool IvaIncPrecios = true;
  bool RecIncPrecios = false;
  bool IvaIncPreciosCompras = false;
  bool RecIncPreciosCompras = false;
  bool ActualizarPrecioCoste = false;
  bool EPadInkEnabled = false;
  bool ActivarOfertasAlmacen = false;

  std::string PrefijoCfg;
  std::unique_ptr<TConfigFile> ConfigFile;
  TConfigStorage* StorageEmpresa = nullptr;  // not owned
  TConfigStorage* StorageSistema = nullptr;  // not owned; no setting uses it
  // The per-user passwords (partner accounts, database user); absent until
  // SetRutaIniUsuario. Other code keeps its own passwords here too.
  std::unique_ptr<TSecretStore> Secretos;

private:
  enum class Ajuste : int {
#define TARVEX_AJUSTE(nombre, ...) nombre,
#include "config/ConfigAlmacenAjustes.def"
#undef TARVEX_AJUSTE
  };

  std::string ReadTexto(Ajuste ajuste);
  int ReadEntero(Ajuste ajuste);
  bool ReadLogico(Ajuste ajuste);
  std::vector<std::string> ReadLista(Ajuste ajuste);
  void WriteTexto(Ajuste ajuste, const std::string& value);
  void WriteEntero(Ajuste ajuste, int value);
  void WriteLogico(Ajuste ajuste, bool value);

  std::string DefaultText(Ajuste ajuste);
  bool DefaultBool(Ajuste ajuste);
  TIniFile* IniFor(Ajuste ajuste) const;
  TIniFile& IniForWriting(Ajuste ajuste) const;
  TConfigStorage& StorageForWriting(Ajuste ajuste) const;
};

#undef TARVEX_AJUSTE_TIPO_Texto
#undef TARVEX_AJUSTE_TIPO_Entero
#undef TARVEX_AJUSTE_TIPO_Entero16
#undef TARVEX_AJUSTE_TIPO_Logico
#undef TARVEX_AJUSTE_TIPO_Lista
#undef TARVEX_AJUSTE_ARG_Texto
#undef TARVEX_AJUSTE_ARG_Entero
#undef TARVEX_AJUSTE_ARG_Logico
#undef TARVEX_AJUSTE_SET_Si
#undef TARVEX_AJUSTE_SET_No

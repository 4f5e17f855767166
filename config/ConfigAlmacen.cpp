/*
 * Reads and writes the warehouse program's settings from one table, kAjustes, built from
 * ConfigAlmacenAjustes.def. The same file also generates a Get and, where marked, a Set for each
 * row. Each row names where its value lives (one of four INI files, the company's CONFIG storage,
 * or the secret file) and how its default is found. Readers fall back to the default while their
 * file or storage is not open, and writers throw instead. The INI paths must be set with the
 * SetRuta calls before those settings can be saved. LoadParametros copies the flags that are used
 * often into fields, and some defaults read those fields.
 */
#include "config/ConfigAlmacen.h"

#include <algorithm>
#include <string>

#include "config/ConfigFile.h"
#include "config/ConfigStorage.h"
#include "config/SecretStore.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/db/DestinoConexion.h"
#include "platform/ini/IniFile.h"
#include "util/VistaPaths.h"

namespace {

// Only the four INI places map to a file in IniFor; Config rows are read from company storage
// under "section\key", and Secreto rows from the secret file, with the CONFIG row as a source that
// older data may still fill.
enum class Lugar { IniComun, IniUsuario, IniEmpresa, IniEmpresaUsuario, Config, Secreto };

// How a default is found when it is not the literal of the table.
enum class Regla {
  Fijo,
  TerminalIPServidorBD,   // the terminal configuration's IPServidorBD, else empty
  TerminalRutaBDAlmacen,  // the terminal configuration's RutaBDAlmacen, else empty
  GuardaEPadInk,          // literal default; the value read is also cached
  Cuenta,                 // the three digits padded with zeros to LongCtaCon
  CarpetaComun,           // a sub-folder of the common application-data folder
  // For these rules DefaultBool returns a cached field rather than the literal, so the default
  // depends on what was read or loaded before.
  CacheIvaIncPrecios,
  CacheRecIncPrecios,
  CacheIvaIncPreciosCompras,
  CacheRecIncPreciosCompras,
  CacheActivarOfertasAlmacen,
};

// For integer and boolean rows, defecto is parsed with std::stoi, so it must be a decimal literal.
struct Definicion {
  Lugar lugar;
  const char* seccion;
  const char* clave;
  Regla regla;
  const char* defecto;
};

// Every lookup indexes this array by the Ajuste's integer value, so its rows must stay in Ajuste's
// order; both come from the same .def file.
constexpr Definicion kAjustes[] = {
#define TARVEX_AJUSTE(nombre, tipo, setter, lugar, seccion, clave, regla, defecto) \
  {Lugar::lugar, seccion, clave, Regla::regla, defecto},
#include "config/ConfigAlmacenAjustes.def"
#undef TARVEX_AJUSTE
};

// The path of a setting: section, backslash, key (the CONFIG row's address,
// also the key of a password in the secret file).
std::string Ruta(const Definicion& d) { return std::string(d.seccion) + "\\" + d.clave; }

// For example, "7" gives 7 and a boolean default of "1" reads as true; a non-numeric literal
// throws std::invalid_argument.
int LiteralEntero(const char* text) { return std::stoi(text); }

// The directory part of a path, with its trailing separator. Paths of a
// Windows server keep their backslashes.
std::string Carpeta(const std::string& path) {
  // For example, "D:\DATOS\EMP.FDB" gives "D:\DATOS\", and "EMP.FDB" with no separator gives "".
  const auto sep = path.find_last_of("/\\");
  return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Getters and setters, one pair per line of the table.

#define TARVEX_AJUSTE_TIPO_Texto std::string
#define TARVEX_AJUSTE_TIPO_Entero int
#define TARVEX_AJUSTE_TIPO_Entero16 int16_t
#define TARVEX_AJUSTE_TIPO_Logico bool
#define TARVEX_AJUSTE_TIPO_Lista std::vector<std::string>
#define TARVEX_AJUSTE_ARG_Texto const std::string&
#define TARVEX_AJUSTE_ARG_Entero int
#define TARVEX_AJUSTE_ARG_Logico bool
#define TARVEX_AJUSTE_LEE_Texto(id) ReadTexto(id)
#define TARVEX_AJUSTE_LEE_Entero(id) ReadEntero(id)
#define TARVEX_AJUSTE_LEE_Entero16(id) static_cast<int16_t>(ReadEntero(id))
#define TARVEX_AJUSTE_LEE_Logico(id) ReadLogico(id)
#define TARVEX_AJUSTE_LEE_Lista(id) ReadLista(id)
// Only Texto, Entero and Logico have an argument type and a Write function, so rows of the other
// types must be marked No and can only be read.
#define TARVEX_AJUSTE_SET_Si(nombre, tipo)                           \
  void TConfigAlmacen::Set##nombre(TARVEX_AJUSTE_ARG_##tipo value) { \
    Write##tipo(Ajuste::nombre, value);                              \
  }
#define TARVEX_AJUSTE_SET_No(nombre, tipo)
// Each generated getter reads through the table on every call; nothing is cached except the fields
// that DefaultBool and ReadLogico set.
#define TARVEX_AJUSTE(nombre, tipo, setter, lugar, seccion, clave, regla, defecto) \
  TARVEX_AJUSTE_TIPO_##tipo TConfigAlmacen::Get##nombre() {                        \
    return TARVEX_AJUSTE_LEE_##tipo(Ajuste::nombre);                               \
  }                                                                                \
  TARVEX_AJUSTE_SET_##setter(nombre, tipo)
#include "config/ConfigAlmacenAjustes.def"
#undef TARVEX_AJUSTE

// ---------------------------------------------------------------------------

TConfigAlmacen::TConfigAlmacen(const std::string& rutaIniComun, TConfigStorage* storageEmpresa,
                               TConfigStorage* storageSistema)
    : IniComun(std::make_unique<TIniFile>(rutaIniComun)),
      StorageEmpresa(storageEmpresa),
      StorageSistema(storageSistema) {}

TConfigAlmacen::~TConfigAlmacen() = default;

// The secret file sits beside the user INI, so "/u/app/user.ini" puts it in "/u/app/". Until this
// is called, Secreto rows read as their default and writing them throws.
void TConfigAlmacen::SetRutaIniUsuario(const std::string& ruta) {
  IniUsuario = std::make_unique<TIniFile>(ruta);
  Secretos = std::make_unique<TSecretStore>(Carpeta(ruta) + TSecretStore::NombreFichero);
}

// Until this is called, company INI rows read as their default and saving one throws.
void TConfigAlmacen::SetRutaIniEmpresa(const std::string& ruta) {
  IniEmpresa = std::make_unique<TIniFile>(ruta);
}

void TConfigAlmacen::SetRutaIniEmpresaUsuario(const std::string& ruta) {
  IniEmpresaUsuario = std::make_unique<TIniFile>(ruta);
}

// After this, ConfigFile is null, so the terminal-based defaults read empty and the Cache rules
// stop refreshing.
void TConfigAlmacen::Close() {
  if (!ConfigFile) return;
  // Freed also when the save fails: the shutdown shows the error and goes on.
  const std::unique_ptr<TConfigFile> config = std::move(ConfigFile);
  config->Save();
}

// The fields keep these values until the next call; the Get functions themselves always read
// storage again.
void TConfigAlmacen::LoadParametros() {
  NDecimales = GetNDecimales();
  AjustarDecimalesVentas = GetAjustarDecimalesVentas();
  AjustarDecimalesCompras = GetAjustarDecimalesCompras();
  RedondearLineasVentas = GetRedondearLineasVentas();
  RedondearLineasCompras = GetRedondearLineasCompras();
  RedondearTotalesVentas = GetRedondearTotalesVentas();
  RedondearTotalesCompras = GetRedondearTotalesCompras();
  IvaIncPrecios = GetIvaIncPrecios();
  // Read after the sales flag, which is its default.
  RecIncPrecios = GetRecIncPrecios();
  IvaIncPreciosCompras = GetIvaIncPreciosCompras();
  RecIncPreciosCompras = GetRecIncPreciosCompras();
  ActualizarPrecioCoste = GetActualizarPrecioCoste();
  ActivarOfertasAlmacen = GetActivarOfertasAlmacen();
  EPadInkEnabled = GetEPadInkEnabled();
}

void TConfigAlmacen::ReadConexionDefecto(std::string& servidor, std::string& carpeta) {
  // Each entry's value holds "description,server,path" with one delimiter
  // character at each end.
  std::vector<std::string> conexiones;
  for (const std::string& linea : IniComun->ReadSectionValues("DATOS")) {
    const auto igual = linea.find('=');
    const std::string valor = igual == std::string::npos ? std::string() : linea.substr(igual + 1);
    // A value shorter than two characters still adds an empty entry, which keeps the positions in
    // line with GetConexionDefecto's index.
    conexiones.push_back(valor.size() >= 2 ? valor.substr(1, valor.size() - 2) : std::string());
  }
  if (conexiones.empty()) {
    servidor = GetIPServidorBD();
    // The database generator stores the name with its server
    // ("srv/3050:D:\DATOS\EMP.FDB"): the folder is the path's.
    carpeta = Carpeta(db::DestinoConexion::Parse(GetRutaBDAlmacen()).Ruta());
    return;
  }
  // A default connection that no longer exists falls back to the first one
  // rather than stopping the start-up.
  const int indice = GetConexionDefecto();
  // With three entries, an index of 5 or -1 picks entry 0.
  const std::size_t elegida =
      indice < 0 || static_cast<std::size_t>(indice) >= conexiones.size() ? 0 : indice;
  // For "Main,srv,D:\DATOS\EMP.FDB", the server is "srv" and the folder is "D:\DATOS\"; missing
  // items give empty strings.
  const std::vector<std::string> items = SplitCommaText(conexiones[elegida]);
  servidor = items.size() > 1 ? items[1] : std::string();
  carpeta = Carpeta(items.size() > 2 ? items[2] : std::string());
}

// ---------------------------------------------------------------------------
// Reading and writing by the table.

TIniFile* TConfigAlmacen::IniFor(Ajuste ajuste) const {
  switch (kAjustes[static_cast<int>(ajuste)].lugar) {
    case Lugar::IniComun:
      return IniComun.get();
    case Lugar::IniUsuario:
      return IniUsuario.get();
    case Lugar::IniEmpresa:
      return IniEmpresa.get();
    case Lugar::IniEmpresaUsuario:
      return IniEmpresaUsuario.get();
    case Lugar::Config:
    case Lugar::Secreto:
      break;
  }
  return nullptr;
}

// Turns a missing INI, for example a company INI whose path is not yet set, into an exception that
// names the setting's section and key.
TIniFile& TConfigAlmacen::IniForWriting(Ajuste ajuste) const {
  TIniFile* ini = IniFor(ajuste);
  if (!ini) {
    throw Exception("No se puede guardar el ajuste " + Ruta(kAjustes[static_cast<int>(ajuste)]) +
                    ": su fichero de configuración aún no está abierto.");
  }
  return *ini;
}

// Config and Secreto writes both need the company storage.
TConfigStorage& TConfigAlmacen::StorageForWriting(Ajuste ajuste) const {
  if (!StorageEmpresa) {
    throw Exception("No se puede guardar el ajuste " + Ruta(kAjustes[static_cast<int>(ajuste)]) +
                    ": la configuración de la empresa aún no está disponible.");
  }
  return *StorageEmpresa;
}

std::string TConfigAlmacen::DefaultText(Ajuste ajuste) {
  const Definicion& d = kAjustes[static_cast<int>(ajuste)];
  switch (d.regla) {
    case Regla::TerminalIPServidorBD:
      return ConfigFile ? ConfigFile->IPServidorBD : std::string();
    case Regla::TerminalRutaBDAlmacen:
      return ConfigFile ? ConfigFile->RutaBDAlmacen : std::string();
    case Regla::Cuenta: {
      const int longitud = GetLongCtaCon();
      // With LongCtaCon 7 and default "430", this gives "4300000"; a length of 3 or less leaves
      // the digits unchanged.
      return d.defecto + std::string(longitud > 3 ? longitud - 3 : 0, '0');
    }
    case Regla::CarpetaComun: {
      const TVistaPaths& paths = TVistaPaths::GetInstance();
      return paths.GetCommonAppData() + paths.GetSubPath() + "/" + d.defecto;
    }
    default:
      return d.defecto;
  }
}

bool TConfigAlmacen::DefaultBool(Ajuste ajuste) {
  const Definicion& d = kAjustes[static_cast<int>(ajuste)];
  switch (d.regla) {
    case Regla::CacheIvaIncPrecios:
      // Refreshes the cached field from the terminal configuration when it is open; otherwise it
      // returns the last value held.
      if (ConfigFile) IvaIncPrecios = ConfigFile->IvaIncPrecios;
      return IvaIncPrecios;
    case Regla::CacheRecIncPrecios:
      if (ConfigFile) RecIncPrecios = ConfigFile->RecIncPrecios;
      return RecIncPrecios;
    case Regla::CacheIvaIncPreciosCompras:
      return IvaIncPreciosCompras;
    // The purchase flag follows the sales surcharge flag, as the ERP does.
    case Regla::CacheRecIncPreciosCompras:
      return RecIncPrecios;
    case Regla::CacheActivarOfertasAlmacen:
      return ActivarOfertasAlmacen;
    default:
      return LiteralEntero(d.defecto) != 0;
  }
}

std::string TConfigAlmacen::ReadTexto(Ajuste ajuste) {
  const Definicion& d = kAjustes[static_cast<int>(ajuste)];
  // The default is worked out before the storage is read, so a Cuenta row also reads LongCtaCon
  // each time.
  const std::string defecto = DefaultText(ajuste);
  switch (d.lugar) {
    case Lugar::Config:
      return StorageEmpresa ? StorageEmpresa->ReadString(Ruta(d), defecto) : defecto;
    case Lugar::Secreto: {
      // With either the company storage or the secret file not open, the password reads as its
      // default.
      if (!StorageEmpresa || !Secretos) return defecto;
      const std::string ruta = Ruta(d);
      // A password that an older program left in CONFIG moves to the secret
      // file the first time it is read, and its row is blanked.
      const std::string enClaro = StorageEmpresa->ReadString(ruta, "");
      // TakeOver gets the clear CONFIG value and a callback that blanks that row, which is used
      // when the value moves into the secret file.
      const std::string valor =
          Secretos->TakeOver(TSecretStore::SeccionEmpresa(PrefijoCfg), ruta, enClaro,
                             [&] { StorageEmpresa->WriteString(ruta, ""); });
      // An empty stored password reads as the default.
      return valor.empty() ? defecto : valor;
    }
    default: {
      const TIniFile* ini = IniFor(ajuste);
      return ini ? ini->ReadString(d.seccion, d.clave, defecto) : defecto;
    }
  }
}

int TConfigAlmacen::ReadEntero(Ajuste ajuste) {
  const Definicion& d = kAjustes[static_cast<int>(ajuste)];
  // Integer defaults are always the literal; the rule column is not used for integers.
  const int defecto = LiteralEntero(d.defecto);
  if (d.lugar == Lugar::Config) {
    return StorageEmpresa ? StorageEmpresa->ReadInteger(Ruta(d), defecto) : defecto;
  }
  const TIniFile* ini = IniFor(ajuste);
  return ini ? ini->ReadInteger(d.seccion, d.clave, defecto) : defecto;
}

bool TConfigAlmacen::ReadLogico(Ajuste ajuste) {
  const Definicion& d = kAjustes[static_cast<int>(ajuste)];
  const bool defecto = DefaultBool(ajuste);
  bool valor = defecto;
  if (d.lugar == Lugar::Config) {
    if (StorageEmpresa) valor = StorageEmpresa->ReadBoolean(Ruta(d), defecto);
  } else if (const TIniFile* ini = IniFor(ajuste)) {
    valor = ini->ReadBool(d.seccion, d.clave, defecto);
  }
  // The field is updated on every read, including when the default is returned.
  if (d.regla == Regla::GuardaEPadInk) EPadInkEnabled = valor;
  return valor;
}

std::vector<std::string> TConfigAlmacen::ReadLista(Ajuste ajuste) {
  return SplitCommaText(ReadTexto(ajuste));
}

void TConfigAlmacen::WriteTexto(Ajuste ajuste, const std::string& value) {
  const Definicion& d = kAjustes[static_cast<int>(ajuste)];
  switch (d.lugar) {
    case Lugar::Config:
      StorageForWriting(ajuste).WriteString(Ruta(d), value);
      return;
    case Lugar::Secreto: {
      // The storage is checked before the secret file, so a missing company configuration is
      // reported first.
      TConfigStorage& storage = StorageForWriting(ajuste);
      if (!Secretos) {
        throw Exception("No se puede guardar el ajuste " + Ruta(d) +
                        ": el fichero de contraseñas aún no está abierto.");
      }
      const std::string ruta = Ruta(d);
      Secretos->Write(TSecretStore::SeccionEmpresa(PrefijoCfg), ruta, value);
      // An old clear value would otherwise come back over the new one.
      if (!storage.ReadString(ruta, "").empty()) storage.WriteString(ruta, "");
      return;
    }
    default:
      IniForWriting(ajuste).WriteString(d.seccion, d.clave, value);
      return;
  }
}

void TConfigAlmacen::WriteEntero(Ajuste ajuste, int value) {
  const Definicion& d = kAjustes[static_cast<int>(ajuste)];
  // Every place other than Config, Secreto included, goes to IniForWriting, which throws for
  // places that have no INI.
  if (d.lugar == Lugar::Config) {
    StorageForWriting(ajuste).WriteInteger(Ruta(d), value);
  } else {
    IniForWriting(ajuste).WriteInteger(d.seccion, d.clave, value);
  }
}

void TConfigAlmacen::WriteLogico(Ajuste ajuste, bool value) {
  const Definicion& d = kAjustes[static_cast<int>(ajuste)];
  // The same split as WriteEntero: Config rows go to company storage, and all others to their INI
  // file.
  if (d.lugar == Lugar::Config) {
    StorageForWriting(ajuste).WriteBoolean(Ruta(d), value);
  } else {
    IniForWriting(ajuste).WriteBool(d.seccion, d.clave, value);
  }
}

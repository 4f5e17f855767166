#include "app/PondaviaData.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/AppRuntime.h"
#include "app/PondaviaImagenes.h"
#include "app/StartupSplash.h"
#include "config/ConfigAlmacen.h"
#include "config/ConfigFile.h"
#include "config/SecretStore.h"
#include "config/Usuario.h"
#include "config/forms/TextoErrorServidor.h"
#include "platform/core/Encoding.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "platform/db/DbError.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/DialogService.h"
#include "util/AppFolders.h"
#include "util/FicheroPrivado.h"
#include "util/VersionInfoComponent.h"
#include "util/VistaPaths.h"
#include "util/widgets/ImageList.h"

TPondaviaData* PondaviaData = nullptr;

namespace fs = std::filesystem;

namespace {

constexpr int kTagAbandono = 666;
constexpr int kProgresoMaximo = 4;
constexpr const char* kIniModulo = "KWOB.ini";
constexpr const char* kFicheroSistema = "TARVEXERP.SISTEMA.FDB";
constexpr const char* kEjecutableERP = "Tarvex_ERP.exe";
constexpr const char* kBaseDatosDefecto = "TARVEX.GDB";
constexpr const char* kCarpetaLog = "LOG";
constexpr const char* kFicheroLog = "SQLEvents.log";
// Where a full log goes, replacing the one before.
constexpr const char* kFicheroLogAnterior = "SQLEvents.1.log";
// What the start-up reads of a log that is switched on: its end, enough for
// the latest entries. The whole of a long log would freeze the splash.
constexpr std::streamoff kColaLog = 64 * 1024;
// Entry parts kept in memory once written: the file holds the rest.
constexpr size_t kPartesEnMemoria = 2000;
// The update switch's key when there is no splash to ask.
constexpr const char* kClaveActualizacion = "KWOB";

const std::vector<std::string> kParametrosTransaccion = {"read_committed", "rec_version", "nowait"};
// What the log records while it is switched on.
constexpr unsigned kTrazasLog = db::tfQExecute | db::tfError | db::tfConnect | db::tfTransact;

constexpr const char* kNoExisteSistema =
    "No existe la base de datos de sistema\r\r\tEjecute Tarvex ERP para recrearla.";
// The ERP the text above names does not run here: the run command makes the
// system database on this system.
constexpr const char* kComoCrearSistema =
    "\n\nPara crearla en este equipo, ejecute scripts/run.sh: prepara la base de datos de "
    "sistema con una empresa de demostración.";
constexpr const char* kNoAbreSistema =
    "No se puede abrir la base de datos de sistema\r\r\t¿Desea ver el mensaje de error?";
constexpr const char* kNoConectaEmpresa =
    "No se puede establecer una conexión con el servidor de datos InterBase\r\r\t"
    "¿Desea ver el mensaje de error?";
constexpr const char* kNoMigradaVacia =
    "Base de datos aún no migrada a la nueva versión. Inicie sesión con esta base de datos en "
    "Tarvex ERP 4.6 o superior.";
constexpr const char* kNoMigradaIlegible =
    "Base de datos aún no migrada a la nueva versión.\n\nInicie sesión con esta base de datos en "
    "Tarvex ERP 4.6 o superior.";
constexpr const char* kProblemaActualizaciones = "Algún problema con el fichero VQupdates.ini:\n\n";
constexpr const char* kTituloActualizaciones = "Actualizaciones Vorteq Software";
constexpr const char* kNuevaVersionDescargada = "Se ha descargado la nueva versión en:\n\n";
// The service hands out the installer of the ERP's own system: the user must
// know that nothing was installed here.
constexpr const char* kInstaladorNoSeEjecuta =
    "\n\nEs el instalador que publica el servicio de actualizaciones, para otro sistema: este "
    "programa no lo ejecuta. Instálelo en el equipo al que va destinado.";
constexpr const char* kProblemaLog = "Algún problema con el fichero SQLEvents.log:\r";
constexpr const char* kLogDetenido =
    "\n\nEl registro de sentencias SQL (SQLEvents.log) queda desactivado hasta que se vuelva "
    "a abrir el programa.";
constexpr const char* kBuscandoActualizaciones = "Buscando actualizaciones ...";
constexpr const char* kAbriendoBaseDatos = "Abriendo Base de Datos ...";
constexpr const char* kConfigurandoDriver = "Configurando driver ODBC ...";

// A file in a folder. Folders on a Windows server keep their backslashes.
std::string Junta(const std::string& carpeta, const std::string& nombre) {
  if (carpeta.empty()) return nombre;
  if (carpeta.back() == '/' || carpeta.back() == '\\') return carpeta + nombre;
  const bool windows =
      carpeta.find('\\') != std::string::npos && carpeta.find('/') == std::string::npos;
  return carpeta + (windows ? "\\" : "/") + nombre;
}

// The application code: the first four letters of the upper-cased product name.
std::string CodigoAplicacion(const std::string& productName) {
  return Utf8Copy(UpperCase(productName), 0, 4);
}

void Abandona() {
  Application().Tag = kTagAbandono;
  Application().Terminate();
}

ui::ModalResult Pregunta(const std::string& texto) {
  return ui::ShowMessage(Application().Title(), texto, ui::MsgIcon::Question, ui::mbYesNoCancel);
}

void Detente(const std::string& texto) {
  ui::ShowMessage(Application().Title(), texto, ui::MsgIcon::Stop, ui::mbOK);
}

void MuestraError(const std::string& texto) {
  ui::ShowMessage("Error", texto, ui::MsgIcon::Stop, ui::mbOK);
}

// The exception display from the shutdown, which must not throw.
void MuestraSinLanzar(const std::exception& error) noexcept {
  try {
    Application().ShowException(error);
  } catch (...) {
  }
}

// A company's INI pair is named after its configuration number, which the
// chooser hands over as decimal text; anything else would point elsewhere.
void CompruebaPrefijo(const std::string& prefijo) {
  if (prefijo.empty() ||
      !std::all_of(prefijo.begin(), prefijo.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    throw Exception("Número de configuración de la conexión no válido: \"" + prefijo + "\".");
  }
}

// A log line ends in CR LF, also inside an event text of several lines.
std::string ConFinesCRLF(const std::string& texto) {
  return StringReplaceAll(StringReplaceAll(texto, "\r\n", "\n"), "\n", "\r\n");
}

}  // namespace

// ---------------------------------------------------------------------------

void TSQLMonitor::SetEnabled(bool value) {
  enabled_ = value;
  owner_.AlmacenDB.SetMonitor(value ? this : nullptr);
}

void TSQLMonitor::OnEvent(db::TraceFlag, const std::string& text, TDateTime when) {
  if (enabled_) owner_.IBSQLMonitorSQL(text, when);
}

// ---------------------------------------------------------------------------

TPondaviaData::TPondaviaData(TEntorno entorno)
    : IBTransaction(AlmacenDB, kParametrosTransaccion),
      IBTransactionAux(AlmacenDB, kParametrosTransaccion),
      TranCfgBD(AlmacenDB, kParametrosTransaccion),
      Query(AlmacenDB, IBTransaction),
      TranSIS(BDSISTEMA, kParametrosTransaccion),
      DBStorage(AlmacenDB, TranCfgBD),
      APPStorage(BDSISTEMA, TranSIS),
      IBSQLMonitor(*this),
      entorno_(std::move(entorno)) {
  PondaviaData = this;
  AlmacenDB.SetTraceFlags(kTrazasLog);
  try {
    CreaImagenes();
    Arranque();
  } catch (...) {
    Cierre();
    if (PondaviaData == this) PondaviaData = nullptr;
    throw;
  }
}

TPondaviaData::~TPondaviaData() {
  Cierre();
  if (PondaviaData == this) PondaviaData = nullptr;
}

void TPondaviaData::CreaImagenes() {
  Imagenes16 = std::make_unique<TImageList>(16, 16);
  Imagenes32 = std::make_unique<TImageList>(32, 32);
  ImageListNavBar22 = std::make_unique<TImageList>(22, 22);
  LVImageList = std::make_unique<TImageList>(16, 16);
  DibujaImagenesPondavia(*Imagenes16, *Imagenes32, *ImageListNavBar22, *LVImageList);
  RegisterImageList("Imagenes16", Imagenes16.get());
  RegisterImageList("Imagenes32", Imagenes32.get());
  RegisterImageList("ImageListNavBar22", ImageListNavBar22.get());
  RegisterImageList("LVImageList", LVImageList.get());
}

void TPondaviaData::Arranque() {
  // Identity defaults, then the data folders.
  CodigoAPP = "ZUVA";
  CodigoERP = "KWOB";
  NombreERP = "Tarvex ERP";
  const std::string carpetaPrograma =
      !entorno_.CarpetaPrograma.empty()
          ? entorno_.CarpetaPrograma
          : fs::path(TAppVersionInfo::GetCurrentModuleFileName()).parent_path().string();
  RutaEjecutableERP = Junta(carpetaPrograma, kEjecutableERP);
  VersionAPP = TVersion(0, 0, 0, 0);

  TVistaPaths& paths = TVistaPaths::GetInstance();
  paths.SetSubFolder("/" + std::string(AppFolders::kMaker) + "/" + NombreERP);
  RutaAppData = paths.GetAppDataFolder();
  RutaCommonAppData = paths.GetCommonDataFolder();

  // This program's identity, then the ERP's from its program file.
  TAppVersionInfo& programa = InfoPrograma();
  CodigoAPP = CodigoAplicacion(programa.ProductName());
  VersionAPP = TVersion(static_cast<int32_t>(programa.ProductVersionMajor()),
                        static_cast<int32_t>(programa.ProductVersionMinor()),
                        static_cast<int32_t>(programa.ProductVersionRelease()),
                        static_cast<int32_t>(programa.ProductVersionBuild()));
  TAppVersionInfo& erp = InfoERP();
  erp.SetEnabled(false);
  erp.SetFileName(RutaEjecutableERP);
  erp.SetEnabled(true);
  CodigoERP = CodigoAplicacion(erp.ProductName());

  Usuario.reset();
  SQLEvents.clear();
  escritos_ = 0;
  logDetenido_ = false;

  if (entorno_.Splash) {
    entorno_.Splash->SetProgreso(0, kProgresoMaximo);
    entorno_.Splash->ShowEstado();
  }

  ConfigAlmacen = std::make_unique<TConfigAlmacen>(Junta(RutaCommonAppData, kIniModulo));
  ConfigAlmacen->SetRutaIniUsuario(Junta(RutaAppData, kIniModulo));

  OpenSystemDatabase();

  Paso();
  Estado(kBuscandoActualizaciones);
  AbreIniActualizaciones();
  if (ActualizarAlArrancar()) StartActualizacion();

  Usuario = std::make_unique<TUsuario>();
  // The cost right is read through the company database's general query.
  Usuario->SetQueryGeneral(&Query);
  PreparaRutaBDAlmacen();

  db::DestinoConexion destino;
  std::string descripcion, prefijo;
  if (EjecutaSelector(destino, descripcion, prefijo) != 1) {
    Application().Tag = kTagAbandono;
    Application().ProcessMessages();
    Application().Terminate();
  } else {
    ConfigAlmacen->PrefijoCfg = prefijo;
    DescripcionConexion = descripcion;
  }

  if (Application().Tag == kTagAbandono) return;
  IBSQLMonitor.SetEnabled(true);
  Estado(kAbriendoBaseDatos);
  Application().ProcessMessages();
  OpenDatabase(destino, prefijo);
  // Giving up on the company database leaves nothing to configure or check.
  if (Application().Tag == kTagAbandono) return;
  Paso();
  ApplyIBConfig();
  Estado(kConfigurandoDriver);
  Application().ProcessMessages();
  Paso();  // the bar never reaches its maximum
  CompruebaMigrada();
  CargaSQLEvents();
}

void TPondaviaData::Cierre() noexcept {
  try {
    if (TranCfgBD.InTransaction()) TranCfgBD.Commit();
    AlmacenDB.Close();
  } catch (const std::exception& error) {
    MuestraSinLanzar(error);
  }
  try {
    IBSQLMonitor.SetEnabled(false);
  } catch (...) {
  }
  if (ConfigAlmacen) {
    try {
      ConfigAlmacen->Close();
    } catch (const std::exception& error) {
      MuestraSinLanzar(error);
    }
    ConfigAlmacen.reset();
  }
  Usuario.reset();
  TVistaPaths::FreeInstance();
  SQLEvents.clear();
  if (Imagenes16) {
    UnregisterImageList("Imagenes16", Imagenes16.get());
    UnregisterImageList("Imagenes32", Imagenes32.get());
    UnregisterImageList("ImageListNavBar22", ImageListNavBar22.get());
    UnregisterImageList("LVImageList", LVImageList.get());
  }
}

TAppVersionInfo& TPondaviaData::InfoPrograma() {
  if (entorno_.VersionInfo) return *entorno_.VersionInfo;
  if (!infoPrograma_) infoPrograma_ = std::make_unique<TAppVersionInfo>();
  return *infoPrograma_;
}

TAppVersionInfo& TPondaviaData::InfoERP() {
  if (entorno_.VersionInfoMainApp) return *entorno_.VersionInfoMainApp;
  if (!infoERP_) infoERP_ = std::make_unique<TAppVersionInfo>(std::string(), false);
  return *infoERP_;
}

void TPondaviaData::Estado(const std::string& texto) {
  if (entorno_.Splash) entorno_.Splash->SetEstado(texto);
}

void TPondaviaData::Paso() {
  if (entorno_.Splash) entorno_.Splash->StepProgreso();
}

// ---------------------------------------------------------------------------
// The update check.

void TPondaviaData::AbreIniActualizaciones() {
  try {
    const fs::path ruta = TVistaPaths::GetInstance().GetAppData() + AppFolders::UpdatesIniPath();
    // The update window writes its switch as soon as it is built, and an INI
    // file is never written into a missing folder.
    fs::create_directories(ruta.parent_path());
    IniActualizaciones = std::make_unique<TIniFile>(ruta.string());
  } catch (const std::exception& error) {
    IniActualizaciones.reset();
    ui::ShowMessage(kTituloActualizaciones, kProblemaActualizaciones + std::string(error.what()),
                    ui::MsgIcon::Stop, ui::mbOK);
  }
}

bool TPondaviaData::ActualizarAlArrancar() {
  // Without the updates file there is no switch to read and nothing to
  // write the check's time to: no check.
  if (!IniActualizaciones) return false;
  const std::string clave =
      entorno_.Splash ? entorno_.Splash->GetClaveActualizacion() : kClaveActualizacion;
  return IniActualizaciones->ReadBool("General", Utf8Copy(UpperCase(clave), 0, 4), true);
}

void TPondaviaData::StartActualizacion() {
  // A downloaded installer (its SHA-256 checked against the service's) is a
  // Windows program: nothing runs it here. The user is told where it lies,
  // and the start-up goes on.
  const std::string ruta = RunActualizador();
  std::error_code error;
  if (ruta.empty() || !fs::is_regular_file(ruta, error)) return;
  ui::ShowMessage(kTituloActualizaciones, kNuevaVersionDescargada + ruta + kInstaladorNoSeEjecuta,
                  ui::MsgIcon::Information, ui::mbOK);
}

std::string TPondaviaData::RunActualizador() {
  std::string rutaInstalador;
  if (!entorno_.CrearActualizar) return rutaInstalador;
  TEntradaPrograma programa{CodigoAPP, TVersion()};
  programa.Version.Assign(VersionAPP);
  std::unique_ptr<IActualizar> ventana = entorno_.CrearActualizar(
      IniActualizaciones.get(), rutaInstalador, programa, entorno_.NumeroCliente);
  if (!ventana) return {};
  ventana->SetPreComprobado(true);
  if (ventana->CheckActualizaciones()) ventana->ShowModal();
  ventana.reset();
  return rutaInstalador;
}

// ---------------------------------------------------------------------------
// The company database.

void TPondaviaData::PreparaRutaBDAlmacen() {
  if (!ConfigAlmacen->GetRutaBDAlmacen().empty()) return;
  const std::string carpeta = Junta(RutaCommonAppData, std::string(AppFolders::kData));
  fs::create_directories(carpeta);
  ConfigAlmacen->SetRutaBDAlmacen(Junta(carpeta, kBaseDatosDefecto));
}

int TPondaviaData::EjecutaSelector(db::DestinoConexion& destino, std::string& descripcion,
                                   std::string& prefijo) {
  // Once the application is terminating, the chooser ends at once with Cancel.
  if (Application().Terminated() || !entorno_.CrearSeleccionaBD) return 2;
  std::unique_ptr<ISeleccionaBD> selector = entorno_.CrearSeleccionaBD();
  if (!selector) return 2;
  return selector->Execute(destino, descripcion, prefijo);
}

void TPondaviaData::AsignaCredenciales(db::Database& database) {
  database.SetUser(ConfigAlmacen->Secretos->GetUsuarioBD());
  database.SetPassword(ConfigAlmacen->Secretos->GetContrasenaBD());
}

void TPondaviaData::OpenSystemDatabase() {
  TConfigAlmacen& config = *ConfigAlmacen;
  // Only a missing key is filled: an empty one is the user's choice.
  if (!config.IniComun->ValueExists("Sistema", "IPServidor")) {
    std::string servidor, carpeta;
    config.ReadConexionDefecto(servidor, carpeta);
    if (carpeta.empty()) {
      const TVistaPaths& paths = TVistaPaths::GetInstance();
      carpeta =
          paths.GetCommonAppData() + paths.GetSubFolder() + "/" + std::string(AppFolders::kData);
    }
    config.SetIPServidor(servidor);
    config.SetRutaBD(carpeta);
  }

  TCursorEspera espera;
  try {
    BDSISTEMA.Close();
    // The address alone says the server, and may carry its port.
    BDSISTEMA.SetDatabaseName(
        db::DestinoConexion(config.GetIPServidor(), 0, Junta(config.GetRutaBD(), kFicheroSistema))
            .NombreApertura());
    AsignaCredenciales(BDSISTEMA);
    BDSISTEMA.Open();
    config.StorageSistema = &APPStorage;
  } catch (const db::DbError& error) {
    if (error.Code() == db::isc_io_error_code) {
      Detente(std::string(kNoExisteSistema) + kComoCrearSistema);
      return;
    }
    switch (Pregunta(kNoAbreSistema)) {
      case ui::ModalResult::Yes:
        MuestraError(TextoErrorServidor(error));
        break;
      case ui::ModalResult::No:
        break;
      default:
        Abandona();
        break;
    }
  }
}

void TPondaviaData::OpenDatabase(const db::DestinoConexion& destino, const std::string& prefix) {
  db::DestinoConexion elegido = destino;
  std::string prefijo = prefix;
  std::string descripcion;
  for (;;) {
    try {
      AbreEmpresa(elegido, prefijo);
      return;
    } catch (const db::DbError& error) {
      switch (Pregunta(kNoConectaEmpresa)) {
        case ui::ModalResult::Yes:
          MuestraError(TextoErrorServidor(error));
          break;
        case ui::ModalResult::No:
          break;
        default:
          Abandona();
          return;
      }
    }
    if (EjecutaSelector(elegido, descripcion, prefijo) != 1) {
      Abandona();
      return;
    }
    ConfigAlmacen->PrefijoCfg = prefijo;
    DescripcionConexion = descripcion;
  }
}

void TPondaviaData::AbreEmpresa(const db::DestinoConexion& destino, const std::string& prefijo) {
  CompruebaPrefijo(prefijo);
  // The settings are never read through the storage of a closed database.
  ConfigAlmacen->StorageEmpresa = nullptr;
  AlmacenDB.Close();
  AlmacenDB.SetDatabaseName(destino.NombreApertura());
  AsignaCredenciales(AlmacenDB);
  AlmacenDB.Open();

  const std::string iniEmpresa = Junta(RutaCommonAppData, prefijo + kIniModulo);
  const std::string iniEmpresaUsuario = Junta(RutaAppData, prefijo + kIniModulo);
  auto terminal = std::make_unique<TConfigFile>(iniEmpresa);
  terminal->SetRutaIniLocal(iniEmpresaUsuario);
  ConfigAlmacen->ConfigFile = std::move(terminal);
  ConfigAlmacen->ConfigFile->Reload();
  ConfigAlmacen->SetRutaIniEmpresa(iniEmpresa);
  ConfigAlmacen->SetRutaIniEmpresaUsuario(iniEmpresaUsuario);
  // The company's settings come from its own CONFIG, whatever became of the
  // system database.
  ConfigAlmacen->StorageEmpresa = &DBStorage;
  ConfigAlmacen->LoadParametros();
}

void TPondaviaData::ApplyIBConfig() {
  // Making the transaction inactive rolls back whatever it held.
  if (IBTransaction.InTransaction()) IBTransaction.Rollback();
  IBTransaction.SetParams(ConfigAlmacen->GetDefaultTransactionParams());
  AlmacenDB.SetTraceFlags(ConfigAlmacen->GetIBLogActive() ? kTrazasLog : 0);
}

void TPondaviaData::CompruebaMigrada() {
  bool conFilas = false;
  try {
    conFilas = DBStorage.HoldsRows();
  } catch (...) {
    Detente(kNoMigradaIlegible);
    throw EAbort();
  }
  if (!conFilas) {
    Detente(kNoMigradaVacia);
    throw EAbort();
  }
}

// ---------------------------------------------------------------------------
// The SQL log.

std::string TPondaviaData::RutaSQLEvents() const {
  return Junta(Junta(RutaCommonAppData, kCarpetaLog), kFicheroLog);
}

void TPondaviaData::CargaSQLEvents() {
  try {
    fs::create_directories(Junta(RutaCommonAppData, kCarpetaLog));
    // Switched off, nothing of the log is needed: a long one is not read.
    if (!ConfigAlmacen || !ConfigAlmacen->GetIBLogActive()) return;
    const std::string ruta = RutaSQLEvents();
    if (!fs::exists(ruta)) return;
    std::ifstream entrada(ruta, std::ios::binary | std::ios::ate);
    if (!entrada) throw Exception("No se puede leer el fichero " + ruta + ".");
    const std::streamoff tamano = entrada.tellg();
    const std::streamoff desde = std::max<std::streamoff>(0, tamano - kColaLog);
    std::string cola(static_cast<size_t>(tamano - desde), '\0');
    if (!entrada.seekg(desde) ||
        !entrada.read(cola.data(), static_cast<std::streamsize>(cola.size())))
      throw Exception("No se puede leer el fichero " + ruta + ".");
    // A line cut by the start of the tail is left out.
    if (desde > 0) {
      const size_t salto = cola.find('\n');
      cola.erase(0, salto == std::string::npos ? cola.size() : salto + 1);
    }
    // Entries that could not be written yet stay after the file's lines and
    // go out with the next event.
    const std::vector<std::string> pendientes(SQLEvents.begin() + static_cast<long>(escritos_),
                                              SQLEvents.end());
    SQLEvents = SplitLines(DecodeUtf8OrWin1252(cola));
    escritos_ = SQLEvents.size();
    SQLEvents.insert(SQLEvents.end(), pendientes.begin(), pendientes.end());
  } catch (const std::exception& error) {
    Detente(kProblemaLog + std::string(error.what()));
  }
}

void TPondaviaData::IBSQLMonitorSQL(const std::string& text, TDateTime time) {
  if (logDetenido_) return;
  // Read again for every event, so switching the log in the file takes
  // effect at once.
  if (!ConfigAlmacen || !ConfigAlmacen->GetIBLogActive()) return;
  SQLEvents.push_back(FormatDateTime("dd/mm/yyyy hh:nn:ss", time) + text);
  SQLEvents.push_back(std::string(100, '-'));
  try {
    EscribePendientes();
  } catch (const std::exception& error) {
    // A log that cannot be written (a full disk) fails again at every
    // statement: a box each time would make the program unusable, and the
    // entries waiting for the file would fill the memory. The user is told
    // once, and the log stops until the program starts again; the statement
    // that raised the event goes on.
    logDetenido_ = true;
    SQLEvents.resize(escritos_);
    Application().ShowException(Exception(error.what() + std::string(kLogDetenido)));
  }
}

void TPondaviaData::EscribePendientes() {
  // Appending keeps every earlier line of the file whatever happens to this
  // write, and costs the same however long the log has grown.
  const std::string ruta = RutaSQLEvents();
  fs::create_directories(fs::path(ruta).parent_path());
  std::string bytes;
  for (size_t i = escritos_; i < SQLEvents.size(); ++i)
    bytes += ConFinesCRLF(SQLEvents[i]) + "\r\n";
  // A log left on grows with every statement: past its limit the file goes
  // aside, replacing the previous one, and a new one starts.
  std::error_code tamano;
  const uintmax_t actual = fs::file_size(ruta, tamano);
  if (!tamano && actual > 0 && actual + bytes.size() > entorno_.LimiteLogSQL) {
    std::error_code aparte;
    fs::rename(ruta, Junta(Junta(RutaCommonAppData, kCarpetaLog), kFicheroLogAnterior), aparte);
    if (aparte) throw Exception("No se puede apartar el fichero " + ruta + ": " + aparte.message());
  }
  // The log holds statements with customer data: only its owner reads it.
  std::error_code privado;
  CreaFicheroPrivado(ruta, privado);
  errno = 0;
  std::ofstream salida(ruta, std::ios::binary | std::ios::app);
  if (privado || !salida ||
      !salida.write(bytes.data(), static_cast<std::streamsize>(bytes.size())).flush()) {
    // The system's reason (a full disk) tells the user what to mend.
    const int motivo = privado ? privado.value() : errno;
    throw Exception("No se puede escribir en el fichero " + ruta +
                    (motivo != 0 ? std::string(": ") + std::strerror(motivo) : std::string()) +
                    ".");
  }
  escritos_ = SQLEvents.size();
  // What is in the file need not stay in memory as well.
  if (SQLEvents.size() > kPartesEnMemoria) {
    const size_t sobran = SQLEvents.size() - kPartesEnMemoria;
    SQLEvents.erase(SQLEvents.begin(), SQLEvents.begin() + static_cast<long>(sobran));
    escritos_ -= sobran;
  }
}

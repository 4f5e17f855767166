#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/StartupSeams.h"
#include "config/ConfigStorage.h"
#include "platform/core/DateTime.h"
#include "platform/db/Database.h"
#include "platform/db/DestinoConexion.h"
#include "platform/db/Monitor.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "update/Version.h"

class IStartupSplash;
class TAppVersionInfo;
class TConfigAlmacen;
class TImageList;
class TIniFile;
class TPondaviaData;
class TUsuario;

// The SQL monitor: hands each traced event of the company database to the
// data module's log while it is enabled.
class TSQLMonitor : public db::Monitor {
public:
  explicit TSQLMonitor(TPondaviaData& owner) : owner_(owner) {}
  // Attaches it to the company database, or detaches it.
  void SetEnabled(bool value);
  bool Enabled() const { return enabled_; }
  void OnEvent(db::TraceFlag kind, const std::string& text, TDateTime when) override;

private:
  TPondaviaData& owner_;
  bool enabled_ = false;
};

// What the start-up works with besides the dialog service and the clock
// (process-wide, see platform/ui and platform/core/DateTime.h).
struct TEntornoPondavia {
  IStartupSplash* Splash = nullptr;               // status texts and bar; none when null
  TAppVersionInfo* VersionInfo = nullptr;         // this program; own one when null
  TAppVersionInfo* VersionInfoMainApp = nullptr;  // re-pointed at the ERP's program
  TCrearSeleccionaBD CrearSeleccionaBD;           // none: the choice counts as cancelled
  TCrearActualizar CrearActualizar;               // none: no update window
  std::string CarpetaPrograma;                    // empty: this program's folder
  int32_t NumeroCliente = 0;                      // for the update service
  // The SQL log's size at which it is moved aside to SQLEvents.1.log.
  uintmax_t LimiteLogSQL = 20 * 1024 * 1024;
};

// The program's data module and shared state: the company database and its
// transactions, the ERP's system database, the settings storages over both
// CONFIG tables, the SQL log, the partner forms' image lists, the module
// settings, the current user, the identity of this program and of the ERP,
// and the two data folders. Exactly one exists; forms and business-object
// callers reach it through PondaviaData.
//
// Its construction is the start-up: identity, folders and settings, the
// system database, the update check, the database chooser, the company
// database (with a retry through the chooser), the transaction parameters and
// trace flags, the check that the company database has been migrated, and the
// SQL log. A step that gives up sets the application's Tag to 666 and asks it
// to terminate; the constructor then returns normally. A company database the
// ERP never migrated raises EAbort after its box. Its destruction is the
// shutdown, which saves the terminal configuration of the chosen company.
class TPondaviaData {
public:
  using TEntorno = TEntornoPondavia;

  explicit TPondaviaData(TEntorno entorno = TEntorno());
  ~TPondaviaData();
  TPondaviaData(const TPondaviaData&) = delete;
  TPondaviaData& operator=(const TPondaviaData&) = delete;

  // The system database from section Sistema of the common KWOB.ini. Never
  // raises for a database error: it tells the user and the start-up goes on.
  void OpenSystemDatabase();
  // Opens the chosen company database and the company's INI pair; when that
  // fails, asks whether to see the error and lets the user choose again, as
  // often as needed. Cancel gives up (Tag 666).
  void OpenDatabase(const db::DestinoConexion& destino, const std::string& prefix);
  // The main transaction's parameters and the trace flags, from section IB.
  void ApplyIBConfig();
  // One traced event: appended to the log while IBLogActive is set. A failed
  // write is shown once and stops the log for the rest of the session.
  void IBSQLMonitorSQL(const std::string& text, TDateTime time);
  // The update step: runs the update window. A downloaded installer is not
  // started; the window tells the user where it was saved.
  void StartActualizacion();
  // The path of the installer the update window downloaded, or empty.
  std::string RunActualizador();

  // <common data folder>/LOG/SQLEvents.log
  std::string RutaSQLEvents() const;

  // Components.
  db::Database AlmacenDB;
  db::Transaction IBTransaction;     // the main transaction of every form
  db::Transaction IBTransactionAux;  // the Heineken interface's second one
  db::Transaction TranCfgBD;         // the company CONFIG's own
  db::Query Query;                   // on AlmacenDB / IBTransaction
  db::Database BDSISTEMA;
  db::Transaction TranSIS;
  TConfigStorage DBStorage;   // the company database's CONFIG
  TConfigStorage APPStorage;  // the system database's CONFIG
  TSQLMonitor IBSQLMonitor;
  // Linked by the partner forms (also registered under these names).
  std::unique_ptr<TImageList> Imagenes16;
  std::unique_ptr<TImageList> Imagenes32;
  std::unique_ptr<TImageList> ImageListNavBar22;
  std::unique_ptr<TImageList> LVImageList;

  // Identity.
  std::string CodigoAPP;          // "ZUVA"
  std::string CodigoERP;          // "KWOB"; empty without the ERP's program
  std::string NombreERP;          // "Tarvex ERP"
  std::string RutaEjecutableERP;  // the ERP's program beside this one
  TVersion VersionAPP;

  // Data folders, without a trailing separator.
  std::string RutaAppData;
  std::string RutaCommonAppData;

  std::unique_ptr<TConfigAlmacen> ConfigAlmacen;
  std::unique_ptr<TUsuario> Usuario;
  // The latest entries of the log, one item per entry part: with the log on,
  // the end of the file read at start-up and what was logged since.
  std::vector<std::string> SQLEvents;
  std::unique_ptr<TIniFile> IniActualizaciones;
  std::string DescripcionConexion;

private:
  void Arranque();
  void Cierre() noexcept;
  void CreaImagenes();
  TAppVersionInfo& InfoPrograma();
  TAppVersionInfo& InfoERP();
  void Estado(const std::string& texto);
  void Paso();
  void AbreIniActualizaciones();
  bool ActualizarAlArrancar();
  void PreparaRutaBDAlmacen();
  int EjecutaSelector(db::DestinoConexion& destino, std::string& descripcion, std::string& prefijo);
  void AbreEmpresa(const db::DestinoConexion& destino, const std::string& prefijo);
  void AsignaCredenciales(db::Database& database);
  void CompruebaMigrada();
  void CargaSQLEvents();
  void EscribePendientes();

  TEntorno entorno_;
  std::unique_ptr<TAppVersionInfo> infoPrograma_;
  std::unique_ptr<TAppVersionInfo> infoERP_;
  // Log entries already in the file: the rest are written by the next event.
  size_t escritos_ = 0;
  // The log could not be written: nothing more is logged in this session.
  bool logDetenido_ = false;
};

// The one data module, set from the start of its construction.
extern TPondaviaData* PondaviaData;

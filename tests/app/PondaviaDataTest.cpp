#include "app/PondaviaData.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/AppRuntime.h"
#include "app/StartupSplash.h"
#include "app/VentanaActualizar.h"
#include "config/ConfigAlmacen.h"
#include "config/ConfigFile.h"
#include "config/Usuario.h"
#include "platform/db/DbError.h"
#include "platform/ini/IniFile.h"
#include "platform/net/Sha256.h"
#include "tests/support/FixedClock.h"
#include "tests/support/LocalHttpsServer.h"
#include "tests/support/PeFixture.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"
#include "update/uDMNiboClient.h"
#include "update/uFActualizar.h"
#include "update/uFYesNoDialog.h"
#include "util/VersionInfoComponent.h"
#include "util/VistaPaths.h"

namespace {

// What the box of a downloaded installer adds: it is not run here.
const std::string kNoSeEjecuta =
    "\n\nEs el instalador que publica el servicio de actualizaciones, para otro sistema: este "
    "programa no lo ejecuta. Instálelo en el equipo al que va destinado.";

namespace fs = std::filesystem;
using testing_support::ScriptedDialogs;
using Kind = ScriptedDialogs::Call::Kind;
using ui::ModalResult;

// The caption that the start-up's own boxes carry.
constexpr const char* kTitulo = "Módulo Distribución - Tarvex ERP";
// Appended to each appdata root to form the program's common and per-user folders; see Comun and
// Usuario.
constexpr const char* kSubcarpeta = "/Vorteq sistemas/Tarvex ERP";

std::string ReadFile(const fs::path& path) {
  // Binary mode keeps the \r\n line ends the log writes, so byte-for-byte comparisons against
  // expected text hold.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  // Truncating replaces whatever an earlier step of the same test left in the file.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A port on 127.0.0.1 where nothing listens (taken from the system and let go).
int FreePort() {
  // address is zero-initialised, so the port is 0 and the system picks a free loopback port;
  // getsockname reads which one, and closing the socket leaves nothing listening there, so a
  // connection to it is refused.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  // The port comes back in network byte order; ntohs turns it into the plain number written into
  // KWOB.ini.
  return ntohs(address.sin_port);
}

// The database chooser: answers in order and notes what the start-up had
// stored when it ran.
struct Eleccion {
  // With 1, Execute fills in the destination, the description and the prefix; with any other
  // value, such as the 2 from Cancelada, they stay untouched and the value is just returned.
  int result = 1;
  std::string servidor = "0.0.0.0";
  int puerto = 3050;
  std::string ruta;
  std::string descripcion = "Demo";
  std::string prefijo = "7";
};

Eleccion Cancelada() {
  Eleccion cancelada;
  cancelada.result = 2;
  return cancelada;
}

// Stands in for the database chooser: answers are taken front-first from respuestas, one per run,
// and every run is counted.
class Selector {
public:
  std::deque<Eleccion> respuestas;
  int llamadas = 0;
  std::vector<std::string> rutaBDAlmacen;  // at each run

  TCrearSeleccionaBD Factory() {
    // Each call makes a new Dialogo bound to this Selector, so answers and counts carry over to
    // every chooser the start-up creates; the Selector must outlive them.
    return [this] { return std::make_unique<Dialogo>(*this); };
  }

private:
  struct Dialogo : ISeleccionaBD {
    explicit Dialogo(Selector& owner) : owner(owner) {}
    int Execute(db::DestinoConexion& destino, std::string& descripcion,
                std::string& prefijo) override {
      ++owner.llamadas;
      // Notes the company path as stored at the moment the chooser runs, so a test can check it
      // was written before the chooser.
      owner.rutaBDAlmacen.push_back(PondaviaData->ConfigAlmacen->GetRutaBDAlmacen());
      if (owner.respuestas.empty()) {
        // An empty queue fails the test and answers 2, so the start-up sees a cancel instead of an
        // accepted choice with no data.
        ADD_FAILURE() << "chooser run once too often";
        return 2;
      }
      const Eleccion e = owner.respuestas.front();
      owner.respuestas.pop_front();
      if (e.result == 1) {
        destino = db::DestinoConexion(e.servidor, e.puerto, e.ruta);
        descripcion = e.descripcion;
        prefijo = e.prefijo;
      }
      return e.result;
    }
    Selector& owner;
  };
};

// Stands in for the splash: shows and closes do nothing, every state text is kept in order, and
// Estado returns the latest one or empty if none was set.
class Splash : public IStartupSplash {
public:
  void ShowSplash() override {}
  void CloseSplash() override {}
  void ShowEstado() override { shown = true; }
  void SetEstado(const std::string& text) override { estados.push_back(text); }
  std::string Estado() const override { return estados.empty() ? "" : estados.back(); }
  void SetProgreso(int position, int max) override {
    progreso = position;
    maximo = max;
  }
  void StepProgreso() override { ++progreso; }
  int Progreso() const override { return progreso; }
  // The key the start-up reads in VQupdates.ini's General section: the tests write KWOB=0 there to
  // skip the update window and KWOB=1 to get it.
  std::string GetClaveActualizacion() const override { return "KWOB"; }

  bool shown = false;
  std::vector<std::string> estados;
  // -1 in both means SetProgreso was never called.
  int progreso = -1;
  int maximo = -1;
};

// The update window: notes how it was built and used.
struct Actualizador {
  int creadas = 0;
  int comprobaciones = 0;
  int mostradas = 0;
  bool nuevaVersion = false;
  bool conIni = false;
  TEntradaPrograma programa;
  std::string descarga;  // what the window hands back as the installer's path

  TCrearActualizar Factory() {
    // Notes whether an INI was passed and which program entry came, and returns a window that
    // writes its installer path into the caller's ruta; the last argument is not used.
    return [this](TIniFile* ini, std::string& ruta, TEntradaPrograma& entrada, int32_t) {
      ++creadas;
      conIni = ini != nullptr;
      programa = entrada;
      return std::make_unique<Ventana>(*this, ruta);
    };
  }
  struct Ventana : IActualizar {
    // ruta is a reference into the caller, so the caller's string must outlive the window.
    Ventana(Actualizador& owner, std::string& ruta) : owner(owner), ruta(ruta) {}
    void SetPreComprobado(bool) override {}
    bool CheckActualizaciones() override {
      ++owner.comprobaciones;
      return owner.nuevaVersion;
    }
    int ShowModal() override {
      ++owner.mostradas;
      // Hands back descarga as the downloaded installer's path, with result 1 whether or not a
      // newer version was found.
      ruta = owner.descarga;
      return 1;
    }
    Actualizador& owner;
    std::string& ruta;
  };
};

// Fresh data folders, company database and application state per test;
// the system database is the test binary's own.
class StartupTest : public testing::Test {
protected:
  // The clock is fixed for the whole test.
  StartupTest() : clock_(EncodeDateTime({2024, 3, 5, 9, 7, 3, 0})) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // The folder name joins the process id and the test name, so concurrent runs and different
    // tests never share folders.
    root_ = fs::temp_directory_path() /
            ("tarvex_startup_" + std::to_string(::getpid()) + "_" + info->name());
    // Clears what an earlier run with the same process id and test name may have left.
    fs::remove_all(root_);
    fs::create_directories(root_ / "user");
    fs::create_directories(root_ / "common");
    fs::create_directories(root_ / "programa");
    ::setenv("TARVEX_USER_APPDATA", (root_ / "user").c_str(), 1);
    ::setenv("TARVEX_COMMON_APPDATA", (root_ / "common").c_str(), 1);
    // The path singleton and the application state are dropped, so nothing from the previous test
    // reaches this one's start-up.
    TVistaPaths::FreeInstance();
    Application().Reset();

    auto& databases = testing_support::TestDatabase::Get();
    // Each test gets a new company database, while the system database stays in the fixture's
    // shared folder.
    empresa_ = databases.NewCompanyDatabase();
    carpetaSistema_ = databases.Folder();
    selector_.respuestas.push_back(Eleccion{1, "0.0.0.0", 3050, empresa_, "Demo", "7"});

    entorno_.Splash = &splash_;
    entorno_.CrearSeleccionaBD = selector_.Factory();
    entorno_.CrearActualizar = actualizador_.Factory();
    entorno_.CarpetaPrograma = (root_ / "programa").string();
  }
  ~StartupTest() override {
    // The module goes first, while the paths, the application state and the folders it writes to
    // still exist.
    data_.reset();
    TVistaPaths::FreeInstance();
    Application().Reset();
    // The error_code form of remove_all keeps a failed removal from throwing out of the
    // destructor.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  fs::path Comun() const { return root_ / ("common" + std::string(kSubcarpeta)); }
  fs::path Usuario() const { return root_ / ("user" + std::string(kSubcarpeta)); }
  // The common KWOB.ini: the system database where the fixture built it.
  void EscribeKwob(const std::string& extra = {}, const std::string& servidor = "0.0.0.0") {
    WriteFile(Comun() / "KWOB.ini",
              "[Sistema]\nIPServidor=" + servidor + "\nRutaBD=" + carpetaSistema_ + "\n" + extra);
  }
  // Construction runs the whole start-up and may throw EAbort. Tests call Cierra first when
  // starting again, because assigning builds the new module while the old one still exists.
  void Arranca() { data_ = std::make_unique<TPondaviaData>(entorno_); }
  void Cierra() { data_.reset(); }

  // Rows for the case at hand, on a connection of the test's own.
  void Ejecuta(const std::string& sql) {
    // A connection of the test's own changes rows without going through the module under test.
    db::Database database;
    testing_support::TestDatabase::OpenEmbedded(database, empresa_);
    testing_support::TestDatabase::RunScript(database, sql);
  }

  ScriptedDialogs dialogs_;
  testing_support::FixedClock clock_;
  fs::path root_;
  std::string empresa_;
  std::string carpetaSistema_;
  Selector selector_;
  Splash splash_;
  Actualizador actualizador_;
  TEntornoPondavia entorno_;
  std::unique_ptr<TPondaviaData> data_;
};

TEST_F(StartupTest, OpensTheChosenCompanyAndSavesItsTerminalConfigurationAtShutdown) {
  EscribeKwob();
  Arranca();

  EXPECT_TRUE(dialogs_.Calls().empty());
  EXPECT_EQ(PondaviaData, data_.get());
  EXPECT_EQ(Application().Tag, 0);
  EXPECT_FALSE(Application().Terminated());
  EXPECT_EQ(data_->CodigoAPP, "ZUVA");
  EXPECT_EQ(data_->CodigoERP, "");  // no ERP program beside this one
  EXPECT_EQ(data_->RutaCommonAppData, Comun().string());
  EXPECT_EQ(data_->RutaAppData, Usuario().string());
  EXPECT_TRUE(data_->BDSISTEMA.Connected());
  EXPECT_EQ(data_->ConfigAlmacen->StorageSistema, &data_->APPStorage);

  ASSERT_TRUE(data_->AlmacenDB.Connected());
  EXPECT_EQ(data_->AlmacenDB.DatabaseName(), empresa_);
  EXPECT_EQ(data_->ConfigAlmacen->PrefijoCfg, "7");
  EXPECT_EQ(data_->DescripcionConexion, "Demo");
  EXPECT_EQ(data_->ConfigAlmacen->IniEmpresa->FileName(), (Comun() / "7KWOB.ini").string());
  EXPECT_EQ(data_->ConfigAlmacen->IniEmpresaUsuario->FileName(),
            (Usuario() / "7KWOB.ini").string());
  EXPECT_EQ(data_->ConfigAlmacen->ConfigFile->IniLocal->FileName(),
            (Usuario() / "7KWOB.ini").string());
  EXPECT_EQ(data_->ConfigAlmacen->StorageEmpresa, &data_->DBStorage);
  EXPECT_EQ(data_->ConfigAlmacen->NDecimales, 2);  // read from the company's CONFIG
  // With no IB section, the transaction takes these three parameters.
  EXPECT_EQ(data_->IBTransaction.Params(),
            std::vector<std::string>({"read_committed", "rec_version", "nowait"}));
  EXPECT_EQ(data_->AlmacenDB.TraceFlags(), 0u);
  EXPECT_TRUE(fs::is_directory(Comun() / "LOG"));
  ASSERT_TRUE(data_->Usuario);
  EXPECT_EQ(data_->Usuario->NivelesPermiso[71], 15);

  // The default company path is stored before the chooser runs.
  EXPECT_EQ(selector_.rutaBDAlmacen,
            std::vector<std::string>({(Comun() / "Data/TARVEX.GDB").string()}));
  // The default company path's folder is created even though another database is then chosen.
  EXPECT_TRUE(fs::is_directory(Comun() / "Data"));

  // The update check ran silently and found nothing newer.
  EXPECT_EQ(actualizador_.creadas, 1);
  EXPECT_TRUE(actualizador_.conIni);
  EXPECT_EQ(actualizador_.programa.CodigoAplicacion, "ZUVA");
  EXPECT_EQ(actualizador_.programa.Version.Major, data_->VersionAPP.Major);
  EXPECT_EQ(actualizador_.comprobaciones, 1);
  EXPECT_EQ(actualizador_.mostradas, 0);
  EXPECT_TRUE(fs::is_directory(root_ / "user/Vorteq sistemas/VQUpdates"));

  EXPECT_TRUE(splash_.shown);
  EXPECT_EQ(splash_.estados,
            std::vector<std::string>({"Buscando actualizaciones ...", "Abriendo Base de Datos ...",
                                      "Configurando driver ODBC ..."}));
  // Three states were set on the way, and the bar stops one step short of its maximum.
  EXPECT_EQ(splash_.maximo, 4);
  EXPECT_EQ(splash_.progreso, 3);

  // Nothing was logged with the switch off.
  db::Query query(data_->AlmacenDB, data_->IBTransaction);
  // Any statement would do: it only gives the trace something to log.
  query.SetSQL("SELECT 1 FROM RDB$DATABASE");
  query.Open();
  query.Close();
  EXPECT_FALSE(fs::exists(Comun() / "LOG/SQLEvents.log"));

  // The keys below are checked only after Cierra, because destroying the module is when they are
  // written.
  Cierra();
  EXPECT_EQ(PondaviaData, nullptr);
  const TIniFile comun((Comun() / "7KWOB.ini").string());
  const TIniFile local((Usuario() / "7KWOB.ini").string());
  for (const char* key : {"IPServidor", "PortServidor", "RutaBD"}) {
    EXPECT_TRUE(comun.ValueExists("Sistema", key)) << key;
  }
  for (const char* key : {"ImpresorasImportadas", "IDTerminal", "IDPerfilTerminal"}) {
    EXPECT_TRUE(comun.ValueExists("General", key)) << key;
  }
  EXPECT_TRUE(local.ValueExists("Sistema", "ConexionDefecto"));
  EXPECT_TRUE(local.ValueExists("General", "MantenSearchFirstPage"));
  EXPECT_TRUE(local.ValueExists("General", "MantenFirstRegBlank"));
}

TEST_F(StartupTest, ACompanyNeverMigratedShowsOneBoxAndAborts) {
  EscribeKwob();
  // A company database with no CONFIG rows is taken as never migrated.
  Ejecuta("DELETE FROM CONFIG;");
  dialogs_.Expect(ModalResult::OK);

  try {
    Arranca();
    FAIL() << "the start-up went on";
  } catch (const EAbort& abort) {
    EXPECT_STREQ(abort.what(), "Operation aborted");
  }
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  const auto& box = dialogs_.Calls()[0];
  EXPECT_EQ(box.caption, kTitulo);
  EXPECT_EQ(box.text,
            "Base de datos aún no migrada a la nueva versión. Inicie sesión con esta base de datos "
            "en Tarvex ERP 4.6 o superior.");
  EXPECT_EQ(box.icon, ui::MsgIcon::Stop);
  EXPECT_EQ(box.buttons, ui::mbOK);
  // The global pointer is cleared even though construction failed halfway.
  EXPECT_EQ(PondaviaData, nullptr);
}

TEST_F(StartupTest, TheSqlLogAppendsEveryEventWhileItsSwitchIsOn) {
  // The IB section turns the log on and replaces the default transaction parameters with its own
  // list.
  EscribeKwob("[IB]\nIBLogActive=1\nDefaultTransactionParams=read_committed,nowait\n");
  const fs::path log = Comun() / "LOG/SQLEvents.log";
  WriteFile(log, "línea anterior\r\n");
  Arranca();

  EXPECT_EQ(data_->IBTransaction.Params(), std::vector<std::string>({"read_committed", "nowait"}));
  EXPECT_EQ(data_->AlmacenDB.TraceFlags(),
            unsigned{db::tfQExecute | db::tfError | db::tfConnect | db::tfTransact});
  // The earlier line is kept, and so are the events of the start-up itself.
  const std::string inicial = ReadFile(log);
  // rfind with position 0 can only match at the start, so a result of 0 means the file starts with
  // the earlier line.
  EXPECT_EQ(inicial.rfind("línea anterior\r\n", 0), 0u);
  EXPECT_NE(inicial.find("[Connect]"), std::string::npos);
  ASSERT_FALSE(data_->SQLEvents.empty());
  // The earlier line is loaded into SQLEvents without its \r\n.
  EXPECT_EQ(data_->SQLEvents[0], "línea anterior");

  db::Query query(data_->AlmacenDB, data_->IBTransaction);
  query.SetSQL("SELECT 1 FROM RDB$DATABASE");
  query.Open();
  query.Close();
  // Searching from the earlier length finds only text written after the start-up.
  EXPECT_NE(ReadFile(log).find("SELECT 1 FROM RDB$DATABASE", inicial.size()), std::string::npos);

  // A password never reaches the log.
  db::Query login(data_->AlmacenDB, data_->IBTransaction);
  login.SetSQL("SELECT 1 FROM RDB$DATABASE WHERE CAST(:pass AS VARCHAR(20)) <> ''");
  login.ParamByName("pass").SetString("secreto");
  login.Open();
  login.Close();
  const std::string conClave = ReadFile(log);
  EXPECT_NE(conClave.find("pass = ****"), std::string::npos);
  EXPECT_EQ(conClave.find("secreto"), std::string::npos);

  // A monitor event is written as the timestamp, day/month/year then time, directly followed by
  // the statement, \r\n, a line of 100 dashes and \r\n.
  data_->IBSQLMonitorSQL("SELECT 1 FROM RDB$DATABASE", EncodeDateTime({2024, 3, 5, 9, 7, 3, 0}));
  EXPECT_EQ(ReadFile(log), conClave + "05/03/2024 09:07:03SELECT 1 FROM RDB$DATABASE\r\n" +
                               std::string(100, '-') + "\r\n");

  // The switch is read at every event.
  TIniFile((Comun() / "KWOB.ini").string()).WriteBool("IB", "IBLogActive", false);
  // The switch was turned off in the INI after start-up, so this file content must not change and
  // no entry may be added to SQLEvents.
  const std::string antes = ReadFile(log);
  const size_t entradas = data_->SQLEvents.size();
  query.Open();
  query.Close();
  EXPECT_EQ(ReadFile(log), antes);
  EXPECT_EQ(data_->SQLEvents.size(), entradas);
}

// A log left on for months is hundreds of megabytes: the start-up must not
// read it whole, and must not read it at all while it is off.
TEST_F(StartupTest, TheStartUpReadsNoLogWhenItIsOffAndOnlyItsEndWhenItIsOn) {
  const fs::path log = Comun() / "LOG/SQLEvents.log";
  std::string largo = "primera línea\r\n";
  while (largo.size() < 300 * 1024) largo += "SELECT * FROM ARTICULO WHERE ARTICULO_ = 'A'\r\n";
  largo += "última línea\r\n";
  WriteFile(log, largo);

  EscribeKwob();
  Arranca();
  // With the switch off, nothing is read into SQLEvents and the file is left byte for byte as it
  // was.
  EXPECT_TRUE(data_->SQLEvents.empty());
  EXPECT_EQ(ReadFile(log), largo);
  Cierra();

  EscribeKwob("[IB]\nIBLogActive=1\n");
  // Each run takes one chooser answer, and the first run used the one queued by the fixture.
  selector_.respuestas.push_back(Eleccion{1, "0.0.0.0", 3050, empresa_, "Demo", "7"});
  Arranca();
  ASSERT_FALSE(data_->SQLEvents.empty());
  size_t leido = 0;
  // Each line lost its \r\n when loaded, hence the 2; a total under 100 KiB out of a 300 KiB file
  // shows only the end was read.
  for (const std::string& parte : data_->SQLEvents) leido += parte.size() + 2;
  EXPECT_LT(leido, 100u * 1024);
  EXPECT_NE(std::find(data_->SQLEvents.begin(), data_->SQLEvents.end(), "última línea"),
            data_->SQLEvents.end());
  // The first kept entry starts at a line boundary, not in the middle of a statement.
  EXPECT_EQ(data_->SQLEvents.front().rfind("SELECT * FROM ARTICULO", 0), 0u);  // whole lines only
  // Nothing of the file was lost: the start-up's own events follow it.
  EXPECT_EQ(ReadFile(log).rfind(largo, 0), 0u);
}

TEST_F(StartupTest, ALogPastItsLimitGoesAsideAndANewOneStarts) {
  // A 4096-byte limit lets a few entries trigger a rotation.
  entorno_.LimiteLogSQL = 4096;
  EscribeKwob("[IB]\nIBLogActive=1\n");
  const fs::path log = Comun() / "LOG/SQLEvents.log";
  const fs::path anterior = Comun() / "LOG/SQLEvents.1.log";
  // An old rotated file that the next rotation must overwrite.
  WriteFile(anterior, "muy antiguo\r\n");
  // About 4 KB, just under the limit, so the start-up's own events push it past.
  const std::string viejo = "línea anterior\r\n" + std::string(4000, 'x') + "\r\n";
  WriteFile(log, viejo);
  Arranca();
  EXPECT_EQ(ReadFile(anterior).find("muy antiguo"), std::string::npos);  // replaced
  // Each entry carries a 100-dash separator, so 40 of them overflow the limit again; only the last
  // ten have to survive across the two files.
  for (int i = 0; i < 40; ++i)
    data_->IBSQLMonitorSQL("SELECT " + std::to_string(i) + " FROM RDB$DATABASE",
                           EncodeDateTime({2024, 3, 5, 9, 7, 3, 0}));
  // Never past the limit, the latest entries in the two files, none lost.
  EXPECT_LE(fs::file_size(log), 4096u);
  EXPECT_LE(fs::file_size(anterior), 4096u);
  EXPECT_NE(ReadFile(log).find("SELECT 39 FROM RDB$DATABASE"), std::string::npos);
  const std::string ambos = ReadFile(anterior) + ReadFile(log);
  for (int i = 30; i < 40; ++i)
    EXPECT_NE(ambos.find("SELECT " + std::to_string(i) + " FROM"), std::string::npos) << i;
  // Masking with perms::all drops the type bits, so the comparison is on the rwx bits only, here
  // 0600.
  EXPECT_EQ(fs::status(log).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// A log on a full disk fails at every statement: the user is told once,
// the log stops for the session, and the program goes on.
TEST_F(StartupTest, ALogThatCannotBeWrittenIsReportedOnceAndStops) {
  EscribeKwob("[IB]\nIBLogActive=1\n");
  const fs::path log = Comun() / "LOG/SQLEvents.log";
  fs::create_directories(log.parent_path());
  // Writes to this device always fail with "No space left on device".
  fs::create_symlink("/dev/full", log);  // every write: "No space left on device"
  dialogs_.Expect(ModalResult::OK);
  Arranca();

  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  const auto& box = dialogs_.Calls()[0];
  EXPECT_EQ(box.caption, kTitulo);
  EXPECT_EQ(box.icon, ui::MsgIcon::Stop);
  EXPECT_EQ(box.text.rfind("No se puede escribir en el fichero " + log.string(), 0), 0u)
      << box.text;
  EXPECT_NE(box.text.find("No space left on device"), std::string::npos);
  EXPECT_NE(box.text.find("\n\nEl registro de sentencias SQL (SQLEvents.log) queda desactivado "
                          "hasta que se vuelva a abrir el programa."),
            std::string::npos);

  const size_t entradas = data_->SQLEvents.size();
  db::Query query(data_->AlmacenDB, data_->IBTransaction);
  query.SetSQL("SELECT COUNT(*) FROM RDB$DATABASE");
  // Fifty more statements that all fail to log must add no box, and the queries still give their
  // results.
  for (int i = 0; i < 50; ++i) {
    query.Open();
    EXPECT_EQ(query.Fields(0).AsInteger(), 1);
    query.Close();
  }
  EXPECT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(data_->SQLEvents.size(), entradas);  // nothing waits in memory for the file
}

// The log holds statements with customer data: a new one is its owner's
// only, whatever the umask.
TEST_F(StartupTest, ANewSqlLogIsReadableByItsOwnerOnly) {
  EscribeKwob("[IB]\nIBLogActive=1\n");
  const fs::path log = Comun() / "LOG/SQLEvents.log";
  // A umask of 022 would otherwise leave a new file readable by group and others; the old mask is
  // put back right after the start-up.
  const mode_t mascara = ::umask(022);
  Arranca();
  ::umask(mascara);
  ASSERT_TRUE(fs::exists(log));
  EXPECT_NE(ReadFile(log).find("[Connect]"), std::string::npos);
  EXPECT_EQ(fs::status(log).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(StartupTest, AMissingSystemDatabaseIsReportedAndTheCompanyStillOpens) {
  fs::create_directories(root_ / "vacia");
  // The system database is looked for in an empty folder, so it does not exist.
  WriteFile(Comun() / "KWOB.ini",
            "[Sistema]\nIPServidor=0.0.0.0\nRutaBD=" + (root_ / "vacia").string() + "\n");
  dialogs_.Expect(ModalResult::OK);
  Arranca();

  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  const auto& box = dialogs_.Calls()[0];
  EXPECT_EQ(box.caption, kTitulo);
  // The box's own text, then how to make the database on this system.
  EXPECT_EQ(box.text.rfind("No existe la base de datos de sistema\r\r\tEjecute Tarvex ERP para "
                           "recrearla.\n\n",
                           0),
            0u)
      << box.text;
  // Besides the box's own words, the text tells how to create the database with the shell script.
  EXPECT_NE(box.text.find("scripts/run.sh"), std::string::npos);
  EXPECT_EQ(box.icon, ui::MsgIcon::Stop);
  EXPECT_EQ(box.buttons, ui::mbOK);
  EXPECT_FALSE(data_->BDSISTEMA.Connected());
  // With the system database closed, the configuration has no system storage, but the company
  // storage is still set.
  EXPECT_EQ(data_->ConfigAlmacen->StorageSistema, nullptr);
  EXPECT_TRUE(data_->AlmacenDB.Connected());
  EXPECT_EQ(data_->ConfigAlmacen->StorageEmpresa, &data_->DBStorage);
  EXPECT_EQ(data_->ConfigAlmacen->NDecimales, 2);
  EXPECT_EQ(Application().Tag, 0);
}

TEST_F(StartupTest, ASystemDatabaseThatCannotBeReachedAsksWhatToDo) {
  struct Case {
    ModalResult answer;
    bool abandons;
  } cases[] = {{ModalResult::Cancel, true}, {ModalResult::Yes, false}, {ModalResult::No, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    // The application state and the recordings are reset by hand, because the loop runs inside one
    // fixture.
    Application().Reset();
    dialogs_.Clear();
    selector_.llamadas = 0;
    // A new company database per case, since each case's start-up opens one.
    selector_.respuestas = {Eleccion{1, "0.0.0.0", 3050,
                                     testing_support::TestDatabase::Get().NewCompanyDatabase(),
                                     "Demo", "7"}};
    // Nothing listens on a FreePort port, so the system database cannot be reached.
    EscribeKwob({}, "127.0.0.1/" + std::to_string(FreePort()));
    dialogs_.Expect(c.answer);
    // Yes leads to a second box with the error text, which also needs an answer.
    if (c.answer == ModalResult::Yes) dialogs_.Expect(ModalResult::OK);
    Arranca();

    const auto& calls = dialogs_.Calls();
    ASSERT_GE(calls.size(), 1u);
    EXPECT_EQ(calls[0].caption, kTitulo);
    EXPECT_EQ(calls[0].text,
              "No se puede abrir la base de datos de sistema\r\r\t¿Desea ver el mensaje de error?");
    EXPECT_EQ(calls[0].icon, ui::MsgIcon::Question);
    EXPECT_EQ(calls[0].buttons, ui::mbYesNoCancel);
    if (c.answer == ModalResult::Yes) {
      ASSERT_EQ(calls.size(), 2u);
      EXPECT_EQ(calls[1].caption, "Error");
      EXPECT_EQ(calls[1].icon, ui::MsgIcon::Stop);
      EXPECT_FALSE(calls[1].text.empty());
    } else {
      EXPECT_EQ(calls.size(), 1u);
    }
    // Tag 666 is the mark the start-up leaves when it gives up; the check requires it only for
    // Cancel.
    EXPECT_EQ(Application().Tag == 666, c.abandons);
    EXPECT_EQ(Application().Terminated(), c.abandons);
    // Once terminating, the chooser ends at once and the company stays closed.
    EXPECT_EQ(selector_.llamadas, c.abandons ? 0 : 1);
    EXPECT_EQ(data_->AlmacenDB.Connected(), !c.abandons);
    Cierra();
  }
}

TEST_F(StartupTest, ACancelledChooserEndsTheStartUpSilentlyAndSavesNothing) {
  EscribeKwob();
  selector_.respuestas = {Cancelada()};
  Arranca();

  EXPECT_TRUE(dialogs_.Calls().empty());
  EXPECT_EQ(Application().Tag, 666);
  EXPECT_TRUE(Application().Terminated());
  EXPECT_FALSE(data_->AlmacenDB.Connected());
  EXPECT_EQ(splash_.estados, std::vector<std::string>({"Buscando actualizaciones ..."}));
  Cierra();
  EXPECT_FALSE(fs::exists(Comun() / "7KWOB.ini"));
  EXPECT_FALSE(fs::exists(Usuario() / "7KWOB.ini"));
}

TEST_F(StartupTest, ACompanyDatabaseThatFailsIsChosenAgainUntilOneOpensOrTheUserGivesUp) {
  const std::string falta = (root_ / "no-existe.fdb").string();
  const char* pregunta =
      "No se puede establecer una conexión con el servidor de datos InterBase\r\r\t"
      "¿Desea ver el mensaje de error?";

  // No, a second failure, Yes (the error, then the chooser), a good one.
  EscribeKwob();
  selector_.respuestas = {Eleccion{1, "0.0.0.0", 3050, falta, "Mala", "7"},
                          Eleccion{1, "", 3050, falta, "Mala otra vez", "7"},
                          Eleccion{1, "0.0.0.0", 3050, empresa_, "Buena", "8"}};
  // Expect returns the recorder, so the answers chain in the order the boxes come.
  dialogs_.Expect(ModalResult::No).Expect(ModalResult::Yes).Expect(ModalResult::OK);
  Arranca();
  ASSERT_EQ(dialogs_.Calls().size(), 3u);
  EXPECT_EQ(dialogs_.Calls()[0].text, pregunta);
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Question);
  EXPECT_EQ(dialogs_.Calls()[0].buttons, ui::mbYesNoCancel);
  EXPECT_EQ(dialogs_.Calls()[1].text, pregunta);
  EXPECT_EQ(dialogs_.Calls()[2].caption, "Error");
  EXPECT_EQ(dialogs_.Calls()[2].icon, ui::MsgIcon::Stop);
  // One chooser run per answer: two failures and the good one.
  EXPECT_EQ(selector_.llamadas, 3);
  EXPECT_EQ(Application().Tag, 0);
  EXPECT_TRUE(data_->AlmacenDB.Connected());
  EXPECT_EQ(data_->DescripcionConexion, "Buena");
  EXPECT_EQ(data_->ConfigAlmacen->PrefijoCfg, "8");
  // The company INI is named after the prefix of the choice that opened.
  EXPECT_EQ(data_->ConfigAlmacen->IniEmpresa->FileName(), (Comun() / "8KWOB.ini").string());
  Cierra();

  // Cancel in the question, and a chooser cancelled after No: Tag 666, no
  // further box (no "not migrated" box after giving up).
  for (const bool cancelaPregunta : {true, false}) {
    SCOPED_TRACE(cancelaPregunta ? "question cancelled" : "chooser cancelled");
    Application().Reset();
    dialogs_.Clear();
    selector_.llamadas = 0;
    selector_.respuestas = {Eleccion{1, "0.0.0.0", 3050, falta, "Mala", "7"}};
    // After No the chooser runs again, and this time it is cancelled.
    if (!cancelaPregunta) selector_.respuestas.push_back(Cancelada());
    dialogs_.Expect(cancelaPregunta ? ModalResult::Cancel : ModalResult::No);
    Arranca();
    EXPECT_EQ(dialogs_.Calls().size(), 1u);
    EXPECT_EQ(selector_.llamadas, cancelaPregunta ? 1 : 2);
    EXPECT_EQ(Application().Tag, 666);
    EXPECT_TRUE(Application().Terminated());
    EXPECT_FALSE(data_->AlmacenDB.Connected());
    // Giving up leaves the opening state as the last one, with no later step.
    EXPECT_EQ(splash_.estados.back(), "Abriendo Base de Datos ...");
    Cierra();
  }
}

TEST_F(StartupTest, TheUpdateSwitchAndAnUpdatesFileThatCannotBeMade) {
  EscribeKwob();
  WriteFile(root_ / "user/Vorteq sistemas/VQUpdates/VQupdates.ini", "[General]\nKWOB=0\n");
  // With KWOB=0 no update window is made and no box is shown.
  Arranca();
  EXPECT_EQ(actualizador_.creadas, 0);
  EXPECT_TRUE(dialogs_.Calls().empty());
  Cierra();

  // A newer version: the window is shown, and the start-up goes on.
  WriteFile(root_ / "user/Vorteq sistemas/VQUpdates/VQupdates.ini", "[General]\nKWOB=1\n");
  actualizador_.nuevaVersion = true;
  selector_.respuestas = {Eleccion{1, "0.0.0.0", 3050, empresa_, "Demo", "7"}};
  Arranca();
  EXPECT_EQ(actualizador_.creadas, 1);
  EXPECT_EQ(actualizador_.mostradas, 1);
  EXPECT_EQ(Application().Tag, 0);
  EXPECT_TRUE(data_->AlmacenDB.Connected());
  Cierra();

  // A file where the updates folder should be.
  fs::remove_all(root_ / "user/Vorteq sistemas/VQUpdates");
  // A file in place of the updates folder makes VQupdates.ini impossible to create.
  WriteFile(root_ / "user/Vorteq sistemas/VQUpdates", "no es una carpeta");
  // A fresh Actualizador zeroes the counts left by the earlier runs.
  actualizador_ = Actualizador();
  entorno_.CrearActualizar = actualizador_.Factory();
  selector_.respuestas = {Eleccion{1, "0.0.0.0", 3050, empresa_, "Demo", "7"}};
  dialogs_.Expect(ModalResult::OK);
  Arranca();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].caption, "Actualizaciones Vorteq Software");
  EXPECT_EQ(dialogs_.Calls()[0].text.rfind("Algún problema con el fichero VQupdates.ini:\n\n", 0),
            0u);
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Stop);
  // With no updates file, IniActualizaciones stays null and no window is made.
  EXPECT_EQ(data_->IniActualizaciones, nullptr);
  EXPECT_EQ(actualizador_.creadas, 0);
  EXPECT_TRUE(data_->AlmacenDB.Connected());
}

TEST_F(StartupTest, ADownloadedInstallerIsShownNotRun) {
  EscribeKwob();
  WriteFile(root_ / "user/Vorteq sistemas/VQUpdates/VQupdates.ini", "[General]\nKWOB=1\n");
  const fs::path instalador = root_ / "user/Vorteq sistemas/VQUpdates/KWOB/Setup 4.6.2.0.exe";
  WriteFile(instalador, "MZ");
  actualizador_.nuevaVersion = true;
  struct Caso {
    std::string ruta;
    bool mostrada;
  } casos[] = {{instalador.string(), true}, {(root_ / "falta.exe").string(), false}, {"", false}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.ruta);
    Application().Reset();
    dialogs_.Clear();
    selector_.respuestas = {Eleccion{1, "0.0.0.0", 3050, empresa_, "Demo", "7"}};
    actualizador_.descarga = caso.ruta;
    // The box is expected only for the existing file, so a box in the other cases would find no
    // answer queued.
    if (caso.mostrada) dialogs_.Expect(ModalResult::OK);
    Arranca();
    ASSERT_EQ(dialogs_.Calls().size(), caso.mostrada ? 1u : 0u);
    if (caso.mostrada) {
      EXPECT_EQ(dialogs_.Calls()[0].caption, "Actualizaciones Vorteq Software");
      EXPECT_EQ(dialogs_.Calls()[0].text,
                "Se ha descargado la nueva versión en:\n\n" + caso.ruta + kNoSeEjecuta);
      EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Information);
    }
    // Nothing is started: the start-up goes on to the company database.
    EXPECT_EQ(Application().Tag, 0);
    EXPECT_FALSE(Application().Terminated());
    EXPECT_TRUE(data_->AlmacenDB.Connected());
    Cierra();
  }
}

// The real window against the loopback service: the pre-check asks, the
// window downloads without asking again, the start-up shows where the file is.
TEST_F(StartupTest, TheUpdateWindowAtStartUpAsksOnceAndTheInstallerIsShown) {
  testing_support::QtApp();
  testing_support::LocalHttpsServer server;
  const std::string instalador = "instalador de prueba";
  server.PutFile("Setup.exe", instalador);
  std::string sha;
  // Turns the raw digest into lowercase hex, high nibble first.
  for (unsigned char c : net::Sha256(instalador)) {
    static const char digits[] = "0123456789abcdef";
    sha += digits[c >> 4];
    sha += digits[c & 15];
  }
  // The list entry points its installer URL at the local server and carries the hex hash computed
  // above.
  const std::string lista =
      "\"fecha=01/03/2026 10:00:00\",major=4,minor=6,release=2,build=0,"
      "urlInstalacion=" +
      server.Url("/files/Setup.exe") + ",sha256=" + sha;
  // The server answers each method name with the text given here.
  server.SetAnswers(nlohmann::json{
      {"GetDatosAPP", "codigo=7,nombre=Distribucion"},
      {"GetActualizaciones2", lista},
      {"GetActualizaciones", lista},
      {"InsertLOG", 1}}.dump());
  WriteFile(root_ / "nibo.ini",
            "[Server]\nHostName=localhost\nPort=" + std::to_string(server.Port()) +
                "\nURL=" + server.Url("/datasnap/rest/TNIBO/IsAlive") + "\n");
  TOpcionesNIBO opciones;
  opciones.IniPath = (root_ / "nibo.ini").string();
  opciones.HostName = "localhost";
  // The local server's own CA certificate is what the client uses to check its TLS certificate.
  opciones.CaFile = server.CaFile();
  TdmNIBOClient cliente(opciones);
  entorno_.CrearActualizar = CrearVentanaActualizar(&cliente);
  entorno_.NumeroCliente = 55;
  testing_support::VersionResource propio;
  propio.productVersion[0] = 4;
  propio.productVersion[1] = 6;
  propio.productVersion[2] = 1;
  propio.productVersion[3] = 123;
  propio.strings = {{"ProductName", "Kwob distribucion"}};
  testing_support::WriteBytes((root_ / "propio.exe").string(),
                              testing_support::PeImage(testing_support::VersionBlock(propio)));
  TAppVersionInfo programa((root_ / "propio.exe").string());
  entorno_.VersionInfo = &programa;
  EscribeKwob();

  int preguntas = 0;
  bool ventanaPublicada = false;
  // The first form is the yes/no question: its OK button is clicked and Yes returned, and
  // preguntas counts how many times it was asked.
  dialogs_.ExpectForm([&](ui::ModalForm& form) {
    ++preguntas;
    dynamic_cast<TFYesNoDialog&>(form).OKBtnClick();
    return ModalResult::Yes;
  });
  // The second form is the update window: while it is open it must be the one in FActualizar, and
  // FormActivate is called on it before it returns OK.
  dialogs_.ExpectForm([&](ui::ModalForm& form) {
    auto& ventana = dynamic_cast<TFActualizar&>(form);
    ventanaPublicada = FActualizar == &ventana;
    ventana.FormActivate();
    return ModalResult::OK;
  });
  // The third box is the one that shows where the installer was saved.
  dialogs_.Expect(ModalResult::OK);
  Arranca();

  EXPECT_EQ(preguntas, 1);
  EXPECT_TRUE(ventanaPublicada);
  EXPECT_EQ(FActualizar, nullptr);
  ASSERT_EQ(dialogs_.Calls().size(), 3u);
  const std::string ruta =
      (root_ / "user/Vorteq sistemas/VQUpdates/KWOB/Setup 4.6.2.0.exe").string();
  EXPECT_EQ(dialogs_.Calls()[2].text,
            "Se ha descargado la nueva versión en:\n\n" + ruta + kNoSeEjecuta);
  EXPECT_EQ(ReadFile(ruta), instalador);
  EXPECT_EQ(Application().Tag, 0);
  EXPECT_TRUE(data_->AlmacenDB.Connected());
  const TIniFile ini((root_ / "user/Vorteq sistemas/VQUpdates/VQupdates.ini").string());
  // The switch stays on, and the time of the last check is written under the program's key.
  EXPECT_EQ(ini.ReadString("General", "KWOB", ""), "1");
  EXPECT_FALSE(ini.ReadString("KWOB", "Lastcheck", "").empty());
  Cierra();

  // An answer the pre-check cannot read is shown, and the start-up goes on.
  server.SetAnswers(R"({"GetDatosAPP": "codigo=siete"})");
  // The previous run consumed its chooser answer, so this one queues another.
  selector_.respuestas = {Eleccion{1, "0.0.0.0", 3050, empresa_, "Demo", "7"}};
  dialogs_.Clear();
  dialogs_.Expect(ModalResult::OK);
  Arranca();
  ASSERT_EQ(dialogs_.Calls().size(), 1u);
  EXPECT_EQ(dialogs_.Calls()[0].icon, ui::MsgIcon::Stop);
  EXPECT_TRUE(data_->AlmacenDB.Connected());

  // The customer number: key NumeroCliente of section Server of nibo.ini.
  EXPECT_EQ(LeeNumeroCliente((root_ / "nibo.ini").string()), 0);
  WriteFile(root_ / "nibo.ini", "[Server]\nNumeroCliente=4321\n");
  EXPECT_EQ(LeeNumeroCliente((root_ / "nibo.ini").string()), 4321);
  EXPECT_EQ(LeeNumeroCliente((root_ / "falta.ini").string()), 0);
}

TEST_F(StartupTest, IdentityComesFromBothProgramsVersionInformation) {
  testing_support::VersionResource erp;
  erp.strings = {{"ProductName", "Tarvex ERP"}};
  testing_support::WriteBytes((root_ / "programa/Tarvex_ERP.exe").string(),
                              testing_support::PeImage(testing_support::VersionBlock(erp)));
  testing_support::VersionResource propio;
  propio.productVersion[0] = 4;
  propio.productVersion[1] = 7;
  propio.productVersion[2] = 1;
  propio.productVersion[3] = 22;
  propio.strings = {{"ProductName", "ab"}};
  testing_support::WriteBytes((root_ / "propio.exe").string(),
                              testing_support::PeImage(testing_support::VersionBlock(propio)));
  TAppVersionInfo programa((root_ / "propio.exe").string());
  entorno_.VersionInfo = &programa;
  EscribeKwob();
  Arranca();

  EXPECT_EQ(data_->RutaEjecutableERP, (root_ / "programa/Tarvex_ERP.exe").string());
  // The ERP code is the first four letters of that program's product name, upper-cased, and a
  // two-letter name such as "ab" gives AB whole.
  EXPECT_EQ(data_->CodigoERP, "TARV");
  EXPECT_EQ(data_->CodigoAPP, "AB");
  // VersionAPP takes the four parts of the program's product version.
  EXPECT_EQ(std::vector<int32_t>({data_->VersionAPP.Major, data_->VersionAPP.Minor,
                                  data_->VersionAPP.Release, data_->VersionAPP.Build}),
            std::vector<int32_t>({4, 7, 1, 22}));
}

TEST_F(StartupTest, TheSystemDatabaseLocationIsFilledOnlyWhenItsKeyIsMissing) {
  // No key: taken from the default connection and written back.
  WriteFile(Comun() / "KWOB.ini",
            "[DATOS]\nConexion1=\"Demo,0.0.0.0," + carpetaSistema_ + "/EMPRESA.FDB\"\n");
  Arranca();
  {
    const TIniFile kwob((Comun() / "KWOB.ini").string());
    EXPECT_EQ(kwob.ReadString("Sistema", "IPServidor", "?"), "0.0.0.0");
    // Only the folder is kept, with a trailing slash, and it is written back to the INI.
    EXPECT_EQ(kwob.ReadString("Sistema", "RutaBD", "?"), carpetaSistema_ + "/");
  }
  EXPECT_TRUE(data_->BDSISTEMA.Connected());
  Cierra();

  // An empty key is left alone and means the embedded engine.
  WriteFile(Comun() / "KWOB.ini", "[Sistema]\nIPServidor=\nRutaBD=" + carpetaSistema_ + "\n");
  selector_.respuestas = {Eleccion{1, "0.0.0.0", 3050, empresa_, "Demo", "7"}};
  Arranca();
  EXPECT_TRUE(dialogs_.Calls().empty());
  // The "?" default shows that the key still exists and is still empty.
  EXPECT_EQ(TIniFile((Comun() / "KWOB.ini").string()).ReadString("Sistema", "IPServidor", "?"), "");
  EXPECT_TRUE(data_->BDSISTEMA.Connected());
}

}  // namespace

/*
 * Tests the update window and its yes/no question against a local HTTPS server that plays the
 * update service, with its answers set per method name. The fixture points the user and common
 * data folders at a temporary folder and builds a service client trusting the server's CA. Each
 * test queues scripted handlers for the modal forms it expects. A handler activates the window,
 * which runs the check, or clicks a button in the question. The test then reads the window's
 * status rows, the server's request log, the INI file and the returned installer path.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "platform/ini/IniFile.h"
#include "platform/net/Sha256.h"
#include "tests/support/FixedClock.h"
#include "tests/support/LocalFileServers.h"
#include "tests/support/LocalHttpsServer.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScriptedDialogs.h"
#include "update/Actualizacion.h"
#include "update/uDMNiboClient.h"
#include "update/uFActualizar.h"
#include "update/uFYesNoDialog.h"
#include "util/VistaPaths.h"

namespace {

using json = nlohmann::json;
using testing_support::LocalHttpsServer;
using testing_support::ScriptedDialogs;
using testing_support::TempFolder;
using ui::ModalResult;

constexpr const char* kPregunta =
    "Se ha encontrado una nueva versión de la aplicación disponible para instalar.\n\n"
    "Última versión disponible: Modulo Distribucion 4.6.2.0\n\n"
    "¿Desea descargar la actualización?";

// What the service offers: version and installer; an empty answer when none.
struct Oferta {
  std::string version = "4.6.2.0";
  std::string fecha = "01/03/2026 10:00:00";
  std::string ruta = "/files/Setup.exe";
  std::string sha;  // empty: the installer's own
  std::string notas;
};

// Shorthand for the default offer with only its version changed; En("") makes Lista answer empty,
// meaning no update.
Oferta En(const char* version) {
  Oferta oferta;
  oferta.version = version;
  return oferta;
}

class ActualizarTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The Qt application must exist before any widget is built.
    testing_support::QtApp();
    ::setenv("TARVEX_USER_APPDATA", (datos_.Path() + "/user").c_str(), 1);
    ::setenv("TARVEX_COMMON_APPDATA", (datos_.Path() + "/common").c_str(), 1);
    // Drops the cached paths so they are read again from the variables just set; the download then
    // lands under datos_/user, as the plain-way test expects.
    TVistaPaths::FreeInstance();
    // The installer body is 120003 bytes, served as Setup.exe; Ofrece hashes this same string, so
    // default offers pass the download's sha256 check.
    instalador_ = std::string(120000, 'i') + "fin";
    server_.PutFile("Setup.exe", instalador_);
    server_.PutFile("notas.html", "<html><body><h1>Novedades 4.6.2</h1></body></html>");
    // Every test starts with a client whose probe is the server's own IsAlive, and with the
    // default newer offer.
    Nibo(std::to_string(server_.Port()), server_.Url("/datasnap/rest/TNIBO/IsAlive"));
    Ofrece(Oferta());
  }
  void TearDown() override {
    // Clears the cached paths again so the next test does not keep this test's temporary folder.
    TVistaPaths::FreeInstance();
    ::unsetenv("TARVEX_USER_APPDATA");
    ::unsetenv("TARVEX_COMMON_APPDATA");
  }

  // nibo.ini and a client of the service of our own, with its fresh probe.
  void Nibo(const std::string& port, const std::string& sonda) {
    // nibo.ini carries the port and probe URL; a port or probe for a closed socket makes the
    // connection or probe fail.
    testing_support::WriteFile(datos_.Path() + "/nibo.ini", "[Server]\nHostName=localhost\nPort=" +
                                                                port + "\nURL=" + sonda + "\n");
    TOpcionesNIBO opciones;
    opciones.IniPath = datos_.Path() + "/nibo.ini";
    opciones.HostName = "localhost";
    // The client must trust the local server's certificate, or every HTTPS call would fail.
    opciones.CaFile = server_.CaFile();
    // Replacing the client gives each call a fresh probe; the plain-way loop relies on this.
    cliente_ = std::make_unique<TdmNIBOClient>(opciones);
  }

  static std::string Lista(const Oferta& o) {
    if (o.version.empty()) return "";
    std::vector<std::string> partes;
    // punto - at with punto == npos yields the rest of the string, so the last part is taken
    // before the loop breaks.
    for (size_t at = 0;;) {
      size_t punto = o.version.find('.', at);
      partes.push_back(o.version.substr(at, punto - at));
      if (punto == std::string::npos) break;
      at = punto + 1;
    }
    return "\"fecha=" + o.fecha + "\",major=" + partes[0] + ",minor=" + partes[1] +
           ",release=" + partes[2] + ",build=" + partes[3] + ",urlInstalacion=" + o.ruta +
           ",urlInstruccionesInstalacion=" + o.notas + ",sha256=" + o.sha;
  }

  // Both list requests answer the same offer, unless the second is given.
  void Ofrece(Oferta oferta, const Oferta* segunda = nullptr) {
    // An empty sha becomes the hex sha256 of the served installer, so only a test that sets its
    // own sha can make the check fail.
    if (oferta.sha.empty()) oferta.sha = ToHex(net::Sha256(instalador_));
    // A path starting with '/' becomes a full URL on the local server; the download row and the
    // log body show this URL.
    if (!oferta.ruta.empty() && oferta.ruta[0] == '/') oferta.ruta = server_.Url(oferta.ruta);
    // The pre-check asks GetActualizaciones2 and the window's own check asks GetActualizaciones,
    // so a second offer lets the two disagree.
    json answers = {{"GetDatosAPP", "codigo=7,\"nombre=Modulo Distribucion\",descripcion=Modulo"},
                    {"GetActualizaciones2", Lista(oferta)},
                    {"GetActualizaciones", segunda ? Lista(*segunda) : Lista(oferta)},
                    {"InsertLOG", 1}};
    // Kept so SinMetodo can remove one method and send the rest again.
    answers_ = answers;
    server_.SetAnswers(answers.dump());
  }
  void SinMetodo(const char* metodo) {
    // With its answer removed, that method's request fails at the service, which ends the check
    // with an error row.
    answers_.erase(metodo);
    server_.SetAnswers(answers_.dump());
  }

  std::unique_ptr<TFActualizar> Ventana(bool conIni = true) {
    // The INI lives in the fixture so it outlives the window that reads and writes it; conIni
    // false passes null, which hides the start-up box.
    ini_ = conIni ? std::make_unique<TIniFile>(IniPath()) : nullptr;
    // ruta_ is where the test reads the downloaded installer's path back; it stays empty when
    // nothing is handed over.
    auto ventana = std::make_unique<TFActualizar>(nullptr, ini_.get(), ruta_, programa_, 1234);
    ventana->SetCliente(cliente_.get());
    return ventana;
  }
  std::string IniPath() const { return datos_.Path() + "/VQupdates.ini"; }

  // The window shown: its activation runs its own check.
  void EsperaVentana(std::function<void(TFActualizar&)> despues = {}) {
    // The handler stands in for the modal loop: activation runs the whole check before it returns.
    // ShowModal's result then comes from what the check set.
    dialogs_.ExpectForm([despues](ui::ModalForm& form) {
      auto& ventana = dynamic_cast<TFActualizar&>(form);
      ventana.FormActivate();
      if (despues) despues(ventana);
      return ModalResult::None;
    });
  }
  // The question, answered with a button (or 0: the window closed).
  void EsperaPregunta(int respuesta) {
    // 6 clicks OK and 7 clicks Cancel; any other code, 0 here, clicks nothing, like closing the
    // window. The code is returned as the dialog's result.
    dialogs_.ExpectForm([this, respuesta](ui::ModalForm& form) {
      auto& dialogo = dynamic_cast<TFYesNoDialog&>(form);
      preguntas_.push_back(dialogo.lbMensaje->text().toStdString());
      titulos_.push_back(dialogo.windowTitle().toStdString());
      if (respuesta == 6) dialogo.OKBtnClick();
      if (respuesta == 7) dialogo.CancelBtnClick();
      return ui::ModalResultFromCode(respuesta);
    });
  }

  // Encodes each row as its column 2 text, "|", its column 0 UserRole number, and "|t" when column
  // 1 has text; for example "Descarga completa|0|t".
  static std::vector<std::string> Filas(const TFActualizar& ventana) {
    std::vector<std::string> filas;
    for (int i = 0; i < ventana.lvStatus->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* fila = ventana.lvStatus->topLevelItem(i);
      filas.push_back(fila->text(2).toStdString() + "|" +
                      std::to_string(fila->data(0, Qt::UserRole).toInt()) +
                      (fila->text(1).isEmpty() ? "" : "|t"));
    }
    return filas;
  }
  static bool Contiene(const std::vector<std::string>& filas, const std::string& fila) {
    return std::find(filas.begin(), filas.end(), fila) != filas.end();
  }
  size_t Pedidas(const std::string& metodo) const {
    size_t n = 0;
    // Counts by the request path only; the bool adds 1 for each match.
    for (const auto& r : server_.Requests()) n += r.path == "/datasnap/rest/TNIBO/" + metodo;
    return n;
  }
  // Reads a fresh TIniFile from disk, so only what the window wrote to the file counts.
  std::string Lastcheck() const { return TIniFile(IniPath()).ReadString("KWOB", "Lastcheck", ""); }

  TempFolder datos_;
  LocalHttpsServer server_;
  std::unique_ptr<TdmNIBOClient> cliente_;
  json answers_;
  std::string instalador_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<TIniFile> ini_;
  std::string ruta_;
  TEntradaPrograma programa_{"KWOB", TVersion(4, 6, 1, 123)};
  std::vector<std::string> preguntas_;
  std::vector<std::string> titulos_;
};

// An offer equal to the program's version ends with the up-to-date rows, no download and no
// version object attached.
TEST_F(ActualizarTest, TheSameVersionIsUpToDateAndTheWindowStaysOpen) {
  Ofrece(En("4.6.1.123"));
  auto ventana = Ventana();
  EsperaVentana();
  EXPECT_EQ(ventana->ShowModal(), 0);

  const auto filas = Filas(*ventana);
  EXPECT_EQ(filas, (std::vector<std::string>{
                       "Buscando actualizaciones para el cliente 1234 ...|0|t",
                       "Comprobando conexión a Internet ...|0|t",
                       "Conectando con el servicio web N.I.B.O. Cloud ...|0|t",
                       "Buscando actualizaciones disponibles para Modulo Distribucion ...|0|t",
                       "La aplicación está al día:|0|t",
                       "No hay actualizaciones más recientes|-1",
                   }));
  EXPECT_TRUE(ruta_.empty());
  EXPECT_FALSE(ventana->Ocupado());
  EXPECT_EQ(programa_.Version.Programa, nullptr);
  // The window's own check asks only GetActualizaciones; GetActualizaciones2 belongs to the
  // pre-check.
  EXPECT_EQ(Pedidas("GetActualizaciones2"), 0u);
}

// Yes (6) downloads and gives result 1; No (7) and closing (0) give 2 and download nothing.
TEST_F(ActualizarTest, ThePlainWayAsksAndDownloadsOnlyOnYes) {
  struct Caso {
    int respuesta;
    int resultado;
  } casos[] = {{6, 1}, {7, 2}, {0, 2}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.respuesta);
    ruta_.clear();
    preguntas_.clear();
    dialogs_.Clear();
    // A fresh client, so each case probes again and its requests can be counted from the current
    // log length.
    Nibo(std::to_string(server_.Port()), server_.Url("/datasnap/rest/TNIBO/IsAlive"));
    const size_t logs = Pedidas("InsertLOG");
    auto ventana = Ventana();
    EsperaVentana();
    EsperaPregunta(caso.respuesta);
    EXPECT_EQ(ventana->ShowModal(), caso.resultado);
    ASSERT_EQ(preguntas_.size(), 1u);
    EXPECT_EQ(preguntas_[0], kPregunta);
    EXPECT_EQ(titulos_[0], "Actualizaciones Vorteq Software");
    const auto filas = Filas(*ventana);
    EXPECT_TRUE(Contiene(filas, "Última versión disponible:|4|t"));
    EXPECT_TRUE(Contiene(filas, "Modulo Distribucion 4.6.2.0|-1"));
    const std::string descargando =
        "Descargando actualización: " + server_.Url("/files/Setup.exe") + "|5|t";
    if (caso.respuesta == 6) {
      EXPECT_TRUE(Contiene(filas, descargando));
      EXPECT_TRUE(Contiene(filas, "Descarga completa|0|t"));
      // The installer is saved as "Setup <version>.exe" under the user data folder set in SetUp.
      EXPECT_EQ(ruta_, datos_.Path() + "/user/Vorteq sistemas/VQUpdates/KWOB/Setup 4.6.2.0.exe");
      EXPECT_EQ(testing_support::ReadFile(ruta_), instalador_);
      ASSERT_EQ(Pedidas("InsertLOG"), logs + 1);
      const auto peticiones = server_.Requests();
      const auto& log = peticiones.back();
      EXPECT_EQ(log.path, "/datasnap/rest/TNIBO/InsertLOG");
      // The log entry carries host, operating system, "sendUpdate::" plus the installer URL, and
      // 0; only a finished download sends it.
      EXPECT_EQ(json::parse(log.body),
                json::array({ventana->Host(), ventana->SistemaOperativo(),
                             "sendUpdate::" + server_.Url("/files/Setup.exe"), 0}));
      EXPECT_FALSE(ventana->SistemaOperativo().empty());
    } else {
      EXPECT_FALSE(Contiene(filas, descargando));
      EXPECT_TRUE(ruta_.empty());
      EXPECT_EQ(Pedidas("InsertLOG"), logs);
    }
    EXPECT_EQ(dialogs_.Pending(), 0u);
  }
}

// The pre-check asks once, before the window; the window then downloads without asking again.
TEST_F(ActualizarTest, TheStartUpsWayAsksOnceAndTheWindowDownloads) {
  auto ventana = Ventana();
  ventana->SetPreComprobado(true);
  EsperaPregunta(6);
  EXPECT_TRUE(ventana->CheckActualizaciones());
  EXPECT_EQ(Pedidas("GetActualizaciones2"), 1u);
  // The pre-check sends the program's key and the client number given to the window.
  EXPECT_EQ(json::parse(server_.Requests().back().body), json::parse(R"(["KWOB",1234])"));
  // The pre-check's rows are there before the window shows; its own check
  // clears them.
  EXPECT_EQ(Filas(*ventana),
            std::vector<std::string>{"Conectando con el servicio web N.I.B.O. Cloud ...|0|t"});
  EsperaVentana();
  EXPECT_EQ(ventana->ShowModal(), 1);
  EXPECT_EQ(preguntas_.size(), 1u);
  EXPECT_EQ(Filas(*ventana)[0], "Buscando actualizaciones para el cliente 1234 ...|0|t");
  // The window's own check asks the list again through the other method.
  EXPECT_EQ(Pedidas("GetActualizaciones"), 1u);
  EXPECT_TRUE(testing_support::FileExists(ruta_));

  // Declined in the pre-check: false, and the caller shows nothing.
  ruta_.clear();
  auto otra = Ventana();
  otra->SetPreComprobado(true);
  EsperaPregunta(7);
  // When the pre-check answer is no, CheckActualizaciones returns false, and no window handler is
  // queued or needed.
  EXPECT_FALSE(otra->CheckActualizaciones());
  EXPECT_EQ(dialogs_.Pending(), 0u);
}

TEST_F(ActualizarTest, AgreedInThePreCheckButTheDialogsListHasNoUpdate) {
  Oferta ninguna;
  ninguna.version.clear();
  Ofrece(Oferta(), &ninguna);
  auto ventana = Ventana();
  ventana->SetPreComprobado(true);
  EsperaPregunta(6);
  ASSERT_TRUE(ventana->CheckActualizaciones());
  EsperaVentana();
  EXPECT_EQ(ventana->ShowModal(), 0);
  EXPECT_EQ(Filas(*ventana).back(), "No hay actualizaciones disponibles|0|t");
  EXPECT_TRUE(ruta_.empty());
}

TEST_F(ActualizarTest, LastcheckIsWrittenOnlyOnceTheListWasAskedFor) {
  int cerrado = 0;
  {
    // Binds a port and then frees it when the scope ends, so later connections to it fail.
    testing_support::SilentServer libre;
    cerrado = libre.Port();
  }
  const std::string sonda = server_.Url("/datasnap/rest/TNIBO/IsAlive");
  const std::string sondaCaida = "https://127.0.0.1:" + std::to_string(cerrado) + "/IsAlive";
  struct Caso {
    const char* nombre;
    std::string puerto;  // empty: the server's
    std::string sonda;
    const char* sinMetodo;
    Oferta oferta;
    bool escrito;
    std::string ultimaFila;
  } casos[] = {
      {"probe fails", "", sondaCaida, nullptr, En("4.6.1.123"), false,
       "¡No se puede conectar con el servicio de actualizaciones N.I.B.O.!|1|t"},
      {"connection fails", std::to_string(cerrado), sonda, nullptr, En("4.6.1.123"), false,
       "Error abriendo conexión remota:\r\n"},
      {"program data fails", "", sonda, "GetDatosAPP", En("4.6.1.123"), false, ""},
      {"list fails", "", sonda, "GetActualizaciones", En("4.6.1.123"), true, ""},
      {"no update", "", sonda, nullptr, En(""), true, "No hay actualizaciones disponibles|0|t"},
      {"up to date", "", sonda, nullptr, En("4.6.1.123"), true,
       "No hay actualizaciones más recientes|-1"},
  };
  // Lastcheck is written only in the cases where the program data was read and the list requested.
  // A failure of the list itself still writes it; a failing probe, connection or program data does
  // not.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    std::filesystem::remove(IniPath());
    Nibo(caso.puerto.empty() ? std::to_string(server_.Port()) : caso.puerto, caso.sonda);
    Ofrece(caso.oferta);
    if (caso.sinMetodo) SinMetodo(caso.sinMetodo);
    // The fixed clock makes the written value exact: 2 March 2026 09:05:07 is stored as
    // "02/03/2026 09:05:07".
    testing_support::FixedClock reloj(EncodeDate(2026, 3, 2) + EncodeTime(9, 5, 7, 0));
    auto ventana = Ventana();
    EsperaVentana();
    ventana->ShowModal();
    EXPECT_EQ(Lastcheck(), caso.escrito ? "02/03/2026 09:05:07" : "");
    const auto filas = Filas(*ventana);
    if (!caso.ultimaFila.empty()) {
      EXPECT_EQ(filas.back().rfind(caso.ultimaFila, 0), 0u) << filas.back();
    } else {
      // Without an expected text, the last row must end in code 1 with text, which is the
      // service's error row.
      EXPECT_EQ(filas.back().substr(filas.back().size() - 4), "|1|t");  // the service's error
    }
    EXPECT_FALSE(ventana->Ocupado());
    EXPECT_TRUE(ruta_.empty());

    // The pre-check writes the same way, and a failure there is false.
    std::filesystem::remove(IniPath());
    auto previa = Ventana();
    // The pre-check returns false in every case here; none offers a newer version that gets
    // accepted.
    EXPECT_FALSE(previa->CheckActualizaciones());
    EXPECT_EQ(Lastcheck(), caso.escrito ? "02/03/2026 09:05:07" : "");
  }
}

// The start-up box is checked when the program's General entry is missing or 1, or when Lastcheck
// is missing or older than the 90-day cases. Whatever the box shows is written back at once.
TEST_F(ActualizarTest, CheckOnStartOption) {
  const TDateTime ahora = EncodeDate(2026, 6, 1) + EncodeTime(12, 0, 0, 0);
  testing_support::FixedClock reloj(ahora);
  struct Caso {
    const char* ini;
    bool marcada;
    const char* escrito;
  } casos[] = {
      {"", true, "1"},
      {"[General]\nKWOB=0\n[KWOB]\nLastcheck=02/03/2026 12:00:00\n", false, "0"},  // 90 days
      {"[General]\nKWOB=0\n[KWOB]\nLastcheck=28/02/2026 12:00:00\n", true, "1"},   // 93 days
      {"[General]\nKWOB=0\n[KWOB]\nLastcheck=01/03/2026 12:00:00\n", true, "1"},   // 92 days
      {"[General]\nKWOB=0\n", true, "1"},
      {"[General]\nKWOB=0\n[KWOB]\nLastcheck=ayer\n", false, "0"},
      {"[General]\nKWOB=1\n", true, "1"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.ini);
    testing_support::WriteFile(IniPath(), caso.ini);
    auto ventana = Ventana();
    EXPECT_FALSE(ventana->cbCheckOnStart->isHidden());
    EXPECT_EQ(ventana->cbCheckOnStart->isChecked(), caso.marcada);
    EXPECT_EQ(TIniFile(IniPath()).ReadString("General", "KWOB", ""), caso.escrito);
  }

  // Without the INI: no box, nothing read or written, no last check.
  std::filesystem::remove(IniPath());
  // Without an INI, the check must still run and leave no file behind.
  Ofrece(En("4.6.1.123"));
  auto ventana = Ventana(false);
  EXPECT_TRUE(ventana->cbCheckOnStart->isHidden());
  EsperaVentana();
  ventana->ShowModal();
  EXPECT_FALSE(std::filesystem::exists(IniPath()));
  EXPECT_EQ(Filas(*ventana).back(), "No hay actualizaciones más recientes|-1");
}

// The speed divides by 1024 steps: 5000000/1048576 is 4.77 MB/s, 500000/1024 is 488.28 KB/s, and
// 1000 stays in bytes.
TEST_F(ActualizarTest, SpeedLabel) {
  struct Caso {
    int64_t rate;
    const char* texto;
  } casos[] = {{5000000, "4,77  MB/s"},
               {500000, "488,28  KB/s"},
               {1000, "1000,00  bytes/s"},
               {1024, "1024,00 "}};
  for (const Caso& caso : casos)
    EXPECT_EQ(TFActualizar::TextoVelocidad(caso.rate), caso.texto) << caso.rate;

  // Less than a whole second shows no speed; the end removes the row.
  auto ventana = Ventana(false);
  // A download row with code 5 adds a progress row under it and enables cancel.
  ventana->AddEstado("Descargando actualización: x", 5);
  ASSERT_NE(ventana->pbDescarga, nullptr);
  EXPECT_EQ(ventana->lvStatus->topLevelItemCount(), 2);
  EXPECT_TRUE(ventana->acCancelar->isEnabled());
  const TDateTime inicio = EncodeDate(2026, 3, 2) + EncodeTime(9, 0, 0, 0);
  {
    testing_support::FixedClock reloj(inicio);
    ventana->IdHTTPDownloadWorkBegin(4000);
  }
  {
    testing_support::FixedClock reloj(inicio + EncodeTime(0, 0, 0, 900));
    // At 900 ms under a whole second has passed, so the label stays hidden.
    ventana->IdHTTPDownloadWork(1000);
    EXPECT_TRUE(ventana->lbVelocidad->isHidden());
  }
  {
    testing_support::FixedClock reloj(inicio + EncodeTime(0, 0, 2, 0));
    // 3000 bytes in 2 seconds is 1500 bytes/s, and 1500/1024 shows as "1,46  KB/s".
    ventana->IdHTTPDownloadWork(3000);
    EXPECT_FALSE(ventana->lbVelocidad->isHidden());
    EXPECT_EQ(ventana->lbVelocidad->text().toStdString(), "1,46  KB/s");
    EXPECT_EQ(ventana->pbDescarga->value(), 3000);
  }
  // Ending removes the progress row and bar and disables cancel again.
  ventana->IdHTTPDownloadWorkEnd();
  EXPECT_EQ(ventana->pbDescarga, nullptr);
  EXPECT_EQ(ventana->lvStatus->topLevelItemCount(), 1);
  EXPECT_FALSE(ventana->acCancelar->isEnabled());
}

// A /slow/ path lets the test act while the transfer is still running.
TEST_F(ActualizarTest, ClosingIsRefusedWhileDownloadingAndCancelEndsTheDownload) {
  Oferta lenta;
  lenta.ruta = "/slow/Setup.exe";
  Ofrece(lenta);
  auto ventana = Ventana();
  ventana->SetPreComprobado(true);
  TFActualizar* v = ventana.get();
  bool probado = false;
  EsperaVentana();
  // While the installer comes in (the progress row processes events): the
  // first event round after its first bytes (the bar shows -1 before the
  // transfer starts), however soon the check before it ended.
  QTimer vigia;
  // Interval 0 runs the check on each round of the event loop; the download's progress row
  // processes events.
  vigia.setInterval(0);
  QObject::connect(&vigia, &QTimer::timeout, v, [&] {
    if (v->pbDescarga == nullptr || v->pbDescarga->value() <= 0) return;
    vigia.stop();
    probado = true;
    EXPECT_TRUE(v->Ocupado());
    // While busy, closing is refused and reject leaves the modal result at 0.
    EXPECT_FALSE(v->FormCloseQuery());
    v->reject();
    EXPECT_EQ(v->ModalResult(), 0);
    // A re-activation while busy starts no second check.
    const int filas = v->lvStatus->topLevelItemCount();
    // The row count must not change, so this activation starts no second check.
    v->FormActivate();
    EXPECT_EQ(v->lvStatus->topLevelItemCount(), filas);
    ASSERT_NE(v->btCancelar, nullptr);
    EXPECT_TRUE(v->acCancelar->isEnabled());
    // Cancel ends the download with "Descarga cancelada", no path and no log entry.
    v->btCancelar->click();
  });
  vigia.start();
  EXPECT_EQ(ventana->ShowModal(), 0);
  EXPECT_TRUE(probado);
  EXPECT_EQ(Filas(*ventana).back(), "Descarga cancelada|1|t");
  EXPECT_EQ(ventana->pbDescarga, nullptr);
  EXPECT_TRUE(ruta_.empty());
  EXPECT_FALSE(ventana->Ocupado());
  EXPECT_TRUE(ventana->FormCloseQuery());
  EXPECT_EQ(Pedidas("InsertLOG"), 0u);
}

TEST_F(ActualizarTest, AnInstallerThatFailsItsHashIsNotHandedBack) {
  Oferta mala;
  // A sha256 that the downloaded bytes must not match: the file is not handed back and no log is
  // sent.
  mala.sha = std::string(64, '0');
  Ofrece(mala);
  auto ventana = Ventana();
  ventana->SetPreComprobado(true);
  EsperaVentana();
  EXPECT_EQ(ventana->ShowModal(), 0);
  const auto filas = Filas(*ventana);
  ASSERT_GE(filas.size(), 2u);
  EXPECT_EQ(filas[filas.size() - 2], "Error descargando actualización:|1|t");
  EXPECT_FALSE(Contiene(filas, "Descarga completa|0|t"));
  EXPECT_TRUE(ruta_.empty());
  EXPECT_EQ(Pedidas("InsertLOG"), 0u);
}

TEST_F(ActualizarTest, ServiceDown) {
  int cerrado = 0;
  {
    testing_support::SilentServer libre;
    cerrado = libre.Port();
  }
  // The probe points at a closed port, so the check stops before any request reaches the server.
  Nibo(std::to_string(server_.Port()), "https://127.0.0.1:" + std::to_string(cerrado) + "/x");
  auto ventana = Ventana();
  EXPECT_FALSE(ventana->CheckActualizaciones());
  EXPECT_EQ(ventana->lvStatus->topLevelItemCount(), 0);
  // A failed probe in the pre-check adds no rows and shows no dialog.
  EXPECT_TRUE(dialogs_.Calls().empty());
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(ActualizarTest, AnUnreadableDateEndsTheCheckWithTheErrorDisplay) {
  Oferta mala;
  // An empty date cannot be read, so it raises an error during the check.
  mala.fecha = "";
  Ofrece(mala);
  auto ventana = Ventana();
  EsperaVentana();
  // Answers the error message box that the window shows. The first recorded call is the window
  // itself.
  dialogs_.Expect(ModalResult::OK);
  EXPECT_EQ(ventana->ShowModal(), 0);
  ASSERT_EQ(dialogs_.Calls().size(), 2u);
  EXPECT_EQ(dialogs_.Calls()[1].kind, ScriptedDialogs::Call::Kind::Message);
  EXPECT_EQ(dialogs_.Calls()[1].icon, ui::MsgIcon::Stop);
  EXPECT_FALSE(ventana->Ocupado());
  // Lastcheck is written even so, because the list was already asked for.
  EXPECT_EQ(Lastcheck().empty(), false);
  EXPECT_EQ(programa_.Version.Programa, nullptr);

  // In the pre-check it reaches the caller.
  auto previa = Ventana();
  // Without the window, the same error is not caught; it reaches the caller of the pre-check.
  EXPECT_THROW(previa->CheckActualizaciones(), Exception);
}

TEST_F(ActualizarTest, ReleaseNotes) {
  std::vector<std::string> abiertas;
  // Captures the addresses the dialog would hand to the system, so the test opens nothing; it is
  // reset to a no-op at the end.
  TFYesNoDialog::AbreDireccion() = [&](const QUrl& url) {
    abiertas.push_back(url.toString().toStdString());
  };
  struct Caso {
    std::string notas;
    bool etiquetas;
    const char* texto;  // in the notes view
  } casos[] = {
      {"", false, ""},
      {server_.Url("/files/notas.html"), true, "Novedades 4.6.2"},
      {server_.Url("/files/falta.html"), true, ""},
      {"file:///etc/passwd", true, ""},
  };
  // An empty notes URL hides both labels. Otherwise the labels show the URL, and the notes view
  // holds the fetched page text, or nothing when the fetch fails or the address is not served by
  // HTTPS.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.notas);
    abiertas.clear();
    TActualizacion actualizacion;
    actualizacion.urlInstruccionesInstalacion = caso.notas;
    TFYesNoDialog dialogo;
    // The notes are fetched over HTTPS from the local server, which needs its CA.
    dialogo.AjustesNotas.caFile = server_.CaFile();
    dialogs_.ExpectForm([&](ui::ModalForm&) {
      EXPECT_EQ(dialogo.lbNovedades->isHidden(), !caso.etiquetas);
      EXPECT_EQ(dialogo.lbURLDocumento->isHidden(), !caso.etiquetas);
      EXPECT_EQ(dialogo.lbURLDocumento->text().toStdString(), caso.notas);
      EXPECT_EQ(dialogo.WebBrowser1->toPlainText().trimmed().toStdString(), caso.texto);
      dialogo.lbURLDocumentoClick();
      dialogo.CancelBtnClick();
      return ModalResult::No;
    });
    // Execute returns the button's code; the handler clicks Cancel, giving 7.
    EXPECT_EQ(dialogo.Execute(actualizacion, "¿Actualizar?", "Título"), 7);
    EXPECT_EQ(dialogo.windowTitle().toStdString(), "Título");
    EXPECT_EQ(dialogo.lbMensaje->text().toStdString(), "¿Actualizar?");
    // Only a web address reaches the system's handler.
    const bool web = caso.notas.rfind("https://", 0) == 0;
    EXPECT_EQ(abiertas, web ? std::vector<std::string>{caso.notas} : std::vector<std::string>{});
  }
  TFYesNoDialog::AbreDireccion() = [](const QUrl&) {};
}

// Enter answers 6, Escape and Cancel answer 7, and the close button answers 0. In every case the
// dialog ends hidden.
TEST_F(ActualizarTest, QuestionKeysAndCloseButton) {
  struct Caso {
    const char* nombre;
    std::function<void(TFYesNoDialog&)> accion;
    int respuesta;
  } casos[] = {
      {"Enter", [](TFYesNoDialog& d) { testing_support::SendKey(&d, Qt::Key_Return); }, 6},
      {"Escape", [](TFYesNoDialog& d) { testing_support::SendKey(&d, Qt::Key_Escape); }, 7},
      {"close button", [](TFYesNoDialog& d) { d.close(); }, 0},
      {"Cancelar", [](TFYesNoDialog& d) { d.CancelBtn->click(); }, 7},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    TFYesNoDialog dialogo;
    TActualizacion actualizacion;
    dialogs_.ExpectForm([&](ui::ModalForm&) {
      dialogo.setModal(true);
      // The dialog must be visible and active for the keys to reach it.
      testing_support::ShowActive(&dialogo);
      caso.accion(dialogo);
      return ui::ModalResultFromCode(dialogo.result());
    });
    EXPECT_EQ(dialogo.Execute(actualizacion, "¿?", "Actualizaciones Vorteq Software"),
              caso.respuesta);
    EXPECT_TRUE(dialogo.isHidden());
  }
}

}  // namespace

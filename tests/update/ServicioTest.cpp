/*
 * Tests the update service client and the installer download against a local HTTPS server running
 * in the process. NiboTest covers how TdmNIBOClient takes its host, port and probe address from
 * options and an optional ini file. It also covers how the liveness probe retries and caches its
 * answer, refusal of another authority's certificate, a closed port, and the JSON bodies the proxy
 * posts. DescargaTest points the per-user data folders at a temporary folder and checks that a
 * download is kept only when its digest matches, and that failure or cancellation leaves the
 * target folder empty.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/DateTime.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Sha256.h"
#include "tests/support/FixedClock.h"
#include "tests/support/LocalFileServers.h"
#include "tests/support/LocalHttpsServer.h"
#include "update/Actualizacion.h"
#include "update/uDMNiboClient.h"
#include "util/VistaPaths.h"

namespace {

using testing_support::LocalHttpsServer;
using testing_support::TempFolder;

// Turns bytes into uppercase hexadecimal, two digits per byte with the high half first, so a byte
// 0x3C gives "3C". This is the form in which the tests supply the expected sha256 text.
std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char c : bytes) {
    text += digits[c >> 4];
    text += digits[c & 15];
  }
  return text;
}

class NiboTest : public ::testing::Test {
protected:
  // Options aimed at the test's own ini path and at localhost, with the server's CA file so its
  // certificate can be verified.
  TOpcionesNIBO Opciones(const LocalHttpsServer& server) {
    TOpcionesNIBO opciones;
    opciones.IniPath = folder_.Path() + "/nibo.ini";
    opciones.HostName = "localhost";
    opciones.CaFile = server.CaFile();
    return opciones;
  }
  void Ini(const std::string& text) {
    testing_support::WriteFile(folder_.Path() + "/nibo.ini", text);
  }
  // An ini whose probe URL is the local server's IsAlive path, so every probe reaches this server.
  std::string ProbeIni(const LocalHttpsServer& server) {
    return "[Server]\nHostName=localhost\nPort=" + std::to_string(server.Port()) +
           "\nURL=" + server.Url("/datasnap/rest/TNIBO/IsAlive") + "\n";
  }
  // Counts only probe requests, so other calls the server logged don't change the totals.
  static size_t Probes(const LocalHttpsServer& server) {
    size_t n = 0;
    for (const auto& request : server.Requests())
      n += request.path.find("IsAlive") != std::string::npos;
    return n;
  }

  TempFolder folder_;
};

// No ini exists yet, so Connect fails on the unresolvable host but the built-in port and timeouts
// are still visible through Parametros.
TEST_F(NiboTest, SettingsWithoutAndWithNiboIni) {
  LocalHttpsServer server;
  TOpcionesNIBO opciones = Opciones(server);
  opciones.HostName = "servicio.invalid";
  TdmNIBOClient cliente(opciones);
  EXPECT_THROW(cliente.Connect(), TDBXError);
  EXPECT_EQ(cliente.Parametros().HostName, "servicio.invalid");
  EXPECT_EQ(cliente.Parametros().Port, "2112");
  EXPECT_EQ(cliente.Parametros().ConnectTimeoutMs, 2000);
  EXPECT_EQ(cliente.Parametros().CommunicationTimeoutMs, 3000);
  EXPECT_EQ(cliente.DireccionSonda(), "https://servicio.invalid:8081/datasnap/rest/TNIBO/IsAlive");

  // The same client picks up the new port, so the ini is read again on each Connect. The host from
  // the options stays because the ini names none.
  Ini("[Server]\nPort=2113\n");
  EXPECT_THROW(cliente.Connect(), TDBXError);
  EXPECT_EQ(cliente.Parametros().HostName, "servicio.invalid");
  EXPECT_EQ(cliente.Parametros().Port, "2113");

  // A URL in the ini replaces the probe address otherwise built from the host.
  Ini("[Server]\nURL=https://otro.invalid:9/sonda\n");
  EXPECT_EQ(cliente.DireccionSonda(), "https://otro.invalid:9/sonda");

  // No host anywhere: the probe answers false without asking anyone.
  TOpcionesNIBO sinHost = Opciones(server);
  sinHost.HostName.clear();
  sinHost.IniPath = folder_.Path() + "/falta.ini";
  TdmNIBOClient nadie(sinHost);
  EXPECT_FALSE(nadie.IsAlive());
}

// failProbes = 2 makes the server refuse the first two probes, so the first IsAlive uses both of
// its attempts and fails.
TEST_F(NiboTest, ProbeIsCachedForFifteenMinutes) {
  LocalHttpsServer server({.otherCa = false, .failProbes = 2});
  Ini(ProbeIni(server));
  TdmNIBOClient cliente(Opciones(server));
  const TDateTime inicio = EncodeDate(2026, 3, 2) + EncodeTime(9, 0, 0);
  {
    testing_support::FixedClock reloj(inicio);
    EXPECT_FALSE(cliente.IsAlive());  // both attempts get 503
  }
  EXPECT_EQ(Probes(server), 2u);
  {
    // Just under fifteen minutes later the cached false is returned, and the server sees no new
    // probe.
    testing_support::FixedClock reloj(inicio + EncodeTime(0, 14, 59));
    EXPECT_FALSE(cliente.IsAlive());
  }
  EXPECT_EQ(Probes(server), 2u);
  {
    // At exactly fifteen minutes the cached answer has expired. The third probe reaches a server
    // that no longer fails.
    testing_support::FixedClock reloj(inicio + EncodeTime(0, 15, 0));
    EXPECT_TRUE(cliente.IsAlive());
  }
  EXPECT_EQ(Probes(server), 3u);
}

// One refused probe is followed by a second attempt that succeeds, and that second answer decides
// the result.
TEST_F(NiboTest, SecondAttemptCounts) {
  LocalHttpsServer server({.otherCa = false, .failProbes = 1});
  Ini(ProbeIni(server));
  TdmNIBOClient cliente(Opciones(server));
  EXPECT_TRUE(cliente.IsAlive());
  EXPECT_EQ(Probes(server), 2u);
}

// The server's certificate comes from an authority other than the given CA file, so the probe,
// Connect and a direct proxy call all fail. The empty request log shows that none of them got as
// far as sending a request.
TEST_F(NiboTest, CertificateOfAnotherCaIsRefused) {
  LocalHttpsServer server({.otherCa = true});
  server.SetAnswers(R"({"GetDatosAPP": "codigo=7"})");
  Ini(ProbeIni(server));
  TdmNIBOClient cliente(Opciones(server));
  EXPECT_FALSE(cliente.IsAlive());
  EXPECT_THROW(cliente.Connect(), TDBXError);
  TConexionNIBO conexion{"localhost", std::to_string(server.Port()), 2000, 3000, server.CaFile()};
  TNIBOClient metodos(&conexion);
  EXPECT_THROW(metodos.GetDatosAPP("KWOB"), TDBXError);
  EXPECT_TRUE(server.Requests().empty());
}

// The silent server is destroyed at the end of the block, leaving its port with no listener for
// the client to reach.
TEST_F(NiboTest, ConnectToAClosedPort) {
  int puerto = 0;
  {
    testing_support::SilentServer libre;
    puerto = libre.Port();
  }
  Ini("[Server]\nHostName=127.0.0.1\nPort=" + std::to_string(puerto) + "\n");
  TOpcionesNIBO opciones;
  opciones.IniPath = folder_.Path() + "/nibo.ini";
  TdmNIBOClient cliente(opciones);
  try {
    cliente.Connect();
    FAIL() << "connected to a closed port";
  } catch (const TDBXError& e) {
    EXPECT_EQ(e.Message().rfind("Error abriendo conexión remota:\r\n", 0), 0u) << e.Message();
    EXPECT_GT(e.Message().size(), std::string("Error abriendo conexión remota:\r\n").size());
    EXPECT_NE(e.ErrorCode, 0);  // libcurl's code of the refused connection
  }
  // A failed Connect leaves no proxy behind.
  EXPECT_EQ(cliente.Client(), nullptr);
  try {
    // Building a proxy without a connection throws EInvalidOperation at once.
    TNIBOClient sinConexion(nullptr);
    FAIL();
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Connection cannot be nil.  Make sure the connection has been opened.");
  }
}

// Connect itself sends nothing: the four logged requests are exactly the four proxy calls,
// including the one that fails.
TEST_F(NiboTest, ServerMethods) {
  LocalHttpsServer server;
  server.SetAnswers(
      R"({"GetDatosAPP": "codigo=7,\"nombre=Modulo Distribucion\",\"descripcion=Modulo\"",
                        "GetActualizaciones2": "major=4", "InsertLOG": 1})");
  Ini("[Server]\nPort=" + std::to_string(server.Port()) + "\n");
  TdmNIBOClient cliente(Opciones(server));
  ASSERT_TRUE(cliente.Connect());
  ASSERT_NE(cliente.Client(), nullptr);
  TNIBOClient* proxy = cliente.Client();
  EXPECT_TRUE(cliente.Connect());  // already open: the same proxy
  EXPECT_EQ(cliente.Client(), proxy);

  TPrograma programa;
  programa.LoadDatos(TEntradas(proxy->GetDatosAPP("KWOB")));
  EXPECT_EQ(programa.Codigo, 7);
  EXPECT_EQ(programa.Nombre, "Modulo Distribucion");
  EXPECT_EQ(proxy->GetActualizaciones2("KWOB", 1234), "major=4");
  EXPECT_EQ(
      proxy->InsertLOG("equipo", "Debian (kernel 6), 64-bit", "sendUpdate::https://h/Setup.exe", 0),
      1);
  EXPECT_THROW(proxy->GetActualizaciones("KWOB"), TDBXError);  // the server has no answer: 500

  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].verb, "POST");
  EXPECT_EQ(requests[0].path, "/datasnap/rest/TNIBO/GetDatosAPP");
  // Each call is a POST to the method's path with a JSON array of its arguments in order as the
  // body, and numbers stay numbers.
  EXPECT_EQ(nlohmann::json::parse(requests[0].body), nlohmann::json::array({"KWOB"}));
  EXPECT_EQ(nlohmann::json::parse(requests[1].body), nlohmann::json::parse(R"(["KWOB",1234])"));
  EXPECT_EQ(requests[2].path, "/datasnap/rest/TNIBO/InsertLOG");
  EXPECT_EQ(nlohmann::json::parse(requests[2].body),
            nlohmann::json::parse(
                R"(["equipo","Debian (kernel 6), 64-bit","sendUpdate::https://h/Setup.exe",0])"));

  // Disconnect drops the proxy, so Client returns null again.
  cliente.Disconnect();
  EXPECT_EQ(cliente.Client(), nullptr);
}

class DescargaTest : public ::testing::Test {
protected:
  // The two environment variables move the user and common data folders into the temporary folder.
  // TVistaPaths is freed first so the next GetInstance reads them, and TearDown frees it again so
  // later tests don't keep these paths.
  void SetUp() override {
    ::setenv("TARVEX_USER_APPDATA", (datos_.Path() + "/user").c_str(), 1);
    ::setenv("TARVEX_COMMON_APPDATA", (datos_.Path() + "/common").c_str(), 1);
    TVistaPaths::FreeInstance();
    TVistaPaths::GetInstance().SetSubFolder("/Vorteq sistemas/Tarvex ERP");
    programa_.CodigoAplicacion = "KWOB";
    cliente_.Settings().caFile = server_.CaFile();
    instalador_ = std::string(200000, 'i') + "fin";
    server_.PutFile("Setup.exe", instalador_);
  }
  void TearDown() override {
    TVistaPaths::FreeInstance();
    ::unsetenv("TARVEX_USER_APPDATA");
    ::unsetenv("TARVEX_COMMON_APPDATA");
  }
  std::unique_ptr<TActualizacion> Nueva(const std::string& path, std::string sha) {
    auto a = std::make_unique<TActualizacion>();
    a->Major = 4;
    a->Minor = 6;
    a->Release = 2;
    a->Build = 10;
    a->urlInstalacion = server_.Url(path);
    a->sha256 = std::move(sha);
    a->Programa = &programa_;
    a->Cliente = &cliente_;
    a->OnEstado = [this](const std::string& texto, int imagen) {
      estados_.push_back(texto + "|" + std::to_string(imagen));
    };
    return a;
  }
  // Downloads go under the user data root, in a folder named by CodigoAplicacion. The file name
  // matches what NombreFichero gives for 4.6.2.10.
  std::string Carpeta() const { return datos_.Path() + "/user/Vorteq sistemas/VQUpdates/KWOB"; }
  std::string Destino() const { return Carpeta() + "/Setup 4.6.2.10.exe"; }

  TempFolder datos_;
  LocalHttpsServer server_;
  net::HttpClient cliente_;
  TPrograma programa_;
  std::string instalador_;
  std::vector<std::string> estados_;
};

// A file already at the destination is overwritten. Afterwards the folder holds one entry, so
// nothing extra is left there, and the subfolder set in SetUp is back in place.
TEST_F(DescargaTest, VerifiedDownloadReplacesTheEarlierFile) {
  std::filesystem::create_directories(Carpeta());
  testing_support::WriteFile(Destino(), "anterior");
  auto a = Nueva("/files/Setup.exe", Hex(net::Sha256(instalador_)));
  std::string ruta = "sin tocar";
  ASSERT_TRUE(a->DownloadInstalacion(ruta));
  EXPECT_EQ(ruta, Destino());
  EXPECT_EQ(testing_support::ReadFile(Destino()), instalador_);
  EXPECT_EQ(estados_, std::vector<std::string>{"Descarga completa|0"});
  EXPECT_EQ(TVistaPaths::GetInstance().GetSubFolder(), "/Vorteq sistemas/Tarvex ERP");
  EXPECT_EQ(testing_support::FolderNames(Carpeta()).size(), 1u);
}

// The rows are a file the server lacks, the real file with a given digest, and an empty digest.
// Each must fail with ruta untouched, a header status with image 1 followed by a detail status
// with image -1, and an empty folder.
TEST_F(DescargaTest, FailuresLeaveNothingBehind) {
  struct Caso {
    const char* path;
    std::string sha;
  } casos[] = {
      {"/files/Falta.exe", std::string(64, '0')},
      {"/files/Setup.exe", std::string(64, '0')},
      {"/files/Setup.exe", ""},
  };
  for (const Caso& caso : casos) {
    estados_.clear();
    auto a = Nueva(caso.path, caso.sha);
    std::string ruta = "sin tocar";
    EXPECT_FALSE(a->DownloadInstalacion(ruta)) << caso.path;
    EXPECT_EQ(ruta, "sin tocar");
    ASSERT_EQ(estados_.size(), 2u);
    EXPECT_EQ(estados_[0], "Error descargando actualización:|1");
    EXPECT_EQ(estados_[1].substr(estados_[1].size() - 3), "|-1");
    EXPECT_TRUE(testing_support::FolderNames(Carpeta()).empty()) << caso.path;
    EXPECT_EQ(TVistaPaths::GetInstance().GetSubFolder(), "/Vorteq sistemas/Tarvex ERP");
  }
}

// The progress callback cancels once more than 8000 bytes have arrived. The download then reports
// false with a single cancel status, and the folder ends empty.
TEST_F(DescargaTest, CancelDuringTheSlowFile) {
  auto a = Nueva("/slow/Setup.exe", Hex(net::Sha256(instalador_)));
  TActualizacion* actualizacion = a.get();
  a->OnProgreso = [actualizacion](int64_t actual, int64_t) {
    if (actual > 8000) actualizacion->CancelDescarga();
  };
  std::string ruta;
  EXPECT_FALSE(a->DownloadInstalacion(ruta));
  EXPECT_EQ(estados_, std::vector<std::string>{"Descarga cancelada|1"});
  EXPECT_TRUE(testing_support::FolderNames(Carpeta()).empty());
  EXPECT_EQ(TVistaPaths::GetInstance().GetSubFolder(), "/Vorteq sistemas/Tarvex ERP");
}

}  // namespace

/*
 * Keeps one connection to the update service. The options say where nibo.ini and the default host
 * are. Connect rereads the ini on every call but builds the connection objects only once. IsAlive
 * probes a separate address and caches its answer for 15 minutes. dmNIBOClient gives the shared
 * instance.
 */
#include "update/uDMNiboClient.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "platform/core/FormatSettings.h"
#include "platform/ini/IniFile.h"
#include "platform/net/HttpClient.h"

#ifndef TARVEX_NIBO_HOST
#define TARVEX_NIBO_HOST ""
#endif

namespace {

constexpr const char* kSeccion = "Server";
constexpr long kSondaTimeoutMs = 2000;
constexpr int64_t kMinutosCache = 15;

std::string CarpetaEjecutable() {
  std::error_code error;
  // When the /proc/self/exe link cannot be read, nibo.ini is looked for in the current directory.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(".") : exe.parent_path().string();
}

}  // namespace

TOpcionesNIBO TOpcionesNIBO::Defecto() {
  TOpcionesNIBO opciones;
  opciones.IniPath = CarpetaEjecutable() + "/nibo.ini";
  opciones.HostName = TARVEX_NIBO_HOST;
  return opciones;
}

TdmNIBOClient::TdmNIBOClient(TOpcionesNIBO opciones) : opciones_(std::move(opciones)) {
  parametros_.HostName = opciones_.HostName;
  parametros_.Port = "2112";
  parametros_.CaFile = opciones_.CaFile;
}

TdmNIBOClient::~TdmNIBOClient() { Disconnect(); }

void TdmNIBOClient::Disconnect() {
  cliente_.reset();
  conexion_.reset();
}

bool TdmNIBOClient::Connect() {
  // The time-outs are reset on each call, so values taken out of the ini go back to 2000 and 3000.
  // A HostName missing from the ini keeps the one already in parametros_.
  parametros_.ConnectTimeoutMs = 2000;
  parametros_.CommunicationTimeoutMs = 3000;
  if (std::filesystem::exists(opciones_.IniPath)) {
    TIniFile ini(opciones_.IniPath);
    parametros_.HostName = ini.ReadString(kSeccion, "HostName", parametros_.HostName);
    parametros_.Port = ini.ReadString(kSeccion, "Port", "2112");
    parametros_.ConnectTimeoutMs =
        StrToIntDef(ini.ReadString(kSeccion, "ConnectTimeout", "2000"), 2000);
    parametros_.CommunicationTimeoutMs =
        StrToIntDef(ini.ReadString(kSeccion, "CommunicationTimeout", "3000"), 3000);
  }
  // Settings are reread even when connected, but an open connection is kept as it is; a changed
  // host takes effect only after Disconnect.
  if (conexion_) return true;
  const std::string prefijo = "Error abriendo conexión remota:\r\n";
  if (parametros_.HostName.empty()) {
    throw TDBXError(0, prefijo + "no hay servidor de actualizaciones configurado.");
  }
  // A short-lived client opens the server's address before the connection objects are made. Its
  // failures become TDBXError, and HTTP errors keep their status code.
  net::HttpSettings settings;
  settings.connectTimeoutMs = parametros_.ConnectTimeoutMs;
  settings.totalTimeoutMs = parametros_.ConnectTimeoutMs;
  settings.caFile = parametros_.CaFile;
  net::HttpClient cliente(settings);
  try {
    cliente.Open("https://" + parametros_.HostName + ":" + parametros_.Port + "/");
  } catch (const net::HttpError& e) {
    throw TDBXError(e.Code, prefijo + e.Message());
  } catch (const net::NetError& e) {
    throw TDBXError(0, prefijo + e.Message());
  }
  conexion_ = std::make_unique<TConexionNIBO>(parametros_);
  cliente_ = std::make_unique<TNIBOClient>(conexion_.get());
  return true;
}

std::string TdmNIBOClient::DireccionSonda() const {
  std::string host = opciones_.HostName;
  if (std::filesystem::exists(opciones_.IniPath)) {
    TIniFile ini(opciones_.IniPath);
    // A URL in the ini wins over the built-in host, even when the host is empty.
    std::string url = ini.ReadString(kSeccion, "URL", "");
    if (!url.empty()) return url;
  }
  if (host.empty()) return {};
  // The probe goes to port 8081, not to the connection's port.
  return "https://" + host + ":8081/datasnap/rest/TNIBO/IsAlive";
}

bool TdmNIBOClient::IsAlive() {
  TDateTime ahora = Now();
  // TDateTime counts days, so the difference times 86,400,000 is milliseconds. A probe 14 min 59 s
  // old gives 14 whole minutes and is reused; at 15 minutes a new probe runs.
  int64_t ms = static_cast<int64_t>(std::llround((ahora - ultimaSonda_) * 86400000.0));
  // ultimaSonda_ is 0 only before the first probe.
  if (ultimaSonda_ != 0 && ms / 60000 < kMinutosCache) return resultadoSonda_ != 0;
  try {
    std::string url = DireccionSonda();
    resultadoSonda_ = 0;
    if (!url.empty()) {
      net::HttpSettings settings;
      settings.connectTimeoutMs = kSondaTimeoutMs;
      settings.totalTimeoutMs = kSondaTimeoutMs;
      settings.caFile = opciones_.CaFile;
      net::HttpClient cliente(settings);
      // At most two tries. A network error drops the client's connection, so the second try starts
      // afresh.
      for (int intento = 0; intento < 2 && !resultadoSonda_; ++intento) {
        try {
          net::HttpResponse respuesta = cliente.Get(url);
          // An error status is a failed probe too.
          if (respuesta.status >= 200 && respuesta.status < 300) resultadoSonda_ = 1;
        } catch (const net::NetError&) {
          cliente.Disconnect();
        }
      }
    }
  } catch (const std::exception&) {
    resultadoSonda_ = 0;
  }
  // The time is taken after the probe, so the 15 minutes count from its end.
  ultimaSonda_ = Now();
  return resultadoSonda_ != 0;
}

TdmNIBOClient& dmNIBOClient() {
  // This local static is built on the first call; at exit its destructor disconnects.
  static TdmNIBOClient cliente;
  return cliente;
}

#pragma once
#include <memory>
#include <string>

#include "platform/core/DateTime.h"
#include "update/uNIBOClientMethods.h"

// How the client finds the service: the nibo.ini it reads (optional; by
// default beside the executable), the host when that file names none (the
// build's TARVEX_NIBO_HOST, empty unless the build sets it) and the CA file
// the certificates are checked against (empty: the system's store).
struct TOpcionesNIBO {
  std::string IniPath;
  std::string HostName;
  std::string CaFile;
  // Defaults: nibo.ini beside the executable, the built-in host, the store.
  static TOpcionesNIBO Defecto();
};

// The client of the maker's update service: the connection to its server
// methods, the proxy that calls them and the liveness probe.
class TdmNIBOClient {
public:
  explicit TdmNIBOClient(TOpcionesNIBO opciones = TOpcionesNIBO::Defecto());
  ~TdmNIBOClient();
  TdmNIBOClient(const TdmNIBOClient&) = delete;
  TdmNIBOClient& operator=(const TdmNIBOClient&) = delete;

  // Reads the connection settings (time-outs 2000 and 3000 ms, then
  // nibo.ini's section Server) and opens the connection when it is not open:
  // true, or TDBXError "Error abriendo conexión remota:\r\n" + the cause.
  bool Connect();
  void Disconnect();
  bool Connected() const { return conexion_ != nullptr; }
  // Whether the service answers its probe; the answer, good or bad, holds
  // for 15 whole minutes.
  bool IsAlive();

  // The proxy of the open connection; null while closed.
  TNIBOClient* Client() { return cliente_.get(); }
  // The settings of the last Connect.
  const TConexionNIBO& Parametros() const { return parametros_; }
  // The address the next probe goes to.
  std::string DireccionSonda() const;

private:
  TOpcionesNIBO opciones_;
  TConexionNIBO parametros_;
  std::unique_ptr<TConexionNIBO> conexion_;
  std::unique_ptr<TNIBOClient> cliente_;
  TDateTime ultimaSonda_ = 0;
  uint8_t resultadoSonda_ = 0;
};

// The process-wide client, made on first use; it lives until the program ends.
TdmNIBOClient& dmNIBOClient();

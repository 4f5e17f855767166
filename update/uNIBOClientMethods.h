#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Exception.h"

// The update service's error: its code (libcurl's or the HTTP status) and
// its text. The update check shows the text as a status row.
class TDBXError : public Exception {
public:
  TDBXError(int errorCode, const std::string& message) : Exception(message), ErrorCode(errorCode) {}
  int ErrorCode;
};

// A method called on a connection that is not there.
class EInvalidOperation : public Exception {
public:
  using Exception::Exception;
};

// Where an open connection to the service leads, as TdmNIBOClient::Connect
// settled it.
struct TConexionNIBO {
  std::string HostName;
  std::string Port;
  long ConnectTimeoutMs = 2000;
  long CommunicationTimeoutMs = 3000;
  std::string CaFile;  // empty: the system's certificate store
};

// The service's server methods of class TNIBO. Each is a POST of its inputs,
// in position order, as a JSON array to
// https://<host>:<port>/datasnap/rest/TNIBO/<method>, answered with
// {"result":[<value>]}; any other answer, or no answer, raises TDBXError.
class TNIBOClient {
public:
  // Raises EInvalidOperation without a connection.
  explicit TNIBOClient(const TConexionNIBO* conexion);

  std::string GetDatosAPP(const std::string& codigo);
  std::string GetActualizaciones2(const std::string& codigo, int32_t numeroCliente);
  std::string GetActualizaciones(const std::string& codigo);
  int32_t InsertLOG(const std::string& host, const std::string& sistemaOperativo,
                    const std::string& log, int32_t numero);

private:
  TConexionNIBO conexion_;
};

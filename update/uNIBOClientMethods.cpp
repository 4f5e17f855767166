/*
 * Calls the update service's REST methods. Each public method packs its arguments into a JSON
 * array and posts it through Llama to the TNIBO path on the host and port of the connection copied
 * at construction, then checks the type of the single result value. Transport errors, non-200
 * statuses and malformed replies are turned into TDBXError.
 */
#include "update/uNIBOClientMethods.h"

#include <nlohmann/json.hpp>

#include "platform/net/HttpClient.h"

namespace {

using json = nlohmann::json;

json Llama(const TConexionNIBO& conexion, const char* metodo, const json& entradas) {
  net::HttpSettings settings;
  settings.connectTimeoutMs = conexion.ConnectTimeoutMs;
  // The total budget adds both limits: 5000 ms to connect plus 30000 ms of communication allows
  // 35000 ms for the whole call.
  settings.totalTimeoutMs = conexion.ConnectTimeoutMs + conexion.CommunicationTimeoutMs;
  settings.caFile = conexion.CaFile;
  net::HttpClient cliente(settings);
  std::string url =
      "https://" + conexion.HostName + ":" + conexion.Port + "/datasnap/rest/TNIBO/" + metodo;
  net::HttpResponse respuesta;
  try {
    // An HttpError keeps its code in the TDBXError; any other network error gets code 0.
    respuesta = cliente.Post(url, entradas.dump());
  } catch (const net::HttpError& e) {
    throw TDBXError(e.Code, e.Message());
  } catch (const net::NetError& e) {
    throw TDBXError(0, e.Message());
  }
  if (respuesta.status != 200) {
    throw TDBXError(static_cast<int>(respuesta.status),
                    "El servicio de actualizaciones ha respondido con el estado " +
                        std::to_string(respuesta.status) + " a " + metodo + ".");
  }
  // Parsing without exceptions turns bad JSON into a discarded value, which fails is_object below.
  // The reply must be {"result": [value]} with exactly one element.
  json cuerpo = json::parse(respuesta.body, nullptr, false);
  if (!cuerpo.is_object() || !cuerpo.contains("result") || !cuerpo["result"].is_array() ||
      cuerpo["result"].size() != 1) {
    throw TDBXError(
        0, std::string("Respuesta no válida del servicio de actualizaciones a ") + metodo + ".");
  }
  return cuerpo["result"][0];
}

std::string Texto(const json& valor, const char* metodo) {
  if (!valor.is_string()) {
    throw TDBXError(
        0, std::string("Respuesta no válida del servicio de actualizaciones a ") + metodo + ".");
  }
  return valor.get<std::string>();
}

// Texts go to the service as UTF-8; one that is not would make the JSON
// writer throw, so its bad bytes are replaced.
json Cadena(const std::string& texto) {
  // The dump with error_handler_t::replace swaps invalid UTF-8 bytes for U+FFFD, and parsing that
  // dump back gives a string that later serializes without throwing.
  return json::parse(json(texto).dump(-1, ' ', false, json::error_handler_t::replace));
}

}  // namespace

TNIBOClient::TNIBOClient(const TConexionNIBO* conexion) {
  if (!conexion) {
    throw EInvalidOperation("Connection cannot be nil.  Make sure the connection has been opened.");
  }
  // Held by value, so the caller's connection object need not outlive the client.
  conexion_ = *conexion;
}

std::string TNIBOClient::GetDatosAPP(const std::string& codigo) {
  return Texto(Llama(conexion_, "GetDatosAPP", json::array({Cadena(codigo)})), "GetDatosAPP");
}

std::string TNIBOClient::GetActualizaciones2(const std::string& codigo, int32_t numeroCliente) {
  return Texto(
      Llama(conexion_, "GetActualizaciones2", json::array({Cadena(codigo), numeroCliente})),
      "GetActualizaciones2");
}

std::string TNIBOClient::GetActualizaciones(const std::string& codigo) {
  return Texto(Llama(conexion_, "GetActualizaciones", json::array({Cadena(codigo)})),
               "GetActualizaciones");
}

int32_t TNIBOClient::InsertLOG(const std::string& host, const std::string& sistemaOperativo,
                               const std::string& log, int32_t numero) {
  json valor = Llama(conexion_, "InsertLOG",
                     json::array({Cadena(host), Cadena(sistemaOperativo), Cadena(log), numero}));
  // Only an integer JSON number is accepted; a string or a fractional number is an invalid reply.
  if (!valor.is_number_integer()) {
    throw TDBXError(0, "Respuesta no válida del servicio de actualizaciones a InsertLOG.");
  }
  return valor.get<int32_t>();
}

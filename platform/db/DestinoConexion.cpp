/*
 * Turns location texts for a database into a server, an optional port and a path, and writes them
 * back. Parse splits at the first colon. It treats a text as a plain path when there is no colon,
 * when a single drive letter comes before the colon, when the server part holds a backslash, or
 * when what follows the server is not a valid port. The constructor also takes a "/port" suffix
 * off the server. The writers leave out the default port where the format allows it. ProblemaRuta
 * rejects colons in local paths.
 */
#include "platform/db/DestinoConexion.h"

#include <optional>

#include "platform/core/TextUtils.h"

namespace db {

namespace {

constexpr int kPuertoMaximo = 65535;
constexpr std::string_view kServiceManager = "service_mgr";

// The digits of a port; nothing when the text is not a port, so that a
// path with a slash before a colon is never taken for a server.
std::optional<int> LeePuerto(std::string_view texto) {
  // Anything empty or longer than five characters cannot be a port.
  if (texto.empty() || texto.size() > 5) return std::nullopt;
  int puerto = 0;
  for (char c : texto) {
    if (c < '0' || c > '9') return std::nullopt;
    puerto = puerto * 10 + (c - '0');
  }
  // "70000" has five digits but is above the highest port, so it is not a port.
  if (puerto > kPuertoMaximo) return std::nullopt;
  return puerto;
}

bool EsLetra(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

DestinoConexion::DestinoConexion(std::string_view servidor, int puerto, std::string ruta)
    : servidor_(Trim(servidor)), puerto_(puerto > 0 ? puerto : 0), ruta_(std::move(ruta)) {
  const size_t barra = servidor_.find('/');
  if (barra == std::string::npos) return;
  if (const std::optional<int> propio = LeePuerto(std::string_view(servidor_).substr(barra + 1))) {
    puerto_ = *propio;
    servidor_ = Trim(std::string_view(servidor_).substr(0, barra));
  }
}

DestinoConexion DestinoConexion::Parse(std::string_view texto) {
  const size_t dosPuntos = texto.find(':');
  if (dosPuntos == std::string_view::npos) return DestinoConexion({}, 0, std::string(texto));
  // "C:\DATOS\EMP.FDB" stays a local path.
  if (dosPuntos == 1 && EsLetra(texto[0])) return DestinoConexion({}, 0, std::string(texto));

  const std::string_view direccion = texto.substr(0, dosPuntos);
  std::string ruta(texto.substr(dosPuntos + 1));
  const size_t barra = direccion.find('/');
  const std::string_view servidor = direccion.substr(0, barra);
  // A backslash never belongs to a server name: "\\srv\x:y" is a path.
  if (servidor.find('\\') != std::string_view::npos)
    return DestinoConexion({}, 0, std::string(texto));
  // "srv:/d/e.fdb" gives server "srv" with port 0, that is, the default port.
  if (barra == std::string_view::npos) return DestinoConexion(servidor, 0, std::move(ruta));
  const std::optional<int> puerto = LeePuerto(direccion.substr(barra + 1));
  // For "/datos/a:b" the part before the colon is "/datos/a"; "datos/a" is not a port, so the
  // whole text is a path.
  if (!puerto) return DestinoConexion({}, 0, std::string(texto));
  return DestinoConexion(servidor, *puerto, std::move(ruta));
}

std::string DestinoConexion::ProblemaRuta(std::string_view ruta) {
  // The search for a colon starts after a drive's own colon: "C:\DATOS" passes, while "C:\a:b"
  // finds the colon at index 4 and is refused.
  const bool unidad = ruta.size() >= 2 && ruta[1] == ':' && EsLetra(ruta[0]);
  if (ruta.find(':', unidad ? 2 : 0) == std::string_view::npos) return {};
  return "La ruta de la base de datos \"" + std::string(ruta) +
         "\" lleva el carácter \":\", que se toma por el final del nombre de un servidor. Elija "
         "una carpeta y un nombre de fichero sin \":\".";
}

std::string DestinoConexion::NombreApertura() const {
  if (Embebido()) return ruta_;
  // Server "srv" with port 0 or 3050 gives "srv:/d.fdb"; any other port gives "srv/port:/d.fdb".
  if (PuertoEfectivo() == kPuertoDefecto) return servidor_ + ":" + ruta_;
  return TextoConPuerto();
}

std::string DestinoConexion::NombreAperturaConPuerto() const {
  return Embebido() ? ruta_ : TextoConPuerto();
}

std::string DestinoConexion::TextoConPuerto() const {
  return servidor_ + "/" + std::to_string(PuertoEfectivo()) + ":" + ruta_;
}

std::string DestinoConexion::NombreServicio() const {
  // Reuses NombreApertura with the service name as the path, so an embedded target gives just
  // "service_mgr".
  return DestinoConexion(servidor_, puerto_, std::string(kServiceManager)).NombreApertura();
}

}  // namespace db

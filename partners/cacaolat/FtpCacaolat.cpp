#include "partners/cacaolat/FtpCacaolat.h"

#include <utility>
#include <vector>

namespace cacaolat {

TConexionFtp ConexionCacaolat(std::string host, std::string puerto, std::string usuario,
                              std::string contrasena, long esperaConexionMs) {
  TConexionFtp conexion;
  conexion.host = std::move(host);
  conexion.puerto = std::move(puerto);
  conexion.usuario = std::move(usuario);
  conexion.contrasena = std::move(contrasena);
  conexion.esperaConexionMs = esperaConexionMs;
  // Cacaolat's server has always been reached over IPv4 and directly, never
  // through a proxy of the environment.
  conexion.soloIpv4 = true;
  conexion.sinProxy = true;
  return conexion;
}

bool SendFicheros(const TConexionFtp& conexion, const std::string& carpeta,
                  const TNombresFicheros& nombres, const TAvisosFtp& avisos) {
  // The port's error is the platform's, raised before anything is tried, and
  // not an upload failure.
  AjustesConexion(conexion);
  return SubeFicherosFtp(conexion, carpeta,
                         std::vector<std::string>(nombres.begin(), nombres.end()), avisos);
}

}  // namespace cacaolat

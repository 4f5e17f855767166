#include "partners/tien21/DescargaTien21.h"

#include <utility>

namespace tien21 {

TConexionFtp ConexionTien21(std::string host, std::string puerto, std::string usuario,
                            std::string contrasena, long esperaConexionMs) {
  TConexionFtp conexion;
  conexion.host = std::move(host);
  conexion.puerto = std::move(puerto);
  conexion.usuario = std::move(usuario);
  conexion.contrasena = std::move(contrasena);
  conexion.esperaConexionMs = esperaConexionMs;
  return conexion;
}

bool DescargarFicheros(const TConexionFtp& conexion, const std::string& carpeta,
                       const TAvisosFtp& avisos) {
  // Every name of the login folder is a data file; a name the server should
  // not have sent is skipped with a warning, as a missing file is.
  return DescargaFicherosFtp(conexion, carpeta, TDescargaFtp{}, avisos);
}

}  // namespace tien21

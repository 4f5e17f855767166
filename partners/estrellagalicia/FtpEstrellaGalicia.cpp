#include "partners/estrellagalicia/FtpEstrellaGalicia.h"

#include <algorithm>
#include <exception>
#include <filesystem>

namespace estrellagalicia {

namespace {

// From the server's root, not from the login folder: the partner's account
// may log into another one.
constexpr const char* kEnvio = "/ENVIO";
constexpr const char* kHistorico = "/ENVIO/HISTORICO";
constexpr const char* kRecepcion = "/RECEPCION";

constexpr int kProgreso = kImagenFtpProgreso;
constexpr int kError = kImagenFtpError;

// The partner's own words for a port that is no number: they name the
// setting to correct.
std::string ErrorPuerto(const std::string& puerto) {
  return "El puerto del servidor FTP ('" + puerto +
         "') no es un número válido: indíquelo en la pestaña de Configuración (el habitual es 21)";
}

bool EsDatos(const std::string& nombre) {
  return nombre != "HISTORICO" && nombre != "." && nombre != "..";
}

// One file from "/ENVIO" into "/ENVIO/HISTORICO", replacing an older one
// of its name. The server moves it in one step; a server that refuses the
// rename (an account without that right) gets a copy uploaded from
// rutaTemporal, and the file leaves "/ENVIO" only once that copy is stored.
// Either way the file is in one folder or both, never in neither.
void MueveAlHistorico(net::NetClient& cliente, const net::RemoteName& nombre,
                      const std::string& rutaTemporal) {
  try {
    cliente.Rename(kEnvio, nombre, kHistorico, nombre);
    return;
  } catch (const net::NetError&) {
    // Refused, or the connection went: the copy below tries again and
    // raises what stops it.
  }
  cliente.ChangeDir(kEnvio);
  cliente.Download(nombre, rutaTemporal);
  cliente.ChangeDir(kHistorico);
  cliente.Upload(rutaTemporal + "/" + nombre.display, nombre, net::UploadMode::Replace);
  cliente.ChangeDir(kEnvio);
  cliente.Delete(nombre);
}

}  // namespace

TConexionFtp ConexionEstrellaGalicia(std::string host, std::string puerto, std::string usuario,
                                     std::string contrasena, long esperaConexionMs) {
  TConexionFtp conexion;
  conexion.host = std::move(host);
  conexion.puerto = std::move(puerto);
  conexion.usuario = std::move(usuario);
  conexion.contrasena = std::move(contrasena);
  conexion.esperaConexionMs = esperaConexionMs;
  conexion.errorPuerto = ErrorPuerto;
  // The box of a failed connection says why, with the server and port tried.
  conexion.sinConexionConMotivo = true;
  return conexion;
}

bool MoverFicherosHistorico(const TConexionFtp& conexion, const std::string& rutaTemporal,
                            const std::vector<std::string>& ficheros, const TAvisosFtp& avisos) {
  const TInformeFtp informe{avisos};
  try {
    net::NetClient cliente(AjustesConexion(conexion));
    informe.Progreso(cliente);
    informe.Estado("Conectando al servidor FTP.");
    informe.Incidencia("Conectando al servidor FTP.", kProgreso);
    cliente.Connect();
    cliente.ChangeDir(kEnvio);
    informe.Estado("Moviendo ficheros de datos en el servidor.");
    std::vector<net::RemoteEntry> lista = cliente.List();
    for (const std::string& fichero : ficheros) {
      auto it = std::find_if(lista.begin(), lista.end(),
                             [&](const net::RemoteEntry& e) { return e.name.display == fichero; });
      if (it == lista.end() || !EsDatos(fichero)) continue;
      const net::RemoteName& nombre = it->name;
      informe.Incidencia("Moviendo ficheros en el servidor FTP.", kProgreso);
      informe.Maximo(cliente.Size(nombre));
      MueveAlHistorico(cliente, nombre, rutaTemporal);
    }
    informe.Estado("Actualización completa.");
    informe.Incidencia("Actualización del servidor FTP completa.", kProgreso);
    cliente.Disconnect();
    return true;
  } catch (const std::exception& e) {
    std::string texto =
        std::string("Error '") + e.what() + "' al actualizar los ficheros en el servidor.";
    informe.Mensaje(texto);
    informe.Estado("Error actualizando ficheros de datos.");
    informe.Incidencia(texto, kError);
    return false;
  }
}

bool DescargarFicheros(const TConexionFtp& conexion, const std::string& rutaTemporal,
                       const TAvisosFtp& avisos) {
  TConexionFtp envio = conexion;
  envio.carpeta = kEnvio;
  TDescargaFtp como;
  como.esDatos = EsDatos;
  // Every file of the folder goes, export files a failed upload left
  // included: the next export writes them again.
  como.vaciaCarpetaLocal = true;
  como.imagenNombreNoValido = kError;
  return DescargaFicherosFtp(envio, rutaTemporal, como, avisos);
}

bool SubirFicheros(const TConexionFtp& conexion, const std::string& rutaTemporal,
                   const std::vector<std::string>& ficheros, const TAvisosFtp& avisos) {
  TConexionFtp recepcion = conexion;
  recepcion.carpeta = kRecepcion;
  return SubeFicherosFtp(recepcion, rutaTemporal, ficheros, avisos);
}

}  // namespace estrellagalicia

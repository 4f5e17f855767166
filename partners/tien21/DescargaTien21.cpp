#include "partners/tien21/DescargaTien21.h"

#include <algorithm>
#include <exception>
#include <filesystem>

#include "partners/tien21/FicherosTien21.h"

namespace tien21 {

namespace {

// The hooks of the download, each doing nothing when the form left it unset.
struct TInforme {
  const TAvisosDescarga& avisos;
  void Incidencia(const std::string& texto, int imagen) const {
    if (avisos.incidencia) avisos.incidencia(texto, imagen);
  }
  void Estado(const std::string& texto) const {
    if (avisos.estado) avisos.estado(texto);
  }
  void Mensaje(const std::string& texto) const {
    if (avisos.mensaje) avisos.mensaje(texto);
  }
};

int Kilobytes(int64_t bytes) { return bytes < 0 ? 0 : static_cast<int>(bytes / 1024); }

}  // namespace

net::ConnectionSettings AjustesConexion(const TConexionFtp& conexion) {
  const std::string& puerto = conexion.puerto;
  const bool numero =
      !puerto.empty() && puerto.size() <= 5 &&
      std::all_of(puerto.begin(), puerto.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!numero) throw net::NetError("'" + puerto + "' no es un valor entero válido");
  net::ConnectionSettings ajustes;
  ajustes.host = conexion.host;
  ajustes.port = std::stoi(puerto);  // 0: the protocol's own, 21
  ajustes.user = conexion.usuario;
  ajustes.password = conexion.contrasena;
  ajustes.defaultProtocol = net::Protocol::Ftp;
  ajustes.connectTimeoutMs = conexion.esperaConexionMs;
  return ajustes;
}

bool DescargarFicheros(const TConexionFtp& conexion, const std::string& carpeta,
                       const TAvisosDescarga& avisos) {
  const TInforme informe{avisos};
  net::ConnectionSettings ajustes;
  try {
    ajustes = AjustesConexion(conexion);
  } catch (const std::exception& e) {
    informe.Mensaje(std::string("Error '") + e.what() + "' al descargar los ficheros de datos.");
    return false;
  }
  if (conexion.host.empty()) {
    informe.Mensaje("Debe configurar el host del FTP en la pestaña de Configuración.");
    informe.Estado("No se han podido descargar ficheros de datos.");
    informe.Incidencia("Servidor FTP no configurado.", kImagenNoExiste);
    return false;
  }
  try {
    std::error_code ec;
    if (!std::filesystem::is_directory(carpeta, ec)) {
      const std::string texto = "La carpeta '" + carpeta +
                                "' no existe. No se ha podido descargar el fichero de artículos.";
      informe.Mensaje(texto);
      informe.Incidencia(texto, kImagenError);
      return false;
    }
    net::NetClient cliente(ajustes);
    if (avisos.posicion) {
      auto posicion = avisos.posicion;
      cliente.SetProgress([posicion](int64_t hechos, int64_t) { posicion(Kilobytes(hechos)); });
    }
    informe.Estado("Conectando al servidor FTP.");
    informe.Incidencia("Iniciando conexión al servidor FTP.", kImagenProgreso);
    // A server that cannot be reached or refuses the login raises here and
    // ends in the error box below, as it always did.
    cliente.Connect();
    if (!cliente.Connected()) {
      informe.Incidencia("No se ha podido conectar al servidor FTP.", kImagenError);
      informe.Mensaje("El servidor FTP está desconectado.");
      return false;
    }
    informe.Incidencia("Conectado al servidor FTP.", kImagenProgreso);
    informe.Estado("Descargando ficheros de datos.");
    int descargados = 0;
    // The login folder's plain name list; the client leaves "." and ".." out.
    for (const net::RemoteEntry& entrada : cliente.List()) {
      const net::RemoteName& nombre = entrada.name;
      // A name with a folder part could write outside the local folder.
      if (!net::NetClient::IsPlainName(nombre.raw)) {
        informe.Incidencia("Nombre de fichero no válido en el servidor: " + nombre.display,
                           kImagenNoExiste);
        continue;
      }
      informe.Estado("Descargando ficheros " + nombre.display);
      informe.Incidencia("Descargando fichero " + nombre.display, kImagenProgreso);
      cliente.Download(nombre, carpeta);
      // As it always was: the size only becomes the bar's maximum once the
      // file is here.
      const int kib = Kilobytes(cliente.Size(nombre));
      if (avisos.maximo) avisos.maximo(kib);
      ++descargados;
    }
    informe.Estado("Descarga completada.");
    cliente.Disconnect();
    if (descargados == 0) {
      informe.Mensaje("No hay ficheros para descargar.");
      informe.Incidencia("No hay ficheros para descargar.", kImagenNoExiste);
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    informe.Mensaje(std::string("Error '") + e.what() + "' al descargar los ficheros de datos.");
    informe.Estado("Error descargando ficheros de datos.");
    informe.Incidencia(std::string("Error ") + e.what() + " al descargar ficheros de datos.",
                       kImagenError);
    return false;
  }
}

}  // namespace tien21

#include "partners/estrellagalicia/FtpEstrellaGalicia.h"

#include <algorithm>
#include <exception>

namespace estrellagalicia {

namespace {

constexpr int kProgreso = 9;
constexpr int kError = 4;

bool EsDatos(const std::string& nombre) {
  return nombre != "HISTORICO" && nombre != "." && nombre != "..";
}

int Kilobytes(int64_t bytes) { return bytes < 0 ? 0 : static_cast<int>(bytes / 1024); }

}  // namespace

net::ConnectionSettings AjustesConexion(const TConexionFtp& conexion) {
  std::string puerto = conexion.puerto;
  bool numero =
      !puerto.empty() && puerto.size() <= 5 &&
      std::all_of(puerto.begin(), puerto.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!numero) throw net::NetError("'" + puerto + "' no es un valor entero válido");
  net::ConnectionSettings ajustes;
  ajustes.host = conexion.host;
  ajustes.port = std::stoi(puerto);
  ajustes.user = conexion.usuario;
  ajustes.password = conexion.contrasena;
  ajustes.defaultProtocol = net::Protocol::Ftp;
  ajustes.connectTimeoutMs = 600;
  return ajustes;
}

bool MoverFicherosHistorico(const TConexionFtp& conexion, const std::string& rutaTemporal,
                            const std::vector<std::string>& ficheros, const TAvisosFtp& avisos) {
  auto incidencia = [&](const std::string& texto, int imagen) {
    if (avisos.incidencia) avisos.incidencia(texto, imagen);
  };
  auto estado = [&](const std::string& texto) {
    if (avisos.estado) avisos.estado(texto);
  };
  bool resultado = false;
  try {
    net::NetClient cliente(AjustesConexion(conexion));
    if (avisos.posicion) {
      cliente.SetProgress([&](int64_t hechos, int64_t) { avisos.posicion(Kilobytes(hechos)); });
    }
    estado("Conectando al servidor FTP.");
    incidencia("Conectando al servidor FTP.", kProgreso);
    cliente.Connect();
    cliente.ChangeDir("/ENVIO");
    estado("Moviendo ficheros de datos en el servidor.");
    std::vector<net::RemoteEntry> lista = cliente.List();
    for (const std::string& fichero : ficheros) {
      auto it = std::find_if(lista.begin(), lista.end(),
                             [&](const net::RemoteEntry& e) { return e.name.display == fichero; });
      if (it == lista.end() || !EsDatos(fichero)) continue;
      const net::RemoteName& nombre = it->name;
      incidencia("Moviendo ficheros en el servidor FTP.", kProgreso);
      if (avisos.maximo) avisos.maximo(Kilobytes(cliente.Size(nombre)));
      // The copy goes into HISTORICO before the delete: the file is never
      // gone from both folders, whatever happens to the connection.
      cliente.Download(nombre, rutaTemporal);
      cliente.ChangeDir("/ENVIO/HISTORICO");
      cliente.Upload(rutaTemporal + "/" + nombre.display, nombre, net::UploadMode::Replace);
      cliente.ChangeDir("/ENVIO");
      cliente.Delete(nombre);
    }
    estado("Actualización completa.");
    incidencia("Actualización del servidor FTP completa.", kProgreso);
    resultado = true;
    cliente.Disconnect();
  } catch (const std::exception& e) {
    std::string texto =
        std::string("Error '") + e.what() + "' al actualizar los ficheros en el servidor.";
    if (avisos.mensaje) avisos.mensaje(texto);
    estado("Error actualizando ficheros de datos.");
    incidencia(texto, kError);
    resultado = false;
  }
  return resultado;
}

}  // namespace estrellagalicia

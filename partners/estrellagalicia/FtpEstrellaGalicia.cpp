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

constexpr int kProgreso = 9;
constexpr int kAviso = 7;
constexpr int kError = 4;

// The hooks of a routine, each doing nothing when the form left it unset.
struct TInforme {
  const TAvisosFtp& avisos;
  void Incidencia(const std::string& texto, int imagen) const {
    if (avisos.incidencia) avisos.incidencia(texto, imagen);
  }
  void Estado(const std::string& texto) const {
    if (avisos.estado) avisos.estado(texto);
  }
  void Mensaje(const std::string& texto) const {
    if (avisos.mensaje) avisos.mensaje(texto);
  }
  void Maximo(int64_t bytes) const;
  void Progreso(net::NetClient& cliente) const;
};

bool EsDatos(const std::string& nombre) {
  return nombre != "HISTORICO" && nombre != "." && nombre != "..";
}

int Kilobytes(int64_t bytes) { return bytes < 0 ? 0 : static_cast<int>(bytes / 1024); }

void TInforme::Maximo(int64_t bytes) const {
  if (avisos.maximo) avisos.maximo(Kilobytes(bytes));
}

void TInforme::Progreso(net::NetClient& cliente) const {
  if (!avisos.posicion) return;
  auto posicion = avisos.posicion;
  cliente.SetProgress([posicion](int64_t hechos, int64_t) { posicion(Kilobytes(hechos)); });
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

net::ConnectionSettings AjustesConexion(const TConexionFtp& conexion) {
  std::string puerto = conexion.puerto;
  bool numero =
      !puerto.empty() && puerto.size() <= 5 &&
      std::all_of(puerto.begin(), puerto.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!numero)
    throw net::NetError("El puerto del servidor FTP ('" + puerto +
                        "') no es un número válido: indíquelo en la pestaña de Configuración "
                        "(el habitual es 21)");
  net::ConnectionSettings ajustes;
  ajustes.host = conexion.host;
  ajustes.port = std::stoi(puerto);
  ajustes.user = conexion.usuario;
  ajustes.password = conexion.contrasena;
  ajustes.defaultProtocol = net::Protocol::Ftp;
  ajustes.connectTimeoutMs = conexion.esperaConexionMs;
  return ajustes;
}

bool MoverFicherosHistorico(const TConexionFtp& conexion, const std::string& rutaTemporal,
                            const std::vector<std::string>& ficheros, const TAvisosFtp& avisos) {
  const TInforme informe{avisos};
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
    informe.Incidencia("Servidor FTP no configurado.", kAviso);
    return false;
  }
  try {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Every file of the folder goes, export files a failed upload left
    // included: the next export writes them again.
    if (fs::is_directory(rutaTemporal, ec)) {
      for (const auto& entrada : fs::directory_iterator(rutaTemporal)) {
        if (!entrada.is_directory()) fs::remove(entrada.path());
      }
    } else {
      std::string texto = "La carpeta '" + rutaTemporal +
                          "' no existe. No se ha podido descargar el fichero de artículos.";
      informe.Mensaje(texto);
      informe.Incidencia(texto, kError);
      return false;
    }
    net::NetClient cliente(ajustes);
    informe.Progreso(cliente);
    informe.Estado("Conectando al servidor FTP.");
    informe.Incidencia("Iniciando conexión al servidor FTP.", kProgreso);
    try {
      cliente.Connect();
    } catch (const net::NetError& error) {
      informe.Incidencia("No se ha podido conectar al servidor FTP.", kError);
      // The reason, with the server and the port tried.
      informe.Mensaje(std::string("El servidor FTP está desconectado.\n\n") + error.what());
      return false;
    }
    informe.Incidencia("Conectado al servidor FTP.", kProgreso);
    informe.Estado("Descargando ficheros de datos.");
    cliente.ChangeDir(kEnvio);
    int descargados = 0;
    for (const net::RemoteEntry& entrada : cliente.List()) {
      const net::RemoteName& nombre = entrada.name;
      if (!EsDatos(nombre.raw)) continue;
      // A name with a folder part could write outside the folder.
      if (!net::NetClient::IsPlainName(nombre.raw)) {
        informe.Incidencia("Nombre de fichero no válido en el servidor: " + nombre.display, kError);
        continue;
      }
      informe.Estado("Descargando ficheros " + nombre.display);
      informe.Incidencia("Descargando fichero " + nombre.display, kProgreso);
      cliente.Download(nombre, rutaTemporal);
      informe.Maximo(cliente.Size(nombre));
      ++descargados;
    }
    informe.Estado("Descarga completada.");
    cliente.Disconnect();
    if (descargados == 0) {
      informe.Mensaje("No hay ficheros para descargar.");
      informe.Incidencia("No hay ficheros para descargar.", kAviso);
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    informe.Mensaje(std::string("Error '") + e.what() + "' al descargar los ficheros de datos.");
    informe.Estado("Error descargando ficheros de datos.");
    informe.Incidencia(std::string("Error ") + e.what() + " al descargar ficheros de datos.",
                       kError);
    return false;
  }
}

bool SubirFicheros(const TConexionFtp& conexion, const std::string& rutaTemporal,
                   const std::vector<std::string>& ficheros, const TAvisosFtp& avisos) {
  const TInforme informe{avisos};
  try {
    net::NetClient cliente(AjustesConexion(conexion));
    informe.Progreso(cliente);
    informe.Estado("Conectando al servidor FTP.");
    informe.Incidencia("Conectando al servidor FTP.", kProgreso);
    try {
      cliente.Connect();
    } catch (const net::NetError& error) {
      informe.Mensaje(std::string("Error. Imposible conectar al FTP.\n\n") + error.what());
      informe.Estado("Imposible conectar al FTP.");
      informe.Incidencia("Error. Imposible conectar al FTP.", kError);
      return false;
    }
    cliente.ChangeDir(kRecepcion);
    namespace fs = std::filesystem;
    std::error_code ec;
    int64_t total = 0;
    for (const auto& fichero : ficheros) {
      auto tamano = fs::file_size(rutaTemporal + "/" + fichero, ec);
      if (!ec) total += static_cast<int64_t>(tamano);
    }
    informe.Maximo(total);
    if (!fs::is_directory(rutaTemporal, ec)) {
      std::string texto =
          "La carpeta '" + rutaTemporal + "' no existe. No se encuentran los ficheros a subir.";
      informe.Mensaje(texto);
      informe.Incidencia(texto, kError);
      return false;
    }
    informe.Estado("Subiendo ficheros de datos.");
    informe.Incidencia("Subiendo ficheros de datos.", kProgreso);
    for (const auto& fichero : ficheros) {
      cliente.Upload(rutaTemporal + "/" + fichero, net::RemoteName::FromText(fichero),
                     net::UploadMode::Replace);
    }
    informe.Estado("Subida de ficheros completada.");
    informe.Incidencia("Envio de datos finalizado.", kProgreso);
    cliente.Disconnect();
    for (const auto& fichero : ficheros) fs::remove(rutaTemporal + "/" + fichero, ec);
    return true;
  } catch (const std::exception& e) {
    std::string texto =
        std::string("Error '") + e.what() + "' al subir al FTP los ficheros de datos.";
    informe.Mensaje(texto);
    informe.Estado("Error subiendo ficheros de datos.");
    informe.Incidencia(texto, kError);
    return false;
  }
}

}  // namespace estrellagalicia

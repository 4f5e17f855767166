/*
 * Turns a partner's FTP or SFTP account into client settings and runs its folder download and
 * upload, reporting every step through the form's hooks. AjustesConexion first reads the port
 * through LeePuertoFtp and raises NetError when the rule refuses it. Each routine then builds a
 * NetClient, hooks its progress to the bar, connects through Conecta and moves to the account's
 * folder. After that it transfers files, sending status text, log lines with an image number and
 * boxes through TInformeFtp. Any exception caught at a routine's end becomes a box, a status text
 * and an error line, and the routine returns false.
 */
#include "partners/core/ConexionFtp.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

// Trims spaces, tabs, CR and LF at both ends, so "  21\r\n" gives "21". An empty or all-blank text
// gives an empty string.
std::string Recorta(std::string_view texto) {
  const auto inicio = texto.find_first_not_of(" \t\r\n");
  if (inicio == std::string_view::npos) return {};
  const auto fin = texto.find_last_not_of(" \t\r\n");
  return std::string(texto.substr(inicio, fin - inicio + 1));
}

// Connects. A server that cannot be reached or refuses the login raises
// here and ends in the routine's error path, unless the account asks for the
// "not connected" branch: then the client's reason comes back, to go under
// the box's text.
std::string Conecta(net::NetClient& cliente, const TConexionFtp& conexion) {
  if (!conexion.sinConexionConMotivo) {
    cliente.Connect();
    return {};
  }
  try {
    cliente.Connect();
  } catch (const net::NetError& error) {
    // The two newlines put the client's reason as its own paragraph under the box's text. Only
    // NetError is caught here; any other exception still reaches the routine's error path.
    return std::string("\n\n") + error.what();
  }
  return {};
}

}  // namespace

// Only the five shared settings are filled. Every other field keeps the struct's default: plain
// FTP, the login folder and no flags.
TConexionFtp CuentaFtp(std::string host, std::string puerto, std::string usuario,
                       std::string contrasena, long esperaConexionMs) {
  TConexionFtp conexion;
  conexion.host = std::move(host);
  conexion.puerto = std::move(puerto);
  conexion.usuario = std::move(usuario);
  conexion.contrasena = std::move(contrasena);
  conexion.esperaConexionMs = esperaConexionMs;
  return conexion;
}

// Without a position hook the client gets no progress callback at all. The lambda holds its own
// copy of the hook and ignores the total, turning the bytes done into kilobytes: 5000 bytes gives
// 4.
void TInformeFtp::Progreso(net::NetClient& cliente) const {
  if (!avisos.posicion) return;
  auto posicion = avisos.posicion;
  cliente.SetProgress([posicion](int64_t hechos, int64_t) { posicion(Kilobytes(hechos)); });
}

// Worked cases: " 021 " gives 21. "-1" and "0x15" stop at their first non-digit. "65536" passes
// the length check but fails the range check. "0" is refused unless the flag allows it.
std::optional<int> LeePuertoFtp(std::string_view texto, bool ceroEsElDelProtocolo) {
  const std::string cifras = Recorta(texto);
  // Five digits at most: anything longer is out of range, and the loop below
  // cannot overflow.
  if (cifras.empty() || cifras.size() > 5) return std::nullopt;
  int puerto = 0;
  for (char c : cifras) {
    if (c < '0' || c > '9') return std::nullopt;
    puerto = puerto * 10 + (c - '0');
  }
  // Five digits reach 99999, so this bound is still needed after the length check.
  if (puerto > 65535) return std::nullopt;
  if (puerto == 0 && !ceroEsElDelProtocolo) return std::nullopt;
  return puerto;
}

std::string TextoEnteroNoValido(std::string_view texto) {
  return "'" + std::string(texto) + "' no es un valor entero válido";
}

// The port is read before anything is copied. With no errorPuerto, "abc" raises "'abc' no es un
// valor entero válido". The host is not checked here.
net::ConnectionSettings AjustesConexion(const TConexionFtp& conexion) {
  const std::optional<int> puerto =
      LeePuertoFtp(conexion.puerto, conexion.ceroEsElPuertoDelProtocolo);
  if (!puerto)
    throw net::NetError(conexion.errorPuerto ? conexion.errorPuerto(conexion.puerto)
                                             : TextoEnteroNoValido(conexion.puerto));
  net::ConnectionSettings ajustes;
  ajustes.host = conexion.host;
  ajustes.port = *puerto;
  ajustes.user = conexion.usuario;
  ajustes.password = conexion.contrasena;
  ajustes.defaultProtocol = conexion.protocolo;
  ajustes.connectTimeoutMs = conexion.esperaConexionMs;
  ajustes.idleTimeoutMs = conexion.esperaInactivaMs;
  ajustes.ipv4Only = conexion.soloIpv4;
  ajustes.noProxy = conexion.sinProxy;
  ajustes.knownHostsFile = conexion.knownHostsFile;
  ajustes.hostKeyQuestion = conexion.preguntaClave;
  return ajustes;
}

bool DescargaFicherosFtp(const TConexionFtp& conexion, const std::string& carpetaLocal,
                         const TDescargaFtp& como, const TAvisosFtp& avisos) {
  const TInformeFtp informe{avisos};
  net::ConnectionSettings ajustes;
  // The settings come first, so a bad port is reported before an empty host. That failure shows
  // only a box, with no status or log line.
  try {
    ajustes = AjustesConexion(conexion);
  } catch (const std::exception& e) {
    informe.Mensaje(std::string("Error '") + e.what() + "' al descargar los ficheros de datos.");
    return false;
  }
  if (conexion.host.empty()) {
    informe.Mensaje("Debe configurar el host del FTP en la pestaña de Configuración.");
    informe.Estado("No se han podido descargar ficheros de datos.");
    informe.Incidencia("Servidor FTP no configurado.", kImagenFtpAviso);
    return false;
  }
  try {
    namespace fs = std::filesystem;
    // The error_code overload makes an unreadable path count as "not a folder" rather than throw.
    std::error_code ec;
    if (!fs::is_directory(carpetaLocal, ec)) {
      const std::string texto = "La carpeta '" + carpetaLocal +
                                "' no existe. No se ha podido descargar el fichero de artículos.";
      informe.Mensaje(texto);
      informe.Incidencia(texto, kImagenFtpError);
      return false;
    }
    // This runs before connecting, and only plain files go; subfolders stay. A file that cannot be
    // removed throws filesystem_error into the catch below.
    if (como.vaciaCarpetaLocal) {
      for (const auto& entrada : fs::directory_iterator(carpetaLocal)) {
        if (!entrada.is_directory()) fs::remove(entrada.path());
      }
    }
    net::NetClient cliente(ajustes);
    if (conexion.sumidero) cliente.SetFileSinkFactory(conexion.sumidero);
    informe.Progreso(cliente);
    informe.Estado("Conectando al servidor FTP.");
    informe.Incidencia("Iniciando conexión al servidor FTP.", kImagenFtpProgreso);
    // Connected() is checked in both modes. Without sinConexionConMotivo a failing Connect throws
    // straight to the catch, so `motivo` is empty whenever this branch is reached that way.
    const std::string motivo = Conecta(cliente, conexion);
    if (!cliente.Connected()) {
      // The attempt is over: the status must not go on saying it connects.
      informe.Estado("No se ha podido conectar al servidor FTP.");
      informe.Incidencia("No se ha podido conectar al servidor FTP.", kImagenFtpError);
      informe.Mensaje("El servidor FTP está desconectado." + motivo);
      return false;
    }
    informe.Incidencia("Conectado al servidor FTP.", kImagenFtpProgreso);
    informe.Estado("Descargando ficheros de datos.");
    if (!conexion.carpeta.empty()) cliente.ChangeDir(conexion.carpeta);
    int descargados = 0;
    for (const net::RemoteEntry& entrada : cliente.List()) {
      const net::RemoteName& nombre = entrada.name;
      // The data filter runs before the name check, so names that are not data files never produce
      // a log line.
      if (como.esDatos && !como.esDatos(nombre.raw)) continue;
      // A name with a folder part could write outside the local folder.
      if (!net::NetClient::IsPlainName(nombre.raw)) {
        informe.Incidencia("Nombre de fichero no válido en el servidor: " + nombre.display,
                           como.imagenNombreNoValido);
        continue;
      }
      informe.Estado("Descargando ficheros " + nombre.display);
      informe.Incidencia("Descargando fichero " + nombre.display, kImagenFtpProgreso);
      cliente.Download(nombre, carpetaLocal);
      // As it always was: the size only becomes the bar's maximum once the
      // file is here.
      informe.Maximo(cliente.Size(nombre));
      // Only files that reached Download without an exception are counted.
      ++descargados;
    }
    informe.Estado("Descarga completada.");
    // The client disconnects before the count is checked. When the folder held no data file, the
    // run still ends in a warning and false.
    cliente.Disconnect();
    if (descargados == 0) {
      informe.Mensaje("No hay ficheros para descargar.");
      informe.Incidencia("No hay ficheros para descargar.", kImagenFtpAviso);
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    informe.Mensaje(std::string("Error '") + e.what() + "' al descargar los ficheros de datos.");
    informe.Estado("Error descargando ficheros de datos.");
    informe.Incidencia(std::string("Error ") + e.what() + " al descargar ficheros de datos.",
                       kImagenFtpError);
    return false;
  }
}

// Unlike the download, building the settings sits inside the one try, and no empty-host check is
// made.
bool SubeFicherosFtp(const TConexionFtp& conexion, const std::string& carpetaLocal,
                     const std::vector<std::string>& ficheros, const TAvisosFtp& avisos) {
  namespace fs = std::filesystem;
  const TInformeFtp informe{avisos};
  try {
    net::NetClient cliente(AjustesConexion(conexion));
    informe.Progreso(cliente);
    informe.Estado("Conectando al servidor FTP.");
    informe.Incidencia("Conectando al servidor FTP.", kImagenFtpProgreso);
    const std::string motivo = Conecta(cliente, conexion);
    if (!cliente.Connected()) {
      informe.Mensaje("Error. Imposible conectar al FTP." + motivo);
      informe.Estado("Imposible conectar al FTP.");
      informe.Incidencia("Error. Imposible conectar al FTP.", kImagenFtpError);
      return false;
    }
    if (!conexion.carpeta.empty()) cliente.ChangeDir(conexion.carpeta);
    // A missing file counts as -1, as the partners' bar always did.
    int64_t total = 0;
    for (const std::string& nombre : ficheros) {
      std::error_code ec;
      const auto tamano = fs::file_size(fs::path(carpetaLocal) / nombre, ec);
      total += ec ? -1 : static_cast<int64_t>(tamano);
    }
    informe.Maximo(total);
    // Sizes are summed before this check. A missing folder makes every file count -1, so the total
    // goes negative and the bar's maximum is 0.
    std::error_code ec;
    if (!fs::is_directory(carpetaLocal, ec)) {
      const std::string texto =
          "La carpeta '" + carpetaLocal + "' no existe. No se encuentran los ficheros a subir.";
      informe.Aviso(texto);
      informe.Incidencia(texto, kImagenFtpError);
      // The connection is already open here, so it is closed before returning.
      cliente.Disconnect();
      return false;
    }
    informe.Estado("Subiendo ficheros de datos.");
    informe.Incidencia("Subiendo ficheros de datos.", kImagenFtpProgreso);
    for (const std::string& nombre : ficheros) {
      const std::string ruta = (fs::path(carpetaLocal) / nombre).string();
      if (!fs::is_regular_file(ruta, ec))
        throw Exception("No se encuentra el fichero " + ruta + ".");
      // Replace mode overwrites a server file of the same name.
      cliente.Upload(ruta, net::RemoteName::FromText(nombre), net::UploadMode::Replace);
    }
    informe.Estado("Subida de ficheros completada.");
    informe.Incidencia("Envio de datos finalizado.", kImagenFtpProgreso);
    cliente.Disconnect();
    // The deletion starts only after every upload and the disconnect. Errors go into `ec`, so a
    // file that cannot be deleted does not turn the result into false.
    for (const std::string& nombre : ficheros) fs::remove(fs::path(carpetaLocal) / nombre, ec);
    return true;
  } catch (const std::exception& e) {
    const std::string texto =
        std::string("Error '") + e.what() + "' al subir al FTP los ficheros de datos.";
    informe.Mensaje(texto);
    informe.Estado("Error subiendo ficheros de datos.");
    informe.Incidencia(texto, kImagenFtpError);
    return false;
  }
}

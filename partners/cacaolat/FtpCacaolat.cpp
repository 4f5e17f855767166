#include "partners/cacaolat/FtpCacaolat.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"

namespace cacaolat {

namespace {

constexpr int kPaso = 9;
constexpr int kError = 4;

struct TInforme {
  const TAvisosFtpCacaolat& avisos;
  void Incidencia(const std::string& texto, int imagen) const {
    if (avisos.incidencia) avisos.incidencia(texto, imagen);
  }
  void Estado(const std::string& texto) const {
    if (avisos.estado) avisos.estado(texto);
  }
  void Mensaje(const std::string& texto, bool aviso = false) const {
    if (avisos.mensaje) avisos.mensaje(texto, aviso);
  }
};

}  // namespace

net::ConnectionSettings AjustesConexion(const TConexionFtpCacaolat& conexion) {
  net::ConnectionSettings ajustes;
  ajustes.port = StrToInt(conexion.puerto);
  ajustes.host = conexion.host;
  ajustes.user = conexion.usuario;
  ajustes.password = conexion.contrasena;
  ajustes.defaultProtocol = net::Protocol::Ftp;
  ajustes.connectTimeoutMs = conexion.esperaConexionMs;
  ajustes.ipv4Only = true;
  ajustes.noProxy = true;
  return ajustes;
}

bool SendFicheros(const TConexionFtpCacaolat& conexion, const std::string& carpeta,
                  const TNombresFicheros& nombres, const TAvisosFtpCacaolat& avisos) {
  namespace fs = std::filesystem;
  // The port is read before anything is tried: its error is the platform's,
  // not an upload failure.
  net::NetClient cliente(AjustesConexion(conexion));
  const TInforme informe{avisos};
  if (avisos.posicion) {
    auto posicion = avisos.posicion;
    cliente.SetProgress(
        [posicion](int64_t hechos, int64_t) { posicion(static_cast<int>(hechos / 1024)); });
  }
  try {
    informe.Estado("Conectando al servidor FTP.");
    informe.Incidencia("Conectando al servidor FTP.", kPaso);
    cliente.Connect();
    if (!cliente.Connected()) {
      informe.Mensaje("Error. Imposible conectar al FTP.");
      informe.Estado("Imposible conectar al FTP.");
      informe.Incidencia("Error. Imposible conectar al FTP.", kError);
      return false;
    }
    // A missing file counts as -1, as the partner's bar always did.
    int64_t total = 0;
    for (const std::string& nombre : nombres) {
      std::error_code ec;
      const auto tamano = fs::file_size(fs::path(carpeta) / nombre, ec);
      total += ec ? -1 : static_cast<int64_t>(tamano);
    }
    if (avisos.maximo) avisos.maximo(static_cast<int>(total / 1024));
    std::error_code ec;
    if (!fs::is_directory(carpeta, ec)) {
      const std::string texto =
          "La carpeta '" + carpeta + "' no existe. No se encuentran los ficheros a subir.";
      informe.Mensaje(texto, true);
      informe.Incidencia(texto, kError);
      cliente.Disconnect();
      return false;
    }
    informe.Estado("Subiendo ficheros de datos.");
    informe.Incidencia("Subiendo ficheros de datos.", kPaso);
    for (const std::string& nombre : nombres) {
      const std::string ruta = (fs::path(carpeta) / nombre).string();
      if (!fs::is_regular_file(ruta, ec))
        throw Exception("No se encuentra el fichero " + ruta + ".");
      cliente.Upload(ruta, net::RemoteName::FromText(nombre), net::UploadMode::Replace);
    }
    informe.Estado("Subida de ficheros completada.");
    informe.Incidencia("Envio de datos finalizado.", kPaso);
    cliente.Disconnect();
    for (const std::string& nombre : nombres) fs::remove(fs::path(carpeta) / nombre, ec);
    return true;
  } catch (const std::exception& e) {
    const std::string texto =
        std::string("Error '") + e.what() + "' al subir al FTP los ficheros de datos.";
    informe.Mensaje(texto);
    informe.Estado("Error subiendo ficheros de datos.");
    informe.Incidencia(texto, kError);
    if (cliente.Connected()) cliente.Disconnect();
    return false;
  }
}

}  // namespace cacaolat

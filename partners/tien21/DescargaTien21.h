#pragma once
#include <functional>
#include <string>

#include "platform/net/NetClient.h"

// The FTP download from UGESA, without a window: the form hands in its
// settings as they stand in the edits and binds the reports to its log,
// status bar and boxes.
namespace tien21 {

struct TConexionFtp {
  std::string host;
  std::string puerto;  // the edit's text: "0" is the protocol's own port
  std::string usuario;
  std::string contrasena;  // only ever handed to the client's options
  // 600 ms to connect is what the form has always allowed; tests on a loaded
  // machine wait longer.
  int esperaConexionMs = 600;
};

// What the download reports; an unset hook is skipped.
struct TAvisosDescarga {
  std::function<void(const std::string&, int)> incidencia;  // text, image
  std::function<void(const std::string&)> estado;
  std::function<void(const std::string&)> mensaje;  // a box without icon
  std::function<void(int)> maximo;                  // the bar's maximum, KiB
  std::function<void(int)> posicion;                // KiB of the running transfer
};

// Passive FTP with the connection's wait; raises NetError when the port is
// no number.
net::ConnectionSettings AjustesConexion(const TConexionFtp& conexion);

// Fetches every file of the account's login folder into `carpeta`, replacing
// local files of their names (a file whose transfer fails leaves the local
// one as it was). True when at least one file came.
bool DescargarFicheros(const TConexionFtp& conexion, const std::string& carpeta,
                       const TAvisosDescarga& avisos);

}  // namespace tien21

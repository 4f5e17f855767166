#pragma once
#include <functional>
#include <string>

#include "partners/cacaolat/FicherosCacaolat.h"
#include "platform/net/NetClient.h"

// The upload of the six Cacaolat files, without a window: the form hands in
// the settings page's edits as they stand and binds the reports to its log,
// status bar, progress bar and boxes.
namespace cacaolat {

struct TConexionFtpCacaolat {
  std::string host;
  std::string puerto;  // the edit's text; not a number is an error before connecting
  std::string usuario;
  std::string contrasena;  // only ever handed to the client's options
  // What the distributors have always had; tests on a loaded machine wait longer.
  long esperaConexionMs = 600;
};

// What the upload reports; an unset hook is skipped.
struct TAvisosFtpCacaolat {
  std::function<void(const std::string&, int)> incidencia;  // text, image
  std::function<void(const std::string&)> estado;
  // A box: its text, and true for the warning icon (else the stop icon).
  std::function<void(const std::string&, bool)> mensaje;
  std::function<void(int)> maximo;    // the bar's maximum, kilobytes
  std::function<void(int)> posicion;  // the running file's kilobytes
};

// Passive FTP, IPv4 only, no proxy, the connection's wait. Raises the
// platform's conversion error for a port that is no integer.
net::ConnectionSettings AjustesConexion(const TConexionFtpCacaolat& conexion);

// Sends the six files of `carpeta` in their order into the account's login
// folder under their own names, replacing files of those names, and deletes
// the local ones once all six went. On an error the files sent before it
// stay on the server and nothing is deleted here. True when all six went.
bool SendFicheros(const TConexionFtpCacaolat& conexion, const std::string& carpeta,
                  const TNombresFicheros& nombres, const TAvisosFtpCacaolat& avisos);

}  // namespace cacaolat

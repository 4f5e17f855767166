#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/NetClient.h"

// The FTP and SFTP work every partner shares, without a window: the account
// as the partner's settings hold it, the one rule for the port a user types,
// and the download and upload of a folder's files. The forms hand in their
// settings as they stand in the edits and bind the reports to their log,
// status bar, progress bar and boxes.

// The image numbers the partners' logs give a transfer's lines.
constexpr int kImagenFtpProgreso = 9;
constexpr int kImagenFtpAviso = 7;
constexpr int kImagenFtpError = 4;

// A port as a user types it: a whole number from 1 to 65535, blanks around
// it ignored. Nothing else is a port: "-1", "0x15" and "123456" once reached
// some server or other, which is worse than saying the setting is wrong.
// `ceroEsElDelProtocolo` lets 0 stand for the protocol's own port (21, 22),
// for a partner whose settings write "0" for a port never set.
std::optional<int> LeePuertoFtp(std::string_view texto, bool ceroEsElDelProtocolo = false);

// The platform's conversion error for a text that is no integer: what most
// partners show for a port their rule refuses.
std::string TextoEnteroNoValido(std::string_view texto);

// One partner's account on its server.
struct TConexionFtp {
  // "ftp://" or "sftp://" in front chooses the protocol; without either,
  // `protocolo`.
  std::string host;
  std::string puerto;  // the setting's text, read by LeePuertoFtp when connecting
  std::string usuario;
  // From the secret file through the partner's settings; only ever handed to
  // the client's options, never to a message or the log.
  std::string contrasena;
  // What the distributors have always had for the partners' plain FTP; tests
  // on a loaded machine wait longer. 0 keeps the client's own.
  long esperaConexionMs = 600;
  // The server folder a routine works in: absolute ("/ENVIO") or below the
  // login folder ("entrada"); empty for the login folder itself.
  std::string carpeta;
  net::Protocol protocolo = net::Protocol::Ftp;
  long esperaInactivaMs = 0;
  bool soloIpv4 = false;
  bool sinProxy = false;
  bool ceroEsElPuertoDelProtocolo = false;
  // The partner's own text for a port the rule refuses; unset gives the
  // platform's conversion error.
  std::function<std::string(const std::string&)> errorPuerto;
  // A connection that fails ends in the routine's "not connected" branch,
  // with the client's reason under its box text, instead of its error path:
  // each partner's own connect routine answers one way or the other.
  bool sinConexionConMotivo = false;
  // SFTP: where host keys are checked (empty: the user's own) and who is
  // asked about one never seen; null refuses it.
  std::string knownHostsFile;
  net::HostKeyQuestion* preguntaClave = nullptr;
  // Where downloaded bytes are written; unset: the disk.
  net::FileSinkFactory sumidero;
};

// An account with the settings every partner has; the partner sets its own
// options after.
TConexionFtp CuentaFtp(std::string host, std::string puerto, std::string usuario,
                       std::string contrasena, long esperaConexionMs);

// The client's settings for the account. Raises NetError with the partner's
// text when the port breaks the rule.
net::ConnectionSettings AjustesConexion(const TConexionFtp& conexion);

// What a routine reports; an unset hook is skipped.
struct TAvisosFtp {
  std::function<void(const std::string&, int)> incidencia;  // text, image
  std::function<void(const std::string&)> estado;
  std::function<void(const std::string&)> mensaje;  // a box with an OK button
  // A box about something to correct rather than a failure (a missing local
  // folder); unset: `mensaje`.
  std::function<void(const std::string&)> aviso;
  std::function<void(int)> maximo;    // the bar's maximum, kilobytes
  std::function<void(int)> posicion;  // kilobytes of the running transfer
};

// The hooks of a routine, each doing nothing when the form left it unset.
struct TInformeFtp {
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
  void Aviso(const std::string& texto) const {
    if (avisos.aviso)
      avisos.aviso(texto);
    else
      Mensaje(texto);
  }
  // The bar's maximum for a size in bytes; an unknown size (-1) is 0.
  void Maximo(int64_t bytes) const {
    if (avisos.maximo) avisos.maximo(Kilobytes(bytes));
  }
  // The client's progress drives the bar's position.
  void Progreso(net::NetClient& cliente) const;
  static int Kilobytes(int64_t bytes) { return bytes < 0 ? 0 : static_cast<int>(bytes / 1024); }
};

// How a partner's download differs from the others'.
struct TDescargaFtp {
  // The listed names that are data files; unset: every name.
  std::function<bool(const std::string&)> esDatos;
  // The local folder's files go before anything is fetched: what a failed
  // run left there must not be loaded as new.
  bool vaciaCarpetaLocal = false;
  int imagenNombreNoValido = kImagenFtpAviso;
};

// Fetches every data file of the account's folder into `carpetaLocal`, each
// through a temporary file that replaces a local one of its name only once
// it arrived whole; a listed name with a folder part is skipped with a log
// line. True when at least one file came.
bool DescargaFicherosFtp(const TConexionFtp& conexion, const std::string& carpetaLocal,
                         const TDescargaFtp& como, const TAvisosFtp& avisos);

// Sends `ficheros` from `carpetaLocal`, in their order, into the account's
// folder under their own names, replacing files of those names, and deletes
// the local ones once all went. On a failure the files sent before it stay on
// the server and nothing is deleted here. True when all went.
bool SubeFicherosFtp(const TConexionFtp& conexion, const std::string& carpetaLocal,
                     const std::vector<std::string>& ficheros, const TAvisosFtp& avisos);

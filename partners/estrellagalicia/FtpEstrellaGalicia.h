#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/net/NetClient.h"

// The FTP exchange with Estrella Galicia, without a window: the form hands in
// its settings as they stand in the edits and binds the reports to its log,
// status bar and boxes.
namespace estrellagalicia {

struct TConexionFtp {
  std::string host;
  std::string puerto;  // the edit's text; no number is an error, not port 21
  std::string usuario;
  std::string contrasena;  // only ever handed to the client's options
  // The partner serves plain FTP in passive mode; 600 ms to connect is what
  // the distributors have always had. Tests on a loaded machine wait longer.
  int esperaConexionMs = 600;
};

// What a routine reports; an unset hook is skipped.
struct TAvisosFtp {
  std::function<void(const std::string&, int)> incidencia;  // text, image
  std::function<void(const std::string&)> estado;
  std::function<void(const std::string&)> mensaje;
  std::function<void(int)> maximo;  // the bar's maximum, kilobytes
  std::function<void(int)> posicion;
};

// The client's settings for the connection: passive FTP, the connection's
// wait to connect.
net::ConnectionSettings AjustesConexion(const TConexionFtp& conexion);

// Moves the received files the import run read to their end from "/ENVIO"
// into "/ENVIO/HISTORICO", replacing older files of their names there: a
// rename on the server, or, where the server refuses it, a copy uploaded from
// rutaTemporal before the file leaves "/ENVIO". A dropped connection leaves
// each file in one folder or both, never in neither. Names not in "/ENVIO"
// are skipped; every other file stays there for the next download. True when
// all went through.
bool MoverFicherosHistorico(const TConexionFtp& conexion, const std::string& rutaTemporal,
                            const std::vector<std::string>& ficheros, const TAvisosFtp& avisos);

// Empties rutaTemporal of files and fetches every data file of "/ENVIO" into
// it. True when at least one file came; a file whose transfer failed is not
// left behind under its name.
bool DescargarFicheros(const TConexionFtp& conexion, const std::string& rutaTemporal,
                       const TAvisosFtp& avisos);

// Sends the three export files of rutaTemporal into "/RECEPCION", replacing
// files of those names, and deletes the local copies once all three went.
// False (the local files kept) on any failure.
bool SubirFicheros(const TConexionFtp& conexion, const std::string& rutaTemporal,
                   const std::vector<std::string>& ficheros, const TAvisosFtp& avisos);

}  // namespace estrellagalicia

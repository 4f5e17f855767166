#pragma once
#include <string>
#include <vector>

#include "partners/core/ConexionFtp.h"

// The FTP exchange with Estrella Galicia, without a window: the form hands in
// its settings as they stand in the edits and binds the reports to its log,
// status bar and boxes.
namespace estrellagalicia {

// The account as the form's edits hold it: passive FTP, the partner's text
// for a port that is no number, and a connection that fails reported with
// its reason in the "not connected" box.
TConexionFtp ConexionEstrellaGalicia(std::string host, std::string puerto, std::string usuario,
                                     std::string contrasena, long esperaConexionMs = 600);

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

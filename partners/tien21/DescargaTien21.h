#pragma once
#include <string>

#include "partners/core/ConexionFtp.h"

// The FTP download from UGESA, without a window: the form hands in its
// settings as they stand in the edits and binds the reports to its log,
// status bar and boxes.
namespace tien21 {

// The account as the form's edits hold it: passive FTP into the login
// folder, the platform's conversion error for a port that is no number.
TConexionFtp ConexionTien21(std::string host, std::string puerto, std::string usuario,
                            std::string contrasena, long esperaConexionMs = 600);

// Fetches every file of the account's login folder into `carpeta`, replacing
// local files of their names (a file whose transfer fails leaves the local
// one as it was). True when at least one file came.
bool DescargarFicheros(const TConexionFtp& conexion, const std::string& carpeta,
                       const TAvisosFtp& avisos);

}  // namespace tien21

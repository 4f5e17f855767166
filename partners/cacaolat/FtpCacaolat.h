#pragma once
#include <string>

#include "partners/cacaolat/FicherosCacaolat.h"
#include "partners/core/ConexionFtp.h"

// The upload of the six Cacaolat files, without a window: the form hands in
// the settings page's edits as they stand and binds the reports to its log,
// status bar, progress bar and boxes (a stop box, and a warning box for the
// missing folder).
namespace cacaolat {

// The account as the settings page's edits hold it: passive FTP into the
// login folder, IPv4 only and no proxy, the platform's conversion error for a
// port that is no number.
TConexionFtp ConexionCacaolat(std::string host, std::string puerto, std::string usuario,
                              std::string contrasena, long esperaConexionMs = 600);

// Sends the six files of `carpeta` in their order into the account's login
// folder under their own names, replacing files of those names, and deletes
// the local ones once all six went. A port
// the rule refuses raises the platform's conversion error before anything is
// tried: it is no upload failure. On an error the files sent before it stay
// on the server and nothing is deleted here. True when all six went.
bool SendFicheros(const TConexionFtp& conexion, const std::string& carpeta,
                  const TNombresFicheros& nombres, const TAvisosFtp& avisos);

}  // namespace cacaolat

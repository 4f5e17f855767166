/*
 * Builds the message text for a database error, adding the no-server hint when the error is a
 * network error.
 */
#include "config/forms/TextoErrorServidor.h"

#include "platform/db/DbError.h"

namespace {

constexpr int64_t kErrorRed = 335544721;  // isc_network_error

constexpr const char* kSinServidor =
    "\n\nNo responde ningún servidor de bases de datos en esa dirección. Con la dirección "
    "\"0.0.0.0\" se abre el fichero de la base de datos en este equipo, sin servidor.";

}  // namespace

std::string TextoErrorServidor(const db::DbError& error) {
  std::string texto = error.what();
  // Checks each code the error carries, or just Code() when that list is empty; one network code
  // is enough to add the hint.
  for (int64_t codigo : error.Codes().empty() ? std::vector<int64_t>{error.Code()} : error.Codes())
    if (codigo == kErrorRed) return texto + kSinServidor;
  return texto;
}

/*
 * Supplies the backup-specific parts that the Service base class asks for: the service parameter
 * block that starts a backup, the engine's last verbose line of a backup, and the message for a
 * run that did not finish.
 */
#include "platform/db/BackupService.h"

#include <ibase.h>

#include "platform/db/DbError.h"
#include "platform/db/detail/Internals.h"

namespace db {

// Both paths are required before any block is built. The blocking factor is added only when
// positive, so 0 or a negative value keeps the server's default. Verbose is a bare tag byte with
// no value.
std::string BackupService::StartRequest() const {
  if (database_.empty()) throw DbError(0, "Falta la base de datos de la copia");
  if (backupFile_.empty()) throw DbError(0, "Falta el fichero de la copia");
  std::string spb(1, static_cast<char>(isc_action_svc_backup));
  detail::AddSpbText(spb, isc_spb_dbname, database_);
  detail::AddSpbText(spb, isc_spb_bkp_file, backupFile_);
  if (blockingFactor_ > 0)
    detail::AddSpbInt(spb, isc_spb_bkp_factor, static_cast<uint32_t>(blockingFactor_));
  if (Verbose()) spb += static_cast<char>(isc_spb_verbose);
  return spb;
}

// The engine's last verbose line of a backup, before the byte count.
const char* BackupService::LastStepLine() const {
  return "gbak:closing file, committing, and finishing";
}

const char* BackupService::UnfinishedText() const {
  return "La copia no ha terminado: el servicio no ha llegado a cerrar el fichero de la copia.";
}

}  // namespace db

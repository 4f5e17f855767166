/*
 * Supplies the restore-specific parts of a Service run: the start request built from the backup
 * file, the target database and the options, plus the verbose line that shows a restore got to its
 * end and the message shown when it did not.
 */
#include "platform/db/RestoreService.h"

#include <ibase.h>

#include "platform/db/DbError.h"
#include "platform/db/detail/Internals.h"

namespace db {

std::string RestoreService::StartRequest() const {
  if (backupFile_.empty()) throw DbError(0, "Falta el fichero de la copia");
  if (database_.empty()) throw DbError(0, "Falta la base de datos a restaurar");
  // The action byte comes first; each parameter after it is an item byte followed by its encoded
  // value.
  std::string spb(1, static_cast<char>(isc_action_svc_restore));
  detail::AddSpbText(spb, isc_spb_bkp_file, backupFile_);
  detail::AddSpbText(spb, isc_spb_dbname, database_);
  uint32_t options = 0;
  if (replace_) options |= isc_spb_res_replace;
  if (createNew_) options |= isc_spb_res_create;
  detail::AddSpbInt(spb, isc_spb_options, options);
  // Zero or a negative count leaves the item out, so the server keeps its default cache size.
  if (pageBuffers_ > 0)
    detail::AddSpbInt(spb, isc_spb_res_buffers, static_cast<uint32_t>(pageBuffers_));
  if (readOnly_) {
    spb += static_cast<char>(isc_spb_res_access_mode);
    spb += static_cast<char>(isc_spb_res_am_readonly);
  }
  if (Verbose()) spb += static_cast<char>(isc_spb_verbose);
  return spb;
}

// The engine's verbose line once every table, index and privilege is in;
// after it only the database's flags are set.
const char* RestoreService::LastStepLine() const {
  return "gbak:finishing, closing, and going home";
}

const char* RestoreService::UnfinishedText() const {
  return "La restauración no ha terminado: el servicio no ha llegado al final de la copia, que "
         "puede estar cortada o dañada.";
}

}  // namespace db

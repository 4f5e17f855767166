#pragma once
#include <string>
#include <system_error>

// Files the program keeps for itself in its own folders (the SQL log, the
// copies of the settings beside a backup) hold statements with customer data
// and company settings: they are made readable by their owner only (0600),
// whatever the umask. A file that exists already keeps the mode it has, so a
// mode the administrator chose stays. Files the user exports or sends to a
// partner do not come here: they follow the user's umask.

// Creates `ruta` empty with mode 0600 when there is no such file; true when it
// made it. A file that exists is left untouched. Sets `ec` on failure.
bool CreaFicheroPrivado(const std::string& ruta, std::error_code& ec);

// Copies `origen` over `destino` like a copy that overwrites, but a new
// `destino` is made 0600 and an existing one keeps its mode (a plain copy
// would hand it the source's mode).
void CopiaFicheroPrivado(const std::string& origen, const std::string& destino,
                         std::error_code& ec);

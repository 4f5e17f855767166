#pragma once
#include <string>
#include <system_error>

#include <sys/types.h>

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
// would hand it the source's mode). The copy is whole or not there: written
// beside `destino` and renamed over it (AtomicFile), so a copy that fails
// half way (a full disk) leaves `destino` as it was, or missing as it was.
void CopiaFicheroPrivado(const std::string& origen, const std::string& destino,
                         std::error_code& ec);

// A database the engine creates or restores at our request on this machine.
// The engine gives a database 0660 whatever the umask, and a restore makes
// its file anew; yet it holds what the company's settings do and more
// (users' passwords and badge ids). Taken before the engine runs, it notes
// whether the file is there and its mode. (A backup is written into a file
// made by CreaFicheroPrivado, which the engine keeps as it is.)
class TFicheroDelMotor {
public:
  explicit TFicheroDelMotor(std::string ruta);

  // After the engine: a new file gets mode 0600, one that was there the mode
  // it had. Nothing when there is no file. Sets `ec` on failure.
  void Aplica(std::error_code& ec) const;
  // The same for a file the engine wrote beside this one, to take its place
  // (a restored database): it never shows another mode under this name.
  void AplicaA(const std::string& otra, std::error_code& ec) const;

private:
  std::string ruta_;
  bool existia_ = false;
  mode_t modo_ = 0;
};

/*
 * Makes files readable by their owner only, while a file that already exists keeps its mode.
 * CreaFicheroPrivado creates a new empty file at 0600. CopiaFicheroPrivado copies through
 * AtomicFile's private mode. TFicheroDelMotor records a file's mode before the engine runs and
 * afterwards restores that mode, or 0600 for a new file. Failures come back through an error_code
 * instead of being raised.
 */
#include "util/FicheroPrivado.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/AtomicFile.h"

bool CreaFicheroPrivado(const std::string& ruta, std::error_code& ec) {
  ec.clear();
  // O_EXCL makes the existence check and the creation one step, so no file is ever opened that was
  // already there.
  const int fd = ::open(ruta.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    // EEXIST leaves ec clear, so a false result with no error means the file was already there.
    if (errno != EEXIST) ec.assign(errno, std::generic_category());
    return false;
  }
  // The umask may only take bits away; a mask such as 0277 would leave the
  // owner unable to write the log it just made.
  if (::fchmod(fd, 0600) != 0) ec.assign(errno, std::generic_category());
  ::close(fd);
  // A failed fchmod returns false with ec set, even though the file now exists.
  return !ec;
}

void CopiaFicheroPrivado(const std::string& origen, const std::string& destino,
                         std::error_code& ec) {
  ec.clear();
  std::ifstream entrada(origen, std::ios::binary);
  std::ostringstream contenido;
  // Any failure to open or read the source is reported as no_such_file_or_directory, whatever its
  // real cause.
  if (!entrada || !(contenido << entrada.rdbuf())) {
    ec = std::make_error_code(std::errc::no_such_file_or_directory);
    return;
  }
  try {
    WriteFileAtomically(destino, contenido.str(), AtomicFile::NewMode::Private);
  } catch (const AtomicFileError& error) {
    ec = error.Code();
  }
}

TFicheroDelMotor::TFicheroDelMotor(std::string ruta) : ruta_(std::move(ruta)) {
  struct stat st {};
  existia_ = ::stat(ruta_.c_str(), &st) == 0;
  // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
  if (existia_) modo_ = st.st_mode & 07777;
}

void TFicheroDelMotor::Aplica(std::error_code& ec) const { AplicaA(ruta_, ec); }

void TFicheroDelMotor::AplicaA(const std::string& otra, std::error_code& ec) const {
  ec.clear();
  struct stat st {};
  if (::stat(otra.c_str(), &st) != 0) return;
  // A file that existed at 0640 keeps 0640 under any replacement, and a new one gets 0600; chmod
  // runs only when the mode differs.
  const mode_t modo = existia_ ? modo_ : 0600;
  if ((st.st_mode & 07777) == modo) return;
  if (::chmod(otra.c_str(), modo) != 0) ec.assign(errno, std::generic_category());
}

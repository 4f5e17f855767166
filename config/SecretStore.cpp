#include "config/SecretStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/core/Exception.h"
#include "platform/ini/IniFile.h"

namespace {

constexpr const char* kSeccionBD = "BaseDatos";
constexpr const char* kUsuarioBD = "Usuario";
constexpr const char* kContrasenaBD = "Contrasena";
constexpr const char* kUsuarioBDDefecto = "SYSDBA";
constexpr const char* kContrasenaBDDefecto = "brunevoqt";

// Every file made while it lives (the INI class may write through a temporary
// file) is born readable by its owner only.
class OwnerOnlyFiles {
public:
  OwnerOnlyFiles() : previous_(::umask(077)) {}
  ~OwnerOnlyFiles() { ::umask(previous_); }
  OwnerOnlyFiles(const OwnerOnlyFiles&) = delete;
  OwnerOnlyFiles& operator=(const OwnerOnlyFiles&) = delete;

private:
  mode_t previous_;
};

}  // namespace

TSecretStore::TSecretStore(std::string fileName) : fileName_(std::move(fileName)) {}

std::string TSecretStore::Read(const std::string& section, const std::string& key,
                               const std::string& defaultValue) const {
  return TIniFile(fileName_).ReadString(section, key, defaultValue);
}

bool TSecretStore::Exists(const std::string& section, const std::string& key) const {
  return TIniFile(fileName_).ValueExists(section, key);
}

void TSecretStore::Protect() const {
  // Create the file empty with mode 0600 before any secret goes into it.
  const int fd = ::open(fileName_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    throw Exception("No se puede crear el fichero de contraseñas " + fileName_ + ": " +
                    std::strerror(errno));
  }
  // A file made by hand, or copied in with wider rights, is narrowed too.
  const int rc = ::fchmod(fd, 0600);
  const int saved = errno;
  ::close(fd);
  if (rc != 0) {
    throw Exception("No se pueden restringir los permisos de " + fileName_ + ": " +
                    std::strerror(saved));
  }
}

void TSecretStore::Write(const std::string& section, const std::string& key,
                         const std::string& value) {
  OwnerOnlyFiles ownerOnly;
  Protect();
  TIniFile(fileName_).WriteString(section, key, value);
  Protect();
}

void TSecretStore::Delete(const std::string& section, const std::string& key) {
  if (!Exists(section, key)) return;
  OwnerOnlyFiles ownerOnly;
  TIniFile(fileName_).DeleteKey(section, key);
  Protect();
}

std::string TSecretStore::TakeOver(const std::string& section, const std::string& key,
                                   const std::string& clearValue,
                                   const std::function<void()>& blankOldPlace,
                                   const std::string& defaultValue) {
  if (!clearValue.empty()) {
    Write(section, key, clearValue);
    if (blankOldPlace) blankOldPlace();
    return clearValue;
  }
  return Read(section, key, defaultValue);
}

std::string TSecretStore::SeccionEmpresa(const std::string& prefijoCfg) {
  return "Empresa" + prefijoCfg;
}

std::string TSecretStore::GetUsuarioBD() const {
  return Read(kSeccionBD, kUsuarioBD, kUsuarioBDDefecto);
}

void TSecretStore::SetUsuarioBD(const std::string& value) { Write(kSeccionBD, kUsuarioBD, value); }

std::string TSecretStore::GetContrasenaBD() const {
  return Read(kSeccionBD, kContrasenaBD, kContrasenaBDDefecto);
}

void TSecretStore::SetContrasenaBD(const std::string& value) {
  Write(kSeccionBD, kContrasenaBD, value);
}

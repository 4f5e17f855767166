/*
 * Keeps secrets in an INI file that only its owner can read, and stores each value so that it
 * reads back byte for byte. Write and Delete narrow the process umask while they run
 * (OwnerOnlyFiles), and Protect creates the file with mode 0600 or narrows one that already
 * exists. Codifica passes a value through unchanged when the INI file would return it intact, and
 * otherwise stores the mark followed by base64. Descodifica reverses this and returns anything
 * else as it was stored.
 */
#include "config/SecretStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/core/Encoding.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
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
  // umask returns the previous mask, which the destructor puts back; 077 strips the group and
  // other bits from every file created meanwhile. The mask is per process, so files that other
  // threads create during that time are narrowed too.
  OwnerOnlyFiles() : previous_(::umask(077)) {}
  ~OwnerOnlyFiles() { ::umask(previous_); }
  OwnerOnlyFiles(const OwnerOnlyFiles&) = delete;
  OwnerOnlyFiles& operator=(const OwnerOnlyFiles&) = delete;

private:
  mode_t previous_;
};

// A value the INI file would not give back as written (blanks around it are
// trimmed, surrounding quotes dropped, a line break turned into a blank, bytes
// that are not UTF-8 refused) is kept in base64 behind this mark.
constexpr std::string_view kMarcaBase64 = "{base64}";
constexpr std::string_view kBase64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A value that starts with the mark must also be encoded, or it would be decoded when read. For
// example, " abc" fails the Trim test and "'x'" fails the quotes test.
bool VuelveComoSeEscribe(const std::string& value) {
  const bool entreComillas = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                             value.back() == value.front();
  return IsValidUtf8(value) && value.find_first_of("\r\n") == std::string::npos &&
         Trim(value) == value && !entreComillas && !value.starts_with(kMarcaBase64);
}

// Each group of three bytes gives four characters. A last group of two bytes gives three
// characters and "=", and one of a single byte gives two and "==".
std::string Base64(std::string_view bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 2]);
    out += kBase64[(group >> 18) & 63];
    out += kBase64[(group >> 12) & 63];
    out += i + 1 < bytes.size() ? kBase64[(group >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kBase64[group & 63] : '=';
  }
  return out;
}

// A length that is not a multiple of four, or any character outside the alphabet, is refused.
// Padding is accepted only in the last quad, where "==" yields one byte and "=" yields two. An "="
// anywhere else fails the alphabet lookup, and an empty text decodes to no bytes and succeeds.
bool FromBase64(std::string_view text, std::string& bytes) {
  if (text.size() % 4 != 0) return false;
  bytes.clear();
  for (size_t i = 0; i < text.size(); i += 4) {
    const std::string_view quad = text.substr(i, 4);
    int padding = 0;
    if (i + 4 == text.size() && quad[3] == '=') padding = quad[2] == '=' ? 2 : 1;
    uint32_t group = 0;
    for (size_t k = 0; k < 4; ++k) {
      uint32_t sextet = 0;
      if (k < 4 - static_cast<size_t>(padding)) {
        const size_t at = kBase64.find(quad[k]);
        if (at == std::string_view::npos) return false;
        sextet = static_cast<uint32_t>(at);
      }
      group = (group << 6) | sextet;
    }
    bytes += static_cast<char>((group >> 16) & 0xFF);
    if (padding < 2) bytes += static_cast<char>((group >> 8) & 0xFF);
    if (padding < 1) bytes += static_cast<char>(group & 0xFF);
  }
  return true;
}

std::string Codifica(const std::string& value) {
  if (VuelveComoSeEscribe(value)) return value;
  return std::string(kMarcaBase64) + Base64(value);
}

// Values written before the mark existed, or by hand, read as they are.
std::string Descodifica(const std::string& stored) {
  std::string bytes;
  // A mark followed by text that is not valid base64 is returned whole, mark included.
  if (stored.starts_with(kMarcaBase64) && FromBase64(stored.substr(kMarcaBase64.size()), bytes))
    return bytes;
  return stored;
}

}  // namespace

TSecretStore::TSecretStore(std::string fileName) : fileName_(std::move(fileName)) {}

std::string TSecretStore::Read(const std::string& section, const std::string& key,
                               const std::string& defaultValue) const {
  const TIniFile ini(fileName_);
  // Checked first so that an absent key returns the default exactly as given, without passing it
  // through Descodifica.
  if (!ini.ValueExists(section, key)) return defaultValue;
  return Descodifica(ini.ReadString(section, key, defaultValue));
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
  // errno is saved before close, which could overwrite it.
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
  // The first call makes sure the file exists owner-only before the secret lands in it. The second
  // narrows whatever file the INI class left behind, for example one it replaced through a
  // temporary file.
  Protect();
  TIniFile(fileName_).WriteString(section, key, Codifica(value));
  Protect();
}

void TSecretStore::Delete(const std::string& section, const std::string& key) {
  // Returns early when the key is absent, so a delete never creates the file.
  if (!Exists(section, key)) return;
  OwnerOnlyFiles ownerOnly;
  TIniFile(fileName_).DeleteKey(section, key);
  Protect();
}

std::string TSecretStore::TakeOver(const std::string& section, const std::string& key,
                                   const std::string& clearValue,
                                   const std::function<void()>& blankOldPlace,
                                   const std::string& defaultValue) {
  // An empty clearValue means nothing is left in the old place, so the stored value or the default
  // is read and blankOldPlace is not called.
  if (!clearValue.empty()) {
    Write(section, key, clearValue);
    if (blankOldPlace) blankOldPlace();
    return clearValue;
  }
  return Read(section, key, defaultValue);
}

std::string TSecretStore::SeccionEmpresa(const std::string& prefijoCfg) {
  // For example, prefix "01" gives the section "Empresa01".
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

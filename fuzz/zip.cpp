// The zip reader over any bytes: the archive is opened and every member read,
// with the empty password the program uses and with another one. A hostile
// archive must be refused with EZipException, never by running out of memory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/uEncryptedZipFile.h"
#include "fuzz/FuzzFile.h"

namespace {

void ReadAll(const std::string& path, const std::string& password) {
  TEncryptedZipFile zip(password);
  try {
    zip.Open(path, TZipMode::zmRead);
  } catch (const EZipException&) {
    return;
  }
  for (int i = 0; i < zip.FileCount(); ++i) {
    zip.FileInfo(i);
    try {
      zip.Read(i);
    } catch (const EZipException&) {
    }
  }
  zip.FileNames();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::InputFile file("zip");
  const std::string& path = file.Write(data, size);
  ReadAll(path, "");
  ReadAll(path, "clave");
  return 0;
}

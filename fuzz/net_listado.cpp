// An SFTP server's long listing of a folder over any bytes: the first line
// names the entry looked for, the rest is the listing. A folder has no size,
// and a size found is the number its line gives.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzFile.h"
#include "platform/net/NetClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const size_t corte = bytes.find('\n');
  const std::string nombre = corte == std::string::npos ? bytes : bytes.substr(0, corte);
  const std::string listado = corte == std::string::npos ? std::string() : bytes.substr(corte + 1);
  int64_t tamano = -1;
  bool carpeta = false;
  net::FindInLongListing(listado, nombre, tamano, carpeta);
  FUZZ_CHECK(!(carpeta && tamano != -1));
  return 0;
}

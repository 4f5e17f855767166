// The version-resource reader over any bytes taken as an executable: a file
// that is no PE image is left empty, a damaged resource raises Exception,
// and nothing else may happen.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzFile.h"
#include "platform/core/Exception.h"
#include "util/VersionInfoComponent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::InputFile file("version_info");
  const std::string& path = file.Write(data, size);
  try {
    TAppVersionInfo info(path);
    if (!info.HasVersionInfo()) return 0;
    info.FileVersionMajor();
    info.IsDebugBuild();
    for (const std::string& t : info.Translations()) (void)t;
    for (int i = -1; i <= static_cast<int>(info.Translations().size()); ++i) {
      info.SetLanguageCharsetIndex(i);
      info.CompanyName();
      info.FileVersion();
      info.ProductName();
      info.Comments();
    }
  } catch (const Exception&) {
  }
  return 0;
}

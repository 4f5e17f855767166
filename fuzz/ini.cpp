// The INI reader over any bytes: every section, key and typed value is read,
// then one value is written and read back, which makes the writer parse the
// same file again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzFile.h"
#include "platform/core/Exception.h"
#include "platform/ini/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::InputFile file("ini");
  TIniFile ini(file.Write(data, size));
  try {
    for (const std::string& section : ini.ReadSections()) {
      FUZZ_CHECK(ini.SectionExists(section));
      ini.ReadSectionValues(section);
      for (const std::string& key : ini.ReadSection(section)) {
        ini.ReadString(section, key, "");
        ini.ReadInteger(section, key, 0);
        ini.ReadBool(section, key, false);
        ini.ReadFloat(section, key, 0);
        ini.ReadDate(section, key, 0);
        ini.ReadDateTime(section, key, 0);
      }
    }
    // A value written is read back as written, whatever the file held.
    ini.WriteString("Fuzz", "Clave", "Peña");
    FUZZ_CHECK(ini.ReadString("Fuzz", "Clave", "") == "Peña");
    ini.DeleteKey("Fuzz", "Clave");
  } catch (const Exception&) {
    // A value that is no number or date is reported, not a fault.
  }
  return 0;
}

// The INI reader over any bytes: every section, key and typed value is read,
// then one value is written and read back, which makes the writer parse the
// same file again. Last, a section and key named by bytes of the input are
// written twice: a name the writer takes must be found again under that name,
// and the second write must change the entry the first one made rather than
// add a header the reader never looks at.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzFile.h"
#include "platform/core/Exception.h"
#include "platform/ini/IniFile.h"

namespace {

// Up to eleven bytes each, taken from the input after its first two, whose
// values give the lengths.
void Names(const uint8_t* data, size_t size, std::string& section, std::string& key) {
  if (size < 2) return;
  const auto* text = reinterpret_cast<const char*>(data);
  const size_t start = 2;
  const size_t sectionLength = std::min<size_t>(data[0] % 12, size - start);
  const size_t keyLength = std::min<size_t>(data[1] % 12, size - start - sectionLength);
  section.assign(text + start, sectionLength);
  key.assign(text + start + sectionLength, keyLength);
}

}  // namespace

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
  std::string section, key;
  Names(data, size, section, key);
  try {
    ini.WriteString(section, key, "1");
  } catch (const Exception&) {
    return 0;  // a name the reader would not find as written is refused
  }
  FUZZ_CHECK(ini.ReadString(section, key, "") == "1");
  const size_t sections = ini.ReadSections().size();
  ini.WriteString(section, key, "2");
  FUZZ_CHECK(ini.ReadString(section, key, "") == "2");
  FUZZ_CHECK(ini.ReadSections().size() == sections);
  return 0;
}

// The scanner of named parameters over any SQL text: every "?" it writes
// names a parameter it found, and every name it found has a "?".
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/FuzzFile.h"
#include "platform/db/detail/SqlText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view sql(reinterpret_cast<const char*>(data), size);
  const db::detail::ParsedSql parsed = db::detail::ParseNamedParams(sql);
  std::vector<bool> usado(parsed.names.size(), false);
  for (const int slot : parsed.slotNames) {
    FUZZ_CHECK(slot >= 0 && static_cast<size_t>(slot) < parsed.names.size());
    usado[slot] = true;
  }
  for (const bool u : usado) FUZZ_CHECK(u);
  for (const auto& name : parsed.names) FUZZ_CHECK(!name.empty());
  return 0;
}

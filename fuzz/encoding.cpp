// The Windows-1252/UTF-8 conversions and the decoding of text files over any
// bytes, with the promises the header makes: any byte string survives a round
// trip through UTF-8, and decoded text is always valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzFile.h"
#include "platform/core/Encoding.h"
#include "platform/core/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::string utf8 = Win1252ToUtf8(bytes);
  FUZZ_CHECK(IsValidUtf8(utf8));
  FUZZ_CHECK(Utf8ToWin1252(utf8) == bytes);

  std::string back;
  const bool valido = IsValidUtf8(bytes);
  if (TryUtf8ToWin1252(bytes, back)) FUZZ_CHECK(valido && Win1252ToUtf8(back) == bytes);
  try {
    Utf8ToWin1252(bytes);
  } catch (const Exception&) {
  }
  HasUtf8Bom(bytes);

  FUZZ_CHECK(IsValidUtf8(DecodeTextFile(bytes)));
  FUZZ_CHECK(IsValidUtf8(DecodeUtf8OrWin1252(bytes)));
  return 0;
}

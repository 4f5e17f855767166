// The Windows-1252/UTF-8 conversions and the decoding of text files over any
// bytes, with the promises the header makes: any byte string survives a round
// trip through UTF-8, decoded text is always valid UTF-8, and the strict
// reading of a partner's Windows-1252 refuses exactly the five bytes it does
// not define, at the first of them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzFile.h"
#include "platform/core/Encoding.h"
#include "platform/core/Exception.h"

namespace {

bool Undefined1252(unsigned char byte) {
  return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::string utf8 = Win1252ToUtf8(bytes);
  FUZZ_CHECK(IsValidUtf8(utf8));
  FUZZ_CHECK(Utf8ToWin1252(utf8) == bytes);

  size_t undefined = 0;
  while (undefined < bytes.size() && !Undefined1252(static_cast<unsigned char>(bytes[undefined])))
    ++undefined;
  try {
    const std::string strict = StrictWin1252ToUtf8(bytes);
    FUZZ_CHECK(undefined == bytes.size() && strict == utf8);
    FUZZ_CHECK(FirstCharNotInWin1252(strict).empty());
  } catch (const EncodingError& e) {
    FUZZ_CHECK(e.Position() == undefined);
    FUZZ_CHECK(!FirstCharNotInWin1252(utf8).empty());
  }

  std::string back;
  const bool valido = IsValidUtf8(bytes);
  if (TryUtf8ToWin1252(bytes, back)) FUZZ_CHECK(valido && Win1252ToUtf8(back) == bytes);
  try {
    Utf8ToWin1252(bytes);
  } catch (const Exception&) {
  }
  HasUtf8Bom(bytes);
  (void)FirstCharNotInWin1252(bytes);

  try {
    FUZZ_CHECK(IsValidUtf8(DecodeTextFile(bytes)));
  } catch (const EncodingError& e) {
    FUZZ_CHECK(e.Position() < bytes.size() &&
               Undefined1252(static_cast<unsigned char>(bytes[e.Position()])));
  }
  FUZZ_CHECK(IsValidUtf8(DecodeUtf8OrWin1252(bytes)));
  return 0;
}

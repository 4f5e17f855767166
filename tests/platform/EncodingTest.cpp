#include <gtest/gtest.h>

#include "platform/core/Encoding.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"

namespace {

// "Año ñandú €" in Windows-1252, on two lines of a partner file.
const std::string kWin1252File =
    "A\xF1o\r\n\xF1"
    "and\xFA \x80\r\n";

TEST(Encoding, Windows1252FileDecodesAndWritesBackTheSameBytes) {
  const std::string text = DecodeTextFile(kWin1252File);
  EXPECT_EQ(SplitLines(text), (std::vector<std::string>{"Año", "ñandú €"}));
  EXPECT_EQ(Utf8ToWin1252(text), kWin1252File);
}

TEST(Encoding, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Win1252ToUtf8(all);
  EXPECT_TRUE(IsValidUtf8(utf8));
  EXPECT_EQ(Utf8ToWin1252(utf8), all);
  EXPECT_EQ(Win1252ToUtf8("\x81\x8D\x8F\x90\x9D"), "\u0081\u008D\u008F\u0090\u009D");
}

TEST(Encoding, TextWindows1252CannotHoldIsRefused) {
  try {
    Utf8ToWin1252("precio 5 ₽");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "El carácter «₽» no se puede escribir en Windows-1252");
  }
  std::string bytes;
  EXPECT_FALSE(TryUtf8ToWin1252("日本", bytes));
  EXPECT_THROW(Utf8ToWin1252("a\xFF"), Exception);  // not UTF-8 at all
}

TEST(Encoding, ByteOrderMarkAndValidity) {
  EXPECT_EQ(DecodeTextFile("\xEF\xBB\xBF"
                           "Año"),
            "Año");
  EXPECT_EQ(DecodeTextFile("A\xF1o"), "Año");
  EXPECT_EQ(DecodeUtf8OrWin1252("Año"), "Año");
  EXPECT_EQ(DecodeUtf8OrWin1252("A\xF1o"), "Año");
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));      // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // surrogate
  EXPECT_FALSE(IsValidUtf8("\xE2\x82"));      // cut short
  EXPECT_TRUE(IsValidUtf8("€ 𝄞"));
}

TEST(Encoding, AByteOrderMarkBeforeBytesThatAreNotUtf8NeverYieldsBrokenUtf8) {
  const struct {
    const char* bytes;
    const char* text;
  } cases[] = {
      {"\xEF\xBB\xBF"
       "A\xF1o",
       "Año"},  // Windows-1252 behind the mark
      {"\xEF\xBB\xBF"
       "Peña \xE2\x82",
       "PeÃ±a â‚"},                    // cut short: the whole body is Windows-1252
      {"\xEF\xBB\xBF\xC0\xAF", "À¯"},  // overlong
      {"\xEF\xBB\xBF", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const std::string text = DecodeTextFile(c.bytes);
    EXPECT_TRUE(IsValidUtf8(text));
    EXPECT_EQ(text, c.text);
  }
}

TEST(Encoding, AUtf16MarkOfEitherByteOrderNamesTheEncoding) {
  const struct {
    const char* nombre;
    std::string bytes;
    const char* text;
  } cases[] = {
      {"little-endian", std::string("\xFF\xFEN\0\xD1\0\r\0\n\0\xAC\x20", 12), "NÑ\r\n€"},
      {"big-endian", std::string("\xFE\xFF\0N\0\xD1\x20\xAC", 8), "NÑ€"},
      {"a pair beyond the first plane", std::string("\xFF\xFE\x34\xD8\x1E\xDD", 6), "𝄞"},
      {"a lone surrogate", std::string("\xFF\xFE\x34\xD8N\0", 6), "\uFFFDN"},
      {"an odd last byte", std::string("\xFE\xFF\0N\0", 5), "N\uFFFD"},
      {"the mark alone", std::string("\xFF\xFE", 2), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nombre);
    const std::string text = DecodeTextFile(c.bytes);
    EXPECT_TRUE(IsValidUtf8(text));
    EXPECT_EQ(text, c.text);
  }
}

}  // namespace

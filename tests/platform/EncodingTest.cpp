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

// UTF-8 sent as Windows-1252 ("Á" is C3 81) would load as text the database
// refuses record by record: a partner file holding any of the five bytes
// Windows-1252 leaves undefined is refused whole, with the first one's
// place in the file. Our own round trip keeps them.
TEST(Encoding, AByteWindows1252DoesNotDefineRefusesAPartnerFile) {
  const struct {
    std::string bytes;
    const char* byte;
    size_t position;
  } cases[] = {
      {"\xC3\x81VILA", "0x81", 1},
      {"A\x8D", "0x8D", 1},
      {"\x8F", "0x8F", 0},
      {"Caf\xE9 \x90", "0x90", 5},
      {"\x9D", "0x9D", 0},
      {"\xEF\xBB\xBF"
       "Pe\xF1"
       "a \x81",
       "0x81", 8},  // behind a mark that promised UTF-8: counted from the file's start
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.byte);
    try {
      DecodeTextFile(c.bytes);
      ADD_FAILURE() << "decoded";
    } catch (const EncodingError& e) {
      EXPECT_EQ(e.Position(), c.position);
      EXPECT_EQ(e.Message(), std::string("el texto no es Windows-1252 válido (byte ") + c.byte +
                                 " en la posición " + std::to_string(c.position) + ")");
    }
    EXPECT_THROW(ConvertToUtf8(c.bytes, "windows-1252"), EncodingError);
    EXPECT_EQ(Utf8ToWin1252(Win1252ToUtf8(c.bytes)), c.bytes);
  }
  EXPECT_EQ(DecodeTextFile("\x80\x8E\x9F"), "€ŽŸ");
  // ISO-8859-1 as the partners' Windows programs write it: Windows-1252.
  EXPECT_EQ(ConvertToUtf8("\x80 \x93"
                          "a\x94",
                          "ISO-8859-1"),
            "€ “a”");
  EXPECT_THROW(ConvertToUtf8("\x81", "latin1"), EncodingError);
}

TEST(Encoding, TheFirstCharacterAWindows1252DatabaseCannotStoreIsNamed) {
  const struct {
    const char* text;
    const char* first;
  } cases[] = {
      {"Łódź", "Ł"},         {"Caña € “x” Ÿ", ""}, {"a\u0081", "\u0081"},
      {"x\u0080", "\u0080"}, {"日本", "日"},       {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FirstCharNotInWin1252(c.text), c.first);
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

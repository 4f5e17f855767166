/*
 * Checks the helpers in TextUtils against literal expected results. The cases cover trimming, case
 * folding of accented text, counting and copying by UTF-8 character rather than by byte, and the
 * shared UTF-8 decoder. The comma text and hex tests also check that the writer and the reader
 * together give back the input.
 */
#include <gtest/gtest.h>

#include "platform/core/TextUtils.h"

namespace {

using Items = std::vector<std::string>;

TEST(TextUtils, TrimTakesEveryControlCharacter) {
  // Every character up to and including space counts as blank, \x01 among them, while blanks
  // inside the text stay.
  EXPECT_EQ(Trim(" \t\r\n ab c\x01 "), "ab c");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a \t"), "  a");
  EXPECT_EQ(Trim(" \t "), "");
}

// Firebird's comparison drops trailing spaces only; a key ending in a tab
// is another key.
TEST(TextUtils, WithoutTrailingSpacesLeavesOtherBlanks) {
  EXPECT_EQ(WithoutTrailingSpaces(" A  "), " A");
  EXPECT_EQ(WithoutTrailingSpaces("A\t "), "A\t");
  EXPECT_EQ(WithoutTrailingSpaces("   "), "");
}

TEST(TextUtils, LetterCaseOfSpanishText) {
  // Accented Latin letters fold in both directions. Characters with no single-letter upper form,
  // signs and CJK text are left as they are.
  EXPECT_EQ(UpperCase("año é ñandú çü"), "AÑO É ÑANDÚ ÇÜ");
  EXPECT_EQ(LowerCase("ÁRBOL ÑU Œ"), "árbol ñu œ");
  EXPECT_EQ(UpperCase("ß × ÷ 日本"), "ß × ÷ 日本");
  EXPECT_EQ(UpperCase("a\xF1o"), "A\xF1O");  // an invalid byte stays as it is
  EXPECT_TRUE(SameText("Ñandú", "ÑANDÚ"));
  EXPECT_FALSE(SameText("Ñandú", "ÑANDU"));
  EXPECT_FALSE(SameText("abc", "abcd"));
  // The first argument is the prefix, compared without regard to case.
  EXPECT_TRUE(StartsText("vorteq", "Vorteq sistemas"));
}

TEST(TextUtils, CharactersNotBytes) {
  EXPECT_EQ(Utf8Length("Año €"), 5u);
  // Positions are 1-based and count characters. Position 4 of "Año ñandú" is the ñ after the
  // space, and 3 characters from there give "ñan", which is 4 bytes.
  EXPECT_EQ(Utf8Copy("Año ñandú", 4, 3), "ñan");
  EXPECT_EQ(Utf8Copy("Año", 1), "ño");
  // A start past the end gives an empty string, not an error.
  EXPECT_EQ(Utf8Copy("Año", 5, 2), "");
}

// Every layer decodes UTF-8 through DecodeUtf8At: a malformed sequence
// must come back as one invalid byte, never swallow the bytes after it.
TEST(TextUtils, OneUtf8DecoderForEveryLayer) {
  const struct {
    const char* bytes;
    char32_t value;
    size_t length;
    bool valid;
  } cases[] = {
      {"A", U'A', 1, true},
      {"\xC3\xB1", U'\u00F1', 2, true},
      {"\xE2\x82\xAC", U'\u20AC', 3, true},
      {"\xF0\x9F\x8D\xBA", U'\U0001F37A', 4, true},
      {"\xC0\xAF", 0xC0, 1, false},      // overlong
      {"\xED\xA0\x80", 0xED, 1, false},  // surrogate
      {"\xE2\x82", 0xE2, 1, false},      // cut short
      {"\xC3"
       "A",
       0xC3, 1, false},  // no continuation byte
      {"\xFF", 0xFF, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    // Each case decodes at offset 0. For an invalid sequence, value holds the first byte and
    // length is 1, so the caller moves on by one byte.
    const Utf8Char got = DecodeUtf8At(c.bytes, 0);
    EXPECT_EQ(got.value, c.value);
    EXPECT_EQ(got.length, c.length);
    EXPECT_EQ(got.valid, c.valid);
    if (!c.valid) continue;
    std::string back;
    AppendUtf8(back, got.value);
    // Valid values, encoded again with AppendUtf8, must give back the same bytes.
    EXPECT_EQ(back, c.bytes);
  }
}

TEST(TextUtils, CommaTextSplit) {
  struct Case {
    const char* text;
    Items items;
  };
  const Case cases[] = {
      {"read_committed,rec_version,nowait", {"read_committed", "rec_version", "nowait"}},
      {"ag 2", {"ag", "2"}},         // blanks separate
      {"\"ag 2\"", {"ag 2"}},        // a quoted item keeps them
      {"\t\x01 a , b", {"a", "b"}},  // leading control characters skipped
      {"a,,b", {"a", "", "b"}},      // adjacent commas: an empty item
      {"a,", {"a", ""}},             // a final comma adds one
      {",a", {"", "a"}},
      {"\"x, y\" ,z", {"x, y", "z"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"\"open", {"open"}},
      {"   ", {}},
  };
  // Blanks and commas both separate items. Text made only of blanks gives no items, a comma with
  // nothing beside it gives an empty item, and an unclosed quote takes the rest of the text.
  for (const Case& c : cases) EXPECT_EQ(SplitCommaText(c.text), c.items) << c.text;
}

TEST(TextUtils, CommaTextJoinReadsBack) {
  const Items items = {"plain", "two words", "", "comma,inside", "quote\"d", "ñandú"};
  EXPECT_EQ(JoinCommaText(items), "plain,\"two words\",,\"comma,inside\",\"quote\"\"d\",ñandú");
  // Items with blanks, commas or quotes, and empty items, are written in quotes with inner quotes
  // doubled, so splitting the joined text gives the list back.
  EXPECT_EQ(SplitCommaText(JoinCommaText(items)), items);
  // A lone empty item is written as a pair of quotes, since an empty text would split into no
  // items at all.
  EXPECT_EQ(JoinCommaText({""}), "\"\"");
  EXPECT_EQ(SplitCommaText(JoinCommaText({""})), Items{""});
}

TEST(TextUtils, SplitLinesOnEveryLineEnd) {
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (Items{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\r\n"), Items{"a"});
  EXPECT_EQ(SplitLines("a\r\n\r\nb"), (Items{"a", "", "b"}));
  // A final line end adds no empty line, so a lone newline is one empty line and an empty text is
  // none.
  EXPECT_EQ(SplitLines("\n"), Items{""});
  EXPECT_EQ(SplitLines(""), Items{});
}

TEST(TextUtils, ReplaceAndQuote) {
  EXPECT_EQ(StringReplaceAll("a|#|b|#|", "|#|", ";"), "a;b;");
  // An empty pattern replaces nothing.
  EXPECT_EQ(StringReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(QuotedStr("d'or"), "'d''or'");
}

TEST(TextUtils, HexDigitsReadBack) {
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  const std::string hex = ToHex(every);
  EXPECT_EQ(hex.substr(0, 6), "000102");
  EXPECT_EQ(hex.substr(hex.size() - 4), "feff");
  EXPECT_EQ(FromHex(hex), every);
  EXPECT_EQ(FromHex(""), std::string());
  // An odd number of digits, a character that is not a digit, a blank and upper-case digits all
  // make FromHex return no value.
  for (const char* bad : {"0", "0g", "AB", "0 "}) EXPECT_EQ(FromHex(bad), std::nullopt) << bad;
}

}  // namespace

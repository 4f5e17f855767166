#include <gtest/gtest.h>

#include "platform/core/TextUtils.h"

namespace {

using Items = std::vector<std::string>;

TEST(TextUtils, TrimTakesEveryControlCharacter) {
  EXPECT_EQ(Trim(" \t\r\n ab c\x01 "), "ab c");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a \t"), "  a");
  EXPECT_EQ(Trim(" \t "), "");
}

TEST(TextUtils, LetterCaseOfSpanishText) {
  EXPECT_EQ(UpperCase("año é ñandú çü"), "AÑO É ÑANDÚ ÇÜ");
  EXPECT_EQ(LowerCase("ÁRBOL ÑU Œ"), "árbol ñu œ");
  EXPECT_EQ(UpperCase("ß × ÷ 日本"), "ß × ÷ 日本");
  EXPECT_EQ(UpperCase("a\xF1o"), "A\xF1O");  // an invalid byte stays as it is
  EXPECT_TRUE(SameText("Ñandú", "ÑANDÚ"));
  EXPECT_FALSE(SameText("Ñandú", "ÑANDU"));
  EXPECT_FALSE(SameText("abc", "abcd"));
  EXPECT_TRUE(StartsText("vorteq", "Vorteq sistemas"));
}

TEST(TextUtils, CharactersNotBytes) {
  EXPECT_EQ(Utf8Length("Año €"), 5u);
  EXPECT_EQ(Utf8Copy("Año ñandú", 4, 3), "ñan");
  EXPECT_EQ(Utf8Copy("Año", 1), "ño");
  EXPECT_EQ(Utf8Copy("Año", 5, 2), "");
}

TEST(TextUtils, CommaTextSplit) {
  struct Case {
    const char* text;
    Items items;
  };
  const Case cases[] = {
      {"read_committed,rec_version,nowait", {"read_committed", "rec_version", "nowait"}},
      {"ag 2", {"ag", "2"}},                        // blanks separate
      {"\"ag 2\"", {"ag 2"}},                       // a quoted item keeps them
      {"\t\x01 a , b", {"a", "b"}},                 // leading control characters skipped
      {"a,,b", {"a", "", "b"}},                     // adjacent commas: an empty item
      {"a,", {"a", ""}},                            // a final comma adds one
      {",a", {"", "a"}},
      {"\"x, y\" ,z", {"x, y", "z"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"\"open", {"open"}},
      {"   ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommaText(c.text), c.items) << c.text;
}

TEST(TextUtils, CommaTextJoinReadsBack) {
  const Items items = {"plain", "two words", "", "comma,inside", "quote\"d", "ñandú"};
  EXPECT_EQ(JoinCommaText(items), "plain,\"two words\",,\"comma,inside\",\"quote\"\"d\",ñandú");
  EXPECT_EQ(SplitCommaText(JoinCommaText(items)), items);
  EXPECT_EQ(JoinCommaText({""}), "\"\"");
  EXPECT_EQ(SplitCommaText(JoinCommaText({""})), Items{""});
}

TEST(TextUtils, SplitLinesOnEveryLineEnd) {
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (Items{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\r\n"), Items{"a"});
  EXPECT_EQ(SplitLines("a\r\n\r\nb"), (Items{"a", "", "b"}));
  EXPECT_EQ(SplitLines("\n"), Items{""});
  EXPECT_EQ(SplitLines(""), Items{});
}

TEST(TextUtils, ReplaceAndQuote) {
  EXPECT_EQ(StringReplaceAll("a|#|b|#|", "|#|", ";"), "a;b;");
  EXPECT_EQ(StringReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(QuotedStr("d'or"), "'d''or'");
}

}  // namespace

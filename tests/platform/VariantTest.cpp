#include "platform/core/Variant.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Exception.h"

namespace {

// Keys travel between the objects and the database as Variants: a Null key
// must read as an empty text and as 0, and texts convert the Spanish way.
TEST(Variant, ConversionsTheKeysRelyOn) {
  const struct {
    Variant value;
    Variant::Type type;
    const char* text;
    int64_t integer;
    double real;
  } cases[] = {
      {Variant(), Variant::Type::Null, "", 0, 0},
      {Variant(7), Variant::Type::Integer, "7", 7, 7},
      {Variant(int64_t{9000000000}), Variant::Type::Integer, "9000000000", 9000000000, 9e9},
      {Variant(12.5), Variant::Type::Double, "12,5", 13, 12.5},
      {Variant(" 42 "), Variant::Type::Text, " 42 ", 42, 42},
      {Variant("12,5"), Variant::Type::Text, "12,5", 13, 12.5},
      {Variant("12.5"), Variant::Type::Text, "12.5", 13, 12.5},
      {Variant("1.234,5"), Variant::Type::Text, "1.234,5", 1235, 1234.5},
      {Variant::FromDateTime(EncodeDate(2024, 3, 5)), Variant::Type::DateTime, "05/03/2024",
       static_cast<int64_t>(EncodeDate(2024, 3, 5)), EncodeDate(2024, 3, 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value.GetType(), c.type);
    EXPECT_EQ(c.value.IsNull(), c.type == Variant::Type::Null);
    EXPECT_EQ(c.value.AsString(), c.text);
    EXPECT_EQ(c.value.AsInt64(), c.integer);
    EXPECT_DOUBLE_EQ(c.value.AsDouble(), c.real);
  }
  EXPECT_EQ(Variant("05/03/2024 09:07:03").AsDateTime(),
            EncodeDate(2024, 3, 5) + EncodeTime(9, 7, 3, 0));
  EXPECT_EQ(Variant("").AsDateTime(), 0);
}

TEST(Variant, TextThatIsNoNumberOrDateRaises) {
  EXPECT_THROW(Variant("ABC").AsInt64(), Exception);
  EXPECT_THROW(Variant("ABC").AsDouble(), Exception);
  EXPECT_THROW(Variant("9000000000").AsInteger(), Exception);  // beyond 32 bits
  EXPECT_THROW(Variant("30/02/2024").AsDateTime(), Exception);
  // Digits past an int are no date, never an overflow.
  EXPECT_THROW(Variant("04/06/2030437201").AsDateTime(), Exception);
  EXPECT_THROW(Variant("99999999999-01-01").AsDateTime(), Exception);
}

TEST(Variant, ADateTimeThatIsNoDateRaisesWhereItIsRead) {
  for (const double value : {std::nan(""), HUGE_VAL, -1e300, 3e6}) {
    SCOPED_TRACE(value);
    const Variant v = Variant::FromDateTime(value);
    EXPECT_THROW(v.AsString(), Exception);
    EXPECT_THROW(v.AsInt64(), Exception);
  }
}

TEST(Variant, EqualityComparesTypeAndValue) {
  EXPECT_EQ(Variant(), Variant());
  EXPECT_EQ(Variant(3), Variant(int64_t{3}));
  EXPECT_NE(Variant(3), Variant("3"));
  EXPECT_NE(Variant(), Variant(""));  // a Null key is not the empty key
}

}  // namespace

/*
 * Checks the conversions between element text and numbers: reading accepts a point or a comma as
 * the decimal mark and refuses text that is not a number, while writing always uses a point
 * whatever the process locale says.
 */
#include "xml/XMLValue.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Exception.h"
#include "tests/xml/XMLTestSupport.h"

namespace {

TEST(XMLValueTest, NumbersReadWithEitherDecimalPoint) {
  struct Caso {
    const char* text;
    double value;
  };
  const Caso casos[] = {
      {"12", 12},       {" 12 ", 12},        {"12.5", 12.5}, {"12,5", 12.5},
      {"-0.25", -0.25}, {"1.234,5", 1234.5}, {".5", 0.5},    {"1e3", 1000},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(XMLTextToFloat(c.text), c.value);
  }
  // Integer reads trim blanks like float reads do, and "12,0" gives 12.
  EXPECT_EQ(XMLTextToInteger(" 24 "), 24);
  EXPECT_EQ(XMLTextToInteger("-5"), -5);
  EXPECT_EQ(XMLTextToInteger("12,0"), 12);
}

TEST(XMLValueTest, TextThatIsNoNumberRaisesTheConversionError) {
  // A "." grouping thousands without a "," would be a guess: refused.
  for (const char* text : {"doce", "12a", "1.234.567", "-"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(XMLTextToFloat(text), Exception);
    EXPECT_THROW(XMLTextToInteger(text), Exception);
  }
  try {
    XMLTextToFloat("doce");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "'doce' no es un valor numérico válido");
  }
  // 3000000000 is above 2147483647, the largest 32-bit int, and raises instead of wrapping.
  EXPECT_THROW(XMLTextToInteger("3000000000"), Exception);
}

// The partner reads "." whatever our settings or the machine's locale say.
TEST(XMLValueTest, WrittenFormsIgnoreTheProcessLocale) {
  // Alive for the whole test, so every XMLFloatText call below runs under comma-decimal locales.
  const ComaDecimalEnElProceso coma;
  struct Caso {
    double value;
    const char* text;
  };
  // The cases show rounding to 15 significant digits: 0.1 + 0.2 is written "0.3" and 1/3 stops
  // after fifteen 3s; -0.0 loses its sign, and 1e15 turns to exponent form.
  const Caso casos[] = {
      {0.5, "0.5"},
      {12, "12"},
      {2, "2"},
      {-0.25, "-0.25"},
      {0.1 + 0.2, "0.3"},
      {1234567.125, "1234567.125"},
      {1.0 / 3, "0.333333333333333"},
      {-0.0, "0"},
      {0.0001, "0.0001"},
      {1e15, "1e+15"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(XMLFloatText(c.value), c.text);
  }
  EXPECT_EQ(XMLIntegerText(-5), "-5");
  EXPECT_EQ(XMLIntegerText(1234567), "1234567");
}

}  // namespace

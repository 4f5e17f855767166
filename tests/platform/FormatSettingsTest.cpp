/*
 * Pins down Spanish number and date handling: a decimal comma with '.' grouping, masks with
 * sections and literals, three float readers with different separator rules, decimal and
 * hexadecimal integers, and day-first dates limited to years 1 to 9999. Each table runs through
 * the Try form, which returns a bool. The tests then check either the throwing form's message or
 * the Def form's fallback. Date parsing runs under a FixedClock, so a date written without a year
 * takes the fixed clock's year.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "tests/support/FixedClock.h"

namespace {

// One mask, the value it formats and the exact text expected.
struct FloatCase {
  const char* mask;
  double value;
  const char* expected;
};

TEST(FormatFloat, MasksOfTheProgram) {
  // In a mask, '#' is an optional digit, '0' a required one, ',' asks for '.' grouping, and '.'
  // places the decimals, which are written after ','. Quoted or other text is copied as it stands,
  // and ';' separates the positive, negative and zero sections. Example: '#,##0.00' with 1234.5
  // groups 1234 as 1.234 and pads the decimals to 50.
  const FloatCase cases[] = {
      {"#,##0.00", 1234.5, "1.234,50"},
      {"#,##0.00", -1234567.891, "-1.234.567,89"},
      {"#,##0", 999999.5, "1.000.000"},
      {"0.00", 0.125, "0,13"},  // half away from zero
      {"0.00", -0.125, "-0,13"},
      {"0.00", 2.675, "2,68"},   // on the value's decimal text, not its binary
      {"0.00", -0.001, "0,00"},  // rounds to zero: no sign
      {"0000", 7, "0007"},
      {"0000", 12345, "12345"},  // never cut
      {"#0.##%", 10.5, "10,5%"},
      {"#0.##%", 21, "21%"},
      {"#0.##%", 0, "0%"},
      {"#####0.#0", 0.5, "0,50"},  // the last "0" sets the minimum of decimals
      {"###########0.##0", 3.1, "3,100"},
      {"###########0.##", 3.14159, "3,14"},
      {"##0.000", 1.5, "1,500"},
      {"#.##", 0.5, ",5"},
      {"0.", 5, "5"},
      {"0.00 bytes/s", 12.3456, "12,35 bytes/s"},
      {"'#'0", 4, "#4"},
      {"0.00;(0.00)", -5, "(5,00)"},
      {"0.00;(0.00);cero", 0, "cero"},
      {"0.00;;cero", -2, "-2,00"},  // an empty negative section falls back to the first
      {"", 12.5, "12,5"},
  };
  // The streamed mask and value name the failing case.
  for (const FloatCase& c : cases)
    EXPECT_EQ(FormatFloat(c.mask, c.value), c.expected) << c.mask << " " << c.value;
}

TEST(FloatToStr, ShortestSpanishText) {
  EXPECT_EQ(FloatToStr(12.5), "12,5");
  EXPECT_EQ(FloatToStr(-3), "-3");
  EXPECT_EQ(FloatToStr(0.1 + 0.2), "0,3");  // 15 significant digits hide the binary error
  EXPECT_EQ(FloatToStr(0.0001), "0,0001");
  // A large value switches to exponent form, with a capital E and no plus sign.
  EXPECT_EQ(FloatToStr(1e20), "1E20");
  EXPECT_EQ(FloatToStr(0), "0");
}

TEST(StrToFloat, CommaOrPointAsDecimal) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  // A lone point also works as the decimal mark, as in '12.5'. Points before three-digit groups,
  // repeated or followed by a comma, are thousands separators. Blanks around the number are
  // trimmed.
  const Case cases[] = {
      {"12,5", true, 12.5},
      {"12.5", true, 12.5},
      {" 1.234,5 ", true, 1234.5},
      {"1.234.567", true, 1234567},
      {"-0,5", true, -0.5},
      {",5", true, 0.5},
      {"1,5E3", true, 1500},
      {"+7", true, 7},
      {"1.2,5", false, 0},    // a thousands group needs three digits
      {"1,234.5", false, 0},  // "." after the decimal comma
      {"1,2,3", false, 0},
      {"abc", false, 0},
      {"", false, 0},
      {"12a", false, 0},
      {"1E", false, 0},
  };
  for (const Case& c : cases) {
    // -99 is a sentinel that a successful parse must overwrite.
    double value = -99;
    EXPECT_EQ(TryStrToFloat(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
  }
  // The Def form returns its fallback when the text is refused.
  EXPECT_EQ(StrToFloatDef("x", 3.5), 3.5);
  try {
    StrToFloat("doce");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "'doce' no es un valor numérico válido");
  }
}

// Partner files and XML documents write "." as the decimal point; their
// reader never takes a "," or a thousands group, whatever the settings say.
TEST(StrToFloatPunto, PointAsDecimalOnly) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  // Only '.' marks decimals. A bare sign or point, hex, inf, nan, inner blanks and an exponent
  // beyond double range are refused. Leading zeros and a trailing point are accepted.
  const Case cases[] = {
      {"12.5", true, 12.5}, {"-0.25", true, -0.25},    {" 7.10 ", true, 7.1},
      {"+3", true, 3},      {".5", true, 0.5},         {"5.", true, 5},
      {"1e3", true, 1000},  {"-1.5E-2", true, -0.015}, {"0012.50", true, 12.5},
      {"1,5", false, 0},    {"1.234.567", false, 0},   {"1.234,5", false, 0},
      {"", false, 0},       {"  ", false, 0},          {".", false, 0},
      {"-", false, 0},      {"1e", false, 0},          {"--1", false, 0},
      {"+-1", false, 0},    {"inf", false, 0},         {"nan", false, 0},
      {"0x1A", false, 0},   {"12 5", false, 0},        {"1e999", false, 0},
  };
  for (const Case& c : cases) {
    double value = -99;
    EXPECT_EQ(TryStrToFloatPunto(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    } else {
      EXPECT_EQ(value, -99) << c.text;  // a refused text leaves the value alone
    }
  }
  EXPECT_EQ(StrToFloatPuntoDef("1,5", 2.5), 2.5);
  try {
    StrToFloatPunto("1,5");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "'1,5' no es un valor numérico válido");
  }
}

// The partners whose programs turned every "." into "," before reading with
// the decimal comma: either separator, still only one, and no grouping.
TEST(StrToFloatPuntoOComa, EitherSeparatorOnceAndNothingElse) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  // Exactly one separator of either kind is allowed. Blanks are allowed only around the number, so
  // '7, 25' fails, and a separator alone is no number.
  const Case cases[] = {
      {"7.25", true, 7.25}, {"7,25", true, 7.25},   {" 7,25 ", true, 7.25}, {"-1,5", true, -1.5},
      {",5", true, 0.5},    {"1500,0", true, 1500}, {"1,5e2", true, 150},   {"1.5.0", false, 0},
      {"1,5,0", false, 0},  {"1.234,5", false, 0},  {"1,234.5", false, 0},  {"abc", false, 0},
      {"", false, 0},       {",", false, 0},        {"7, 25", false, 0},
  };
  for (const Case& c : cases) {
    double value = -99;
    EXPECT_EQ(TryStrToFloatPuntoOComa(c.text, value), c.ok) << c.text;
    // A refused text must leave -99 in place, so the expected value is chosen by the case's
    // result.
    EXPECT_DOUBLE_EQ(value, c.ok ? c.value : -99) << c.text;
  }
  try {
    StrToFloatPuntoOComa("1.5.0");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "'1.5.0' no es un valor numérico válido");
  }
}

TEST(StrToInt, DecimalAndHexadecimalAsThePlatform) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  // Hex may be written with '$', '0x' or 'X' and is read as 32 bits, so $FFFFFFFF is -1. Leading
  // blanks are allowed, but trailing ones, a decimal point or a value past 2147483647 fail. The
  // minimum is written as -2147483647 - 1 because 2147483648 does not fit in an int literal.
  const Case cases[] = {
      {"12", true, 12},         {"  -12", true, -12},    {"+7", true, 7},
      {"$FF", true, 255},       {"0x1f", true, 31},      {"X10", true, 16},
      {"-$10", true, -16},      {"$FFFFFFFF", true, -1}, {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0}, {"12 ", false, 0},       {"1.0", false, 0},
      {"", false, 0},           {"true", false, 0},      {"$", false, 0},
  };
  for (const Case& c : cases) {
    int value = -99;
    EXPECT_EQ(TryStrToInt(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  EXPECT_EQ(StrToIntDef("abc", 5), 5);
  EXPECT_THROW(StrToInt("abc"), Exception);
  // The 64-bit reader takes values beyond 32 bits, such as 9000000000.
  int64_t big = 0;
  EXPECT_TRUE(TryStrToInt64("9000000000", big));
  EXPECT_EQ(big, 9000000000LL);
  EXPECT_EQ(IntToStr(-42), "-42");
}

TEST(FormatDateTime, MasksAndSpanishNames) {
  // 5 March 2024 at 13:07:09; EncodeTime's fourth argument is milliseconds, which zzz shows as
  // 045.
  const TDateTime d = EncodeDate(2024, 3, 5) + EncodeTime(13, 7, 9, 45);
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", d), "05/03/2024");
  EXPECT_EQ(FormatDateTime("YYYYMMDD", d), "20240305");
  EXPECT_EQ(FormatDateTime("d/m/yy", d), "5/3/24");
  EXPECT_EQ(FormatDateTime("hh:nn:ss.zzz", d), "13:07:09.045");
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:mm:ss", d),
            "05/03/2024 13:07:09");  // "mm" after hours is minutes
  // dddd and mmmm give Spanish day and month names in lower case, and the quoted 'de' is literal.
  EXPECT_EQ(FormatDateTime("dddd d 'de' mmmm", d), "martes 5 de marzo");
  // With am/pm the hour is on a 12-hour clock, so 13 becomes 1 pm.
  EXPECT_EQ(FormatDateTime("h:nn am/pm", d), "1:07 pm");
  EXPECT_EQ(DateToStr(d), "05/03/2024");
  EXPECT_EQ(DateTimeToStr(d), "05/03/2024 13:07:09");
  EXPECT_EQ(DateToYYYYMMDD(d), "20240305");
}

// Values outside years 1 to 9999 throw 'Fecha no válida' from every mask and every decoding
// helper. These include NaN, the infinities, huge magnitudes and values whose rounding reaches
// year 10000.
TEST(FormatDateTime, OnlyYearsOneTo9999AreDates) {
  // The edges format as themselves.
  EXPECT_EQ(DateTimeToStr(EncodeDate(1, 1, 1) - EncodeTime(23, 59, 59)), "01/01/0001 23:59:59");
  EXPECT_EQ(DateTimeToStr(EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 999)),
            "31/12/9999 23:59:59");
  const double beyond[] = {std::nan(""),
                           INFINITY,
                           -INFINITY,
                           1e300,
                           -1e300,
                           7.4e11,  // "04/06/2030437201" before it was checked
                           EncodeDate(9999, 12, 31) + 1,
                           EncodeDate(1, 1, 1) - 1,
                           EncodeDate(9999, 12, 31) + 0.9999999999};  // rounds into year 10000
  for (const double value : beyond) {
    SCOPED_TRACE(value);
    for (const char* mask : {"dd/mm/yyyy", "hh:nn", "dddd", "c"}) {
      try {
        const std::string text = FormatDateTime(mask, value);
        ADD_FAILURE() << mask << " gave " << text;
      } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Fecha no válida");
      }
    }
    EXPECT_THROW(DecodeDateTime(value), Exception);
    EXPECT_THROW(DateOf(value), Exception);
    EXPECT_THROW(DateToYYYYMMDD(value), Exception);
  }
}

TEST(StrToDate, SpanishOrder) {
  // Today is fixed at 1 June 2025, so '5/3' takes the year 2025.
  testing_support::FixedClock clock(EncodeDate(2025, 6, 1));
  struct Case {
    const char* text;
    bool ok;
    int y, m, d;
  };
  // The day comes first and '-' also separates, so '1/1/80' gives 1980 and '5-3-24' gives 2024. A
  // four-digit leading field is read as year, month, day. Impossible days, a lone number and
  // trailing text fail.
  const Case cases[] = {
      {"05/03/2024", true, 2024, 3, 5},
      {" 5/3/2024 ", true, 2024, 3, 5},
      {"5-3-24", true, 2024, 3, 5},
      {"1/1/80", true, 1980, 1, 1},
      {"5/3", true, 2025, 3, 5},
      {"2024/03/05", true, 2024, 3, 5},
      {"29/02/2023", false, 0, 0, 0},
      {"32/01/2024", false, 0, 0, 0},
      {"05/03/2024x", false, 0, 0, 0},
      {"", false, 0, 0, 0},
      {"5", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TDateTime value = -1;
    EXPECT_EQ(TryStrToDate(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, EncodeDate(c.y, c.m, c.d)) << c.text;
    }
  }
  EXPECT_THROW(StrToDate("30/02/2024"), Exception);

  const TDateTime dt = StrToDateTime("05/03/2024 13:07:09");
  EXPECT_EQ(DateTimeToStr(dt), "05/03/2024 13:07:09");
  // A 12-hour time with pm is read as 13:30.
  EXPECT_EQ(FormatDateTime("hh:nn", StrToDateTime("5/3/2024 1:30 pm")), "13:30");
  EXPECT_THROW(StrToDateTime("05/03/2024 25:00"), Exception);

  TDateTime ymd = 0;
  // Exactly eight digits forming a real date are needed: 2024 is a leap year, 2023 is not.
  EXPECT_TRUE(TryYYYYMMDDToDate("20240229", ymd));
  EXPECT_EQ(ymd, EncodeDate(2024, 2, 29));
  EXPECT_FALSE(TryYYYYMMDDToDate("20230229", ymd));
  EXPECT_FALSE(TryYYYYMMDDToDate("2024022", ymd));
}

}  // namespace

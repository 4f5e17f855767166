#include <gtest/gtest.h>
#include <cmath>
#include <utility>

#include "platform/core/Exception.h"
#include "util/uStringsUtils.h"

namespace {

TEST(uStringsUtils, PadCodigo) {
  struct Case {
    const char* text;
    int n;
    const char* expected;
  };
  const Case cases[] = {
      {" 0012 3", 5, "00123"}, {"000", 4, "0000"}, {"1234567", 4, "1234567"},  // never cut
      {"", 6, "000000"},       {"0", 0, ""},       {"12", 0, "12"},
      {"00 7\t", 3, "007"},    {"12", -1, "12"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PadCodigo(c.text, c.n), c.expected) << '"' << c.text << "\" " << c.n;
}

TEST(uStringsUtils, PaddingAndTrimmingHelpers) {
  EXPECT_EQ(PadCeros("123", 2), "123");
  EXPECT_EQ(PadCeros("123", 5), "00123");
  EXPECT_EQ(PadCeros("ñ", 3), "00ñ");  // characters, not bytes
  EXPECT_EQ(PadLeft("7", "0", 3), "007");
  EXPECT_EQ(PadLeft("7", "ab", 4), "abab7");  // a longer fill may overshoot
  EXPECT_EQ(PadLeft("7", "", 4), "7");
  EXPECT_EQ(TrimLeftChar("00 7", '0'), "7");  // the blank after the zeros goes too
  EXPECT_EQ(TrimLeftChar("000", '0'), "");
  EXPECT_EQ(TrimLeftChar("x0", '0'), "x0");
  EXPECT_EQ(RemoveBlancos(" A B\t"), "AB");
  EXPECT_EQ(RemoveBlancos("A\tB"), "A\tB");  // a tab inside stays
  EXPECT_EQ(RemoveChar("1.234.567", '.'), "1234567");
  EXPECT_EQ(Capitalize("ÑANDÚ grande"), "Ñandú grande");
  EXPECT_EQ(Capitalize("élite"), "Élite");
  EXPECT_EQ(Capitalize(""), "");
}

TEST(uStringsUtils, RoundDecimalesHasNoTolerance) {
  struct Case {
    double value;
    int n;
    double expected;
  };
  const Case cases[] = {
      {1.005, 2, 1.0},  // 1.005 × 100 is a little below 100.5 as a double
      {2.675, 2, 2.68},   {-2.665, 2, -2.67}, {2.5, 0, 3},        {0.5, 0, 1}, {-0.5, 0, -1},
      {1234.5, -2, 1200}, {1250, -2, 1300},   {12.344, 2, 12.34}, {0, 2, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RoundDecimales(c.value, c.n), c.expected) << c.value << " " << c.n;
  const double negativeZero = RoundDecimales(-0.001, 2);
  EXPECT_EQ(negativeZero, 0.0);
  EXPECT_TRUE(std::signbit(negativeZero));
}

// The cents of the document amounts: halves away from zero, in doubles
// (a long double would give 2.67 for 2.675).
TEST(uStringsUtils, R2RoundsHalvesAwayFromZero) {
  const std::pair<double, double> cases[] = {
      {10.006, 10.01}, {20.004, 20.00}, {27.009, 27.01}, {-27.009, -27.01}, {100.004, 100.00},
      {1.125, 1.13},   {-1.125, -1.13}, {0.375, 0.38},   {2.675, 2.68},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_DOUBLE_EQ(R2(value), expected) << value;
    EXPECT_DOUBLE_EQ(R2(value), RoundDecimales(value, 2)) << value;
  }
}

// Line amounts that fall on a half cent, quantity times price as the double
// it is, rounded under the default direction: the cent is the one these
// doubles give, so a total made of them can differ by one cent from one
// computed in extended precision rounding upward (1 × 0.015 gives 0.01 so).
TEST(uStringsUtils, R2OfLineAmountsOnAHalfCent) {
  struct Caso {
    double cantidad;
    double precio;
    double esperado;
  };
  const Caso casos[] = {
      {1, 0.015, 0.02}, {-1, 0.015, -0.02}, {-3, 0.005, -0.02}, {1, 0.125, 0.13},
      {1, 1.005, 1.00}, {-1, 1.005, -1.00}, {3, 0.335, 1.01},   {7, 0.145, 1.01},
      {1, 0.285, 0.28}, {5, 0.201, 1.01},
  };
  for (const Caso& c : casos)
    EXPECT_DOUBLE_EQ(R2(c.cantidad * c.precio), c.esperado) << c.cantidad << " x " << c.precio;
}

TEST(uStringsUtils, ParseFechaYYYYMMDD) {
  EXPECT_EQ(ParseFechaYYYYMMDD("20240229"), EncodeDate(2024, 2, 29));
  EXPECT_EQ(ParseFechaYYYYMMDD("20240305xyz"),
            EncodeDate(2024, 3, 5));                                 // beyond the eighth ignored
  EXPECT_EQ(ParseFechaYYYYMMDD("2024031"), EncodeDate(2024, 3, 1));  // seventh character alone
  EXPECT_THROW(ParseFechaYYYYMMDD("20230229"), Exception);
  EXPECT_THROW(ParseFechaYYYYMMDD("2024AB01"), Exception);
  EXPECT_THROW(ParseFechaYYYYMMDD("202403"), Exception);
  try {
    ParseFechaYYYYMMDD("2024AB01");
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "'AB' no es un valor entero válido");
  }
}

TEST(uStringsUtils, BuildFiltroContaining) {
  EXPECT_EQ(
      BuildFiltroContaining("UPPER(A.NOMBRE)", "agua fria"),
      "(UPPER(A.NOMBRE) CONTAINING UPPER('agua') AND UPPER(A.NOMBRE) CONTAINING UPPER('fria'))");
  EXPECT_EQ(BuildFiltroContaining("C", "d'or"), "(C CONTAINING UPPER('d''or'))");
  EXPECT_EQ(BuildFiltroContaining("C", "  \"agua fria\" gas "),
            "(C CONTAINING UPPER('agua fria') AND C CONTAINING UPPER('gas'))");
  EXPECT_EQ(BuildFiltroContaining("C", ""), "()");
  EXPECT_EQ(SplitPalabrasFiltro("\"agua fria"), (std::vector<std::string>{"agua", "fria"}));
}

}  // namespace

// A partner amount bound as text and the same text typed in a form must give
// the same number, and a double must read the same in a grid, an INI file and
// a text parameter: Variant and FormatSettings are two doors to one writer
// and one reader.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Variant.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDatabase.h"

namespace {

TEST(NumberText, ADoubleIsWrittenOnceTheSpanishWay) {
  const struct {
    const char* name;
    double value;
    const char* text;
  } cases[] = {
      {"0.1 + 0.2", 0.1 + 0.2, "0,3"},  // 15 digits hide the binary error
      {"1e15", 1e15, "1E15"},
      {"-0.0", -0.0, "0"},
      {"1234567.891", 1234567.891, "1234567,891"},
      {"1/3", 1.0 / 3, "0,333333333333333"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FloatToStr(c.value), c.text);
    EXPECT_EQ(Variant(c.value).AsString(), c.text);
    // What was written reads back the same through either door.
    EXPECT_EQ(Variant(Variant(c.value).AsString()).AsDouble(), StrToFloat(c.text));
  }
}

// Reading follows FormatSettings: "," is the decimal point, "." groups
// thousands in threes, a text without "," may use one "." as the point, an
// exponent is allowed, and an empty text is no number on either side.
TEST(NumberText, ATextIsReadOnceTheSpanishWay) {
  const struct {
    const char* text;
    std::optional<double> value;  // none: both sides refuse it
  } cases[] = {
      {"1.234.567", 1234567},  {"1,5", 1.5},          {"-0,25", -0.25}, {"1e3", 1000},
      {"", std::nullopt},      {" 1.234,5 ", 1234.5}, {"12.5", 12.5},   {"1E15", 1e15},
      {"1.2,5", std::nullopt},  // a thousands group has three digits
      {"1,2,3", std::nullopt}, {"  ", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    double formValue = 0;
    const bool formOk = TryStrToFloat(c.text, formValue);
    EXPECT_EQ(formOk, c.value.has_value());
    if (c.value) {
      EXPECT_EQ(formValue, *c.value);
      EXPECT_EQ(Variant(c.text).AsDouble(), formValue);
      continue;
    }
    std::string formError, variantError;
    try {
      StrToFloat(c.text);
    } catch (const Exception& e) {
      formError = e.what();
    }
    try {
      Variant(c.text).AsDouble();
    } catch (const Exception& e) {
      variantError = e.what();
    }
    EXPECT_FALSE(formError.empty());
    EXPECT_EQ(variantError, formError);
  }
}

// Through the database layer: a double bound to a text parameter and a text
// bound to a number parameter take the same road.
TEST(NumberText, TheDatabaseLayerConvertsAsTheForms) {
  db::Database& database = testing_support::TestDatabase::Get().Company();
  db::Transaction tr{database};
  db::Query q{database, tr};

  q.SetSQL("SELECT CAST(:V AS VARCHAR(30)) AS R FROM RDB$DATABASE");
  q.ParamByName("V").SetDouble(0.1 + 0.2);
  q.Open();
  EXPECT_EQ(q.FieldByName("R").AsString(), FloatToStr(0.1 + 0.2));

  for (const char* text : {"1.234.567", "-0,25", "1e3", "1.234,5"}) {
    SCOPED_TRACE(text);
    q.SetSQL("SELECT CAST(:V AS DOUBLE PRECISION) AS R FROM RDB$DATABASE");
    q.ParamByName("V").SetString(text);
    q.Open();
    EXPECT_EQ(q.FieldByName("R").AsDouble(), StrToFloat(text));
  }
}

}  // namespace

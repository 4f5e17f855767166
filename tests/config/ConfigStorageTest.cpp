/*
 * Tests how ConfigStorage reads and writes settings kept as section, name and text rows of the
 * CONFIG table. Each test inserts or inspects rows through the ConfigDatabaseTest fixture's Run
 * and Read, and checks storage_ against them. Paths are written "Section\Name" and match rows
 * whatever their case.
 */
#include "config/ConfigStorage.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/core/Exception.h"
#include "tests/config/ConfigDatabase.h"

namespace {

using StorageTest = config_test::ConfigDatabaseTest;

// Cases are numbered across both loops, so every row gets its own name: B1 to B13, then I14 to
// I18.
TEST_F(StorageTest, StoredTextsConvertByTheTableRules) {
  struct BoolCase {
    // A case with null inserts no row, so its read returns the default.
    const char* stored;  // null: no row
    bool defaultValue;
    bool expected;
  };
  // Words match in any case. Other numbers count as true, as "2" and "-1" show. Unknown text, such
  // as "abc", gives the default.
  const BoolCase bools[] = {
      {"yes", false, true},  {"Y", false, true},     {"TrUe", false, true}, {"n", true, false},
      {"NO", true, false},   {"false", true, false}, {"2", false, true},    {"-1", false, true},
      {"0", true, false},    {"abc", true, true},    {"abc", false, false}, {"", true, true},
      {nullptr, true, true},
  };
  int n = 0;
  for (const BoolCase& c : bools) {
    const std::string name = "B" + std::to_string(++n);
    SCOPED_TRACE(name + " = " + (c.stored ? c.stored : "(no row)"));
    if (c.stored) {
      Run("INSERT INTO CONFIG VALUES ('Prueba', '" + name + "', '" + c.stored + "');");
    }
    EXPECT_EQ(storage_.ReadBoolean("Prueba\\" + name, c.defaultValue), c.expected);
  }

  struct IntCase {
    const char* stored;
    int expected;  // default 7
  };
  // "TRUE" gives the default, so integers take no boolean words.
  const IntCase ints[] = {{"42", 42}, {"-3", -3}, {"abc", 7}, {"", 7}, {"TRUE", 7}};
  for (const IntCase& c : ints) {
    const std::string name = "I" + std::to_string(++n);
    // n is 18 after this loop, so the string read below looks up I17, whose stored text is "".
    SCOPED_TRACE(std::string(c.stored));
    Run("INSERT INTO CONFIG VALUES ('Prueba', '" + name + "', '" + c.stored + "');");
    EXPECT_EQ(storage_.ReadInteger("Prueba\\" + name, 7), c.expected);
  }
  // An empty text is the default for strings as well.
  EXPECT_EQ(storage_.ReadString("Prueba\\I" + std::to_string(n - 1), "def"), "def");
}

TEST_F(StorageTest, AnUnchangedTextIsNotRewrittenAndAChangedOneTakesThePathsCase) {
  Run("INSERT INTO CONFIG VALUES ('Prueba', 'Valor', 'abc');");
  const auto before = Read("Prueba", "Valor");

  // The path differs only in case and the text is equal, so the row keeps its version and its
  // stored "Prueba"/"Valor" spelling.
  storage_.WriteString("prueba\\valor", "abc");
  const auto same = Read("Prueba", "Valor");
  EXPECT_EQ(same.version, before.version);
  EXPECT_EQ(same.section, "Prueba");
  EXPECT_EQ(same.name, "Valor");

  storage_.WriteString("prueba\\valor", "ABC");
  const auto changed = Read("Prueba", "Valor");
  // A different text rewrites the row with the new version, and the section and name now take the
  // path's lower case.
  EXPECT_NE(changed.version, before.version);
  EXPECT_EQ(changed.section, "prueba");
  EXPECT_EQ(changed.name, "valor");
  EXPECT_EQ(changed.value, "ABC");
  EXPECT_EQ(changed.count, 1);
}

TEST_F(StorageTest, WritesAreCommittedAtOnceAndReadsLeaveNoTransactionOpen) {
  storage_.WriteBoolean("Nueva\\Logico", true);
  EXPECT_FALSE(tr_.InTransaction());
  storage_.WriteInteger("Nueva\\Entero", -5);
  const auto logico = Read("Nueva", "Logico");
  EXPECT_EQ(logico.section, "Nueva");
  EXPECT_EQ(logico.name, "Logico");
  // Booleans are stored as the words TRUE and FALSE.
  EXPECT_EQ(logico.value, "TRUE");
  EXPECT_EQ(Read("Nueva", "Entero").value, "-5");
  storage_.WriteBoolean("Nueva\\Logico", false);
  EXPECT_EQ(Read("Nueva", "Logico").value, "FALSE");

  // The path is upper case here, yet it still finds the row written as "Nueva\Entero".
  EXPECT_EQ(storage_.ReadInteger("NUEVA\\ENTERO", 0), -5);
  EXPECT_FALSE(tr_.InTransaction());
}

TEST_F(StorageTest, LimitsOfTheColumnsAndOfThePath) {
  // 101 characters is one past the name limit. Reading such a name only gives the default, but
  // writing it throws.
  const std::string longName(101, 'K');
  EXPECT_EQ(storage_.ReadString("Prueba\\" + longName, "def"), "def");
  EXPECT_THROW(storage_.WriteString("Prueba\\" + longName, "x"), Exception);
  EXPECT_THROW(storage_.WriteString("Prueba\\Largo", std::string(4001, 'v')), Exception);
  // A path without a backslash throws even on a read.
  EXPECT_THROW(storage_.ReadString("SinBarra", ""), Exception);

  // Characters count, not bytes: 4000 accented letters fit.
  std::string accented;
  // Each "á" is two bytes in UTF-8, so the value is 8000 bytes and still fits.
  for (int i = 0; i < 4000; ++i) accented += "á";
  storage_.WriteString("Prueba\\Largo", accented);
  EXPECT_EQ(storage_.ReadString("Prueba\\Largo", ""), accented);
}

TEST_F(StorageTest, HoldsRowsTellsAnEmptyTable) {
  // The table starts with rows from the fixture's database.
  EXPECT_TRUE(storage_.HoldsRows());  // the generated company's first setting
  Run("DELETE FROM CONFIG;");
  EXPECT_FALSE(storage_.HoldsRows());
}

}  // namespace

// Named parameters and the conversion of bound values, against the embedded
// company database.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::TestDatabase;

// Each test gets its own transaction on the shared company database, a query for reads and a
// statement for writes. Tests that insert rows with fixed IDs end with tr.Rollback(), so those IDs
// are free for the next test.
class ParamTest : public ::testing::Test {
protected:
  // Runs once before the suite. RECREATE drops any PT_VALUES left by an earlier run and builds it
  // empty, with one column per kind of value the tests bind.
  static void SetUpTestSuite() {
    TestDatabase::RunScript(TestDatabase::Get().Company(), R"(
      RECREATE TABLE PT_VALUES (
        ID INTEGER NOT NULL PRIMARY KEY,
        CODE VARCHAR(10),
        FIXED CHAR(4),
        AMOUNT NUMERIC(15,2),
        RATE DOUBLE PRECISION,
        DAY_ DATE,
        STAMP TIMESTAMP,
        FLAG BOOLEAN,
        NOTE BLOB SUB_TYPE TEXT,
        DATA BLOB SUB_TYPE BINARY);
    )");
  }

  // Members are initialized in declaration order, so database must stay above tr, and tr above q
  // and st, which are built from both.
  db::Database& database = TestDatabase::Get().Company();
  db::Transaction tr{database};
  db::Query q{database, tr};
  db::Statement st{database, tr};
};

TEST_F(ParamTest, OneNameUsedTwiceIsOneParameter) {
  q.SetSQL(
      "SELECT CAST(:N AS INTEGER) + 1 AS A, CAST(:n AS INTEGER) * 2 AS B FROM RDB$DATABASE "
      "WHERE CAST(:N AS INTEGER) > 0");
  // ":N" twice and ":n" once make one parameter, because names match without regard to case.
  // Binding 5 gives A = 6, B = 10, and the WHERE holds.
  ASSERT_EQ(q.ParamCount(), 1);
  q.ParamByName("N").SetInteger(5);
  q.Open();
  EXPECT_EQ(q.FieldByName("A").AsInteger(), 6);
  EXPECT_EQ(q.FieldByName("B").AsInteger(), 10);
}

TEST_F(ParamTest, ColonsInLiteralsIdentifiersAndCommentsAreNoParameters) {
  struct Case {
    const char* sql;
    std::vector<std::string> params;
    const char* text;  // what column T holds
  };
  // Every ":NO" sits inside a string literal, a doubled quote, a comment, a quoted identifier or a
  // q'{...}' literal, so only ":X" counts. In the block case X = 1, so V = 1 and T = 'v' || 1 =
  // "v1".
  const Case cases[] = {
      {"SELECT ':NO' AS T FROM RDB$DATABASE WHERE 1 = :X", {"X"}, ":NO"},
      {"SELECT 'it''s :NO' AS T FROM RDB$DATABASE WHERE 1 = :X", {"X"}, "it's :NO"},
      {"SELECT 'a' AS T FROM RDB$DATABASE -- :NO\nWHERE 1 = :X", {"X"}, "a"},
      {"SELECT /* :NO */ 'b' AS T FROM RDB$DATABASE WHERE :X = 1", {"X"}, "b"},
      {"SELECT 'c' AS \"T\", 1 AS \"A:NO\" FROM RDB$DATABASE WHERE :X = 1", {"X"}, "c"},
      {"SELECT q'{:NO}' AS T FROM RDB$DATABASE", {}, ":NO"},
      // Inside the block's body ":V" is a PSQL variable, not a parameter.
      {"EXECUTE BLOCK (X INTEGER = :X) RETURNS (T VARCHAR(10)) AS DECLARE V INTEGER; "
       "BEGIN V = :X; T = 'v' || :V; SUSPEND; END",
       {"X"},
       "v1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    q.SetSQL(c.sql);
    ASSERT_EQ(q.ParamCount(), static_cast<int>(c.params.size()));
    for (size_t i = 0; i < c.params.size(); ++i) {
      EXPECT_EQ(q.Params(static_cast<int>(i)).Name(), c.params[i]);
      q.Params(static_cast<int>(i)).SetInteger(1);
    }
    q.Open();
    EXPECT_EQ(q.FieldByName("T").AsString(), c.text);
  }
}

TEST_F(ParamTest, ValuesConvertToTheDeclaredType) {
  struct Case {
    const char* type;
    Variant value;
    const char* expected;  // the result read back as text
  };
  // Values come back as text with a comma decimal point. "1.234,56" reads as 1234.56 and is
  // written without grouping. The exact half 0.125 rounds up to "0,13". 9007199254740993 is 2^53 +
  // 1, which a double would turn into ...992. " 7 " is trimmed for INTEGER, while "ABC " keeps its
  // space in VARCHAR.
  const Case cases[] = {
      {"INTEGER", Variant("42"), "42"},
      {"INTEGER", Variant(" 7 "), "7"},
      {"BIGINT", Variant("9007199254740993"), "9007199254740993"},
      {"NUMERIC(15,2)", Variant("12,5"), "12,5"},
      {"NUMERIC(15,2)", Variant("12.5"), "12,5"},
      {"NUMERIC(15,2)", Variant("1.234,56"), "1234,56"},
      {"NUMERIC(15,2)", Variant(3), "3"},
      {"NUMERIC(15,2)", Variant(0.125), "0,13"},
      {"DOUBLE PRECISION", Variant("0,25"), "0,25"},
      {"DATE", Variant("05/03/2024"), "05/03/2024"},
      {"DATE", Variant::FromDateTime(EncodeDate(2024, 3, 5)), "05/03/2024"},
      {"TIMESTAMP", Variant("05/03/2024 09:07:03"), "05/03/2024 09:07:03"},
      {"VARCHAR(10)", Variant(42), "42"},
      {"VARCHAR(10)", Variant(12.5), "12,5"},
      {"VARCHAR(10)", Variant("ABC "), "ABC "},
      {"BOOLEAN", Variant("true"), "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " <- " + c.value.AsString());
    q.SetSQL(std::string("SELECT CAST(:V AS ") + c.type + ") AS R FROM RDB$DATABASE");
    q.ParamByName("V").SetVariant(c.value);
    q.Open();
    EXPECT_EQ(q.FieldByName("R").AsString(), c.expected);
  }
}

TEST_F(ParamTest, UnconvertibleTextNamesTheParameter) {
  // "doce" is no integer, so binding fails at Open, and the DbError must say which parameter held
  // the text.
  q.SetSQL("SELECT CAST(:CANTIDAD AS INTEGER) AS R FROM RDB$DATABASE");
  q.ParamByName("CANTIDAD").SetString("doce");
  try {
    q.Open();
    FAIL() << "no error";
  } catch (const db::DbError& e) {
    EXPECT_NE(std::string(e.what()).find("CANTIDAD"), std::string::npos) << e.what();
  }
}

TEST_F(ParamTest, AValueThatIsNoDateIsRefusedNamingTheParameter) {
  // Two columns times three values make six refused inserts. ADD_FAILURE is used because it lets
  // the loops go on, whereas FAIL would return from the test at once.
  for (const char* column : {"DAY_", "STAMP"}) {
    for (const double value : {std::nan(""), 1e300, -1e300}) {
      SCOPED_TRACE(std::string(column) + " " + std::to_string(value));
      st.SetSQL(std::string("INSERT INTO PT_VALUES (ID, ") + column + ") VALUES (1, :FECHA)");
      st.ParamByName("FECHA").SetDateTime(value);
      try {
        st.ExecQuery();
        ADD_FAILURE() << "no error";
      } catch (const db::DbError& e) {
        EXPECT_NE(std::string(e.what()).find("FECHA"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Fecha no válida"), std::string::npos) << e.what();
      }
    }
  }
  tr.Rollback();
}

TEST_F(ParamTest, TextLongerThanTheColumnIsRefusedByTheServer) {
  st.SetSQL("INSERT INTO PT_VALUES (ID, CODE) VALUES (1, :CODE)");
  st.ParamByName("CODE").SetString("ABCDEFGHIJK");  // 11 characters into VARCHAR(10)
  try {
    st.ExecQuery();
    FAIL() << "no error";
  } catch (const db::DbError& e) {
    EXPECT_TRUE(e.HasCode(335544321)) << e.what();  // string truncation
    EXPECT_NE(std::string(e.what()).find("string right truncation"), std::string::npos) << e.what();
  }
  tr.Rollback();
}

TEST_F(ParamTest, NullParametersGiveNullFields) {
  st.SetSQL(
      "INSERT INTO PT_VALUES (ID, CODE, FIXED, AMOUNT, RATE, DAY_, STAMP, FLAG, NOTE, DATA) "
      "VALUES (2, :CODE, :FIXED, :AMOUNT, :RATE, :DAY_, :STAMP, :FLAG, :NOTE, :DATA)");
  // Every parameter is nulled on purpose, since one left unbound is refused. An empty text for
  // DAY_ must then bind as NULL too.
  for (int i = 0; i < st.ParamCount(); ++i) st.Params(i).SetNull();
  st.ParamByName("DAY_").SetString("");  // an empty date is no date
  st.ExecQuery();
  EXPECT_EQ(st.RowsAffected(), 1);

  q.SetSQL("SELECT * FROM PT_VALUES WHERE ID = 2");
  q.Open();
  // Starts at 1 to skip ID, the only column given a value. A null field reads as "", 0 and 0.0
  // rather than raising.
  for (int i = 1; i < q.FieldCount(); ++i) {
    const db::Field& field = q.Fields(i);
    SCOPED_TRACE(field.Name());
    EXPECT_TRUE(field.IsNull());
    EXPECT_EQ(field.AsString(), "");
    EXPECT_EQ(field.AsInteger(), 0);
    EXPECT_EQ(field.AsDouble(), 0);
  }
  tr.Rollback();
}

TEST_F(ParamTest, FieldsKeepTheirTypes) {
  st.SetSQL(
      "INSERT INTO PT_VALUES (ID, CODE, FIXED, AMOUNT, RATE, DAY_, STAMP, FLAG) "
      "VALUES (3, 'X', 'AB', 1234.56, 0.1, '2024-03-05', '2024-03-05 09:07:03.250', TRUE)");
  st.ExecQuery();
  q.SetSQL("SELECT * FROM PT_VALUES WHERE ID = 3");
  q.Open();
  EXPECT_EQ(q.FieldByName("FIXED").AsString(), "AB  ");  // CHAR(4) keeps its width
  // Size is the declared width, so CODE reports 10 although it holds one character.
  EXPECT_EQ(q.FieldByName("FIXED").Size(), 4);
  EXPECT_EQ(q.FieldByName("CODE").Size(), 10);
  EXPECT_EQ(q.FieldByName("AMOUNT").DataType(), db::FieldType::Numeric);
  EXPECT_DOUBLE_EQ(q.FieldByName("AMOUNT").AsDouble(), 1234.56);
  EXPECT_EQ(q.FieldByName("ID").DataType(), db::FieldType::Integer);
  EXPECT_DOUBLE_EQ(q.FieldByName("RATE").AsDouble(), 0.1);
  EXPECT_EQ(q.FieldByName("DAY_").AsDateTime(), EncodeDate(2024, 3, 5));
  const DateParts stamp = DecodeDateTime(q.FieldByName("STAMP").AsDateTime());
  // The time parts are packed into one number: 09:07:03 gives 9 * 10000 + 7 * 100 + 3 = 90703, and
  // the literal's .250 comes back as 250 ms.
  EXPECT_EQ(stamp.hour * 10000 + stamp.minute * 100 + stamp.second, 90703);
  EXPECT_EQ(stamp.millisecond, 250);
  EXPECT_EQ(q.FieldByName("FLAG").AsInteger(), 1);
  EXPECT_THROW(q.FieldByName("CODE").AsInteger(), Exception);
  tr.Rollback();
}

TEST_F(ParamTest, BlobsRoundTripByteForByte) {
  // One MiB of bytes from a linear congruential generator. Taking bits 24 to 31 of each state lets
  // every byte value occur, zeros among them.
  std::string bytes(1 << 20, '\0');
  uint32_t seed = 12345;
  for (char& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<char>(seed >> 24);
  }
  const std::string text = "Año ñandú € ç\nsegunda línea";
  st.SetSQL("INSERT INTO PT_VALUES (ID, NOTE, DATA) VALUES (4, :NOTE, :DATA)");
  st.ParamByName("DATA").SetBytes(bytes);
  st.ParamByName("NOTE").SetString(text);
  st.ExecQuery();

  q.SetSQL("SELECT NOTE, DATA FROM PT_VALUES WHERE ID = 4");
  q.Open();
  EXPECT_EQ(q.FieldByName("DATA").DataType(), db::FieldType::Blob);
  EXPECT_EQ(q.FieldByName("NOTE").DataType(), db::FieldType::TextBlob);
  // EXPECT_TRUE on the comparison keeps a failure from printing both megabyte strings.
  EXPECT_TRUE(q.FieldByName("DATA").AsBytes() == bytes);
  EXPECT_EQ(q.FieldByName("NOTE").AsString(), text);
  tr.Rollback();
}

TEST_F(ParamTest, ParametersSetInAnotherOrder) {
  // Bound in reverse order and with names in other cases. "7,25" as text becomes NUMERIC 7.25 by
  // the comma rule.
  st.SetSQL("INSERT INTO PT_VALUES (ID, CODE, AMOUNT, RATE) VALUES (:ID, :CODE, :AMOUNT, :RATE)");
  st.ParamByName("RATE").SetDouble(0.5);
  st.ParamByName("amount").SetString("7,25");
  st.ParamByName("Code").SetString("Z9");
  st.ParamByName("ID").SetInteger(5);
  st.ExecQuery();
  q.SetSQL("SELECT CODE, AMOUNT, RATE FROM PT_VALUES WHERE ID = 5");
  q.Open();
  EXPECT_EQ(q.FieldByName("CODE").AsString(), "Z9");
  EXPECT_DOUBLE_EQ(q.FieldByName("AMOUNT").AsDouble(), 7.25);
  EXPECT_DOUBLE_EQ(q.FieldByName("RATE").AsDouble(), 0.5);
  tr.Rollback();
}

// A save binds a static list of names by index; the indices are kept per text
// and list, so a list whose names change at the same address must be looked
// up again, and a name the text lacks has none.
TEST_F(ParamTest, IndicesOfANamedListFollowTheListsContent) {
  st.SetSQL("INSERT INTO PT_VALUES (ID, CODE, RATE) VALUES (:ID, :CODE, :RATE)");
  std::vector<const char*> lista = {"rate", "ID", "OTRO"};
  // Indices follow the text's order, ID = 0, CODE = 1, RATE = 2. "OTRO" is not in the text, so it
  // gets -1.
  EXPECT_EQ(st.ParamIndices(lista), (std::vector<int>{2, 0, -1}));
  // The same vector at the same address, now holding other names, must be looked up again.
  lista[0] = "CODE";
  lista[2] = "Rate";
  EXPECT_EQ(st.ParamIndices(lista), (std::vector<int>{1, 0, 2}));
  lista.pop_back();
  EXPECT_EQ(st.ParamIndices(lista), (std::vector<int>{1, 0}));
}

// Setting the same text again keeps the parameter table but not its values
// or marks.
TEST_F(ParamTest, TheSameTextSetAgainStartsWithoutValuesOrMarks) {
  const std::string texto = "SELECT 1 FROM RDB$DATABASE WHERE :A = 1 OR :B = 2";
  // B gets bytes and a secret mark, so the reset below has both a blob flag and a mark to clear.
  q.SetSQL(texto);
  q.ParamByName("A").SetInteger(1);
  q.ParamByName("B").SetBytes("x");
  q.ParamByName("B").SetSecret();
  q.SetSQL(texto);
  ASSERT_EQ(q.ParamCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(q.Params(i).IsNull());
    EXPECT_FALSE(q.Params(i).IsSecret());
    EXPECT_FALSE(q.Params(i).IsBlobBytes());
  }
  EXPECT_EQ(q.Params(1).Name(), "B");
}

// A parameter the text names and nobody binds would store NULL over the
// column's default without a word: it is refused before the statement runs,
// naming the parameter and the statement. NULL bound on purpose is a value.
TEST_F(ParamTest, AParameterLeftUnboundRaisesNamingItAndTheStatement) {
  const std::string texto = "INSERT INTO PT_VALUES (ID, CODE, RATE) VALUES (:ID, :CODE, :RATE)";
  // Only ID and CODE are bound. ExecQuery raises before running, naming RATE and quoting the whole
  // SQL text.
  st.SetSQL(texto);
  st.ParamByName("ID").SetInteger(41);
  st.ParamByName("CODE").SetString("A");
  try {
    st.ExecQuery();
    FAIL() << "no error";
  } catch (const db::DbError& e) {
    const std::string mensaje = e.what();
    EXPECT_NE(mensaje.find("RATE"), std::string::npos) << mensaje;
    EXPECT_NE(mensaje.find(texto), std::string::npos) << mensaje;
  }
  q.SetSQL("SELECT COUNT(*) AS N FROM PT_VALUES WHERE ID = 41");
  q.Open();
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 0);
  q.Close();

  // The same text set again forgets the values it had.
  st.SetSQL(texto);
  st.ParamByName("ID").SetInteger(41);
  // CODE bound to NULL on purpose counts as bound. RATE is unbound again after the new SetSQL, so
  // the next ExecQuery still raises.
  st.ParamByName("CODE").SetNull();
  EXPECT_THROW(st.ExecQuery(), db::DbError);
  st.ParamByName("RATE").SetNull();
  EXPECT_NO_THROW(st.ExecQuery());
  tr.Rollback();
}

TEST_F(ParamTest, UnknownParameterRaises) {
  // FindParam answers nullptr for a name the text lacks, whereas ParamByName raises DbError.
  q.SetSQL("SELECT 1 FROM RDB$DATABASE WHERE 1 = :UNO");
  EXPECT_EQ(q.FindParam("DOS"), nullptr);
  EXPECT_THROW(q.ParamByName("DOS"), db::DbError);
}

}  // namespace

/*
 * Checks the generic master-data behaviour of TObjetoGestion through TPrueba, a small subclass
 * over two scratch tables, one keyed by an integer and one by text. Each test writes rows inside
 * the fixture's transaction, then calls the next-code, lookup, delete or navigation methods with
 * the fixture's shared query and statement. It checks the result together with the object's new,
 * loaded and modified marks and its last error. A scripted dialog holder with nothing scripted
 * makes any message box fail the test, so the one test that expects a box scripts it first.
 */
#include "model/core/ObjetoGestion.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "model/core/RowFields.h"
#include "platform/core/Exception.h"
#include "platform/db/Monitor.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

// Lets googletest print a Variant in failure messages; Null and quoted text are told apart, so an
// expected empty text never reads like a Null result.
void PrintTo(const Variant& value, std::ostream* os) {
  if (value.IsNull())
    *os << "Null";
  else
    *os << "'" << value.AsString() << "'";
}

namespace {

using testing_support::ScriptedDialogs;
using testing_support::TestDatabase;

// A class with a key of its own over a scratch table, standing for any
// master-data class that keeps the base's generic operations.
class TPrueba : public TObjetoGestion {
public:
  // The base keeps table, key field, key kind, code length, title and object code in protected
  // fields, so the subclass fills them directly; a length of 0 is what the integer-key tests
  // leave.
  TPrueba(std::string tabla, std::string clave, bool numerica = false, uint16_t longitud = 0) {
    tabla_ = std::move(tabla);
    campoClave_ = std::move(clave);
    claveNumerica_ = numerica;
    longitudCodigo_ = longitud;
    titulo_ = "Prueba";
    codigoObjeto_ = "PRUEBA";
  }
  // Resets to a new, unloaded object with a Null key, the state ConstructionDefaults and the
  // failed Select expect.
  void Clear() override {
    codigo = Variant();
    nombre.clear();
    nuevo_ = true;
    modificado_ = false;
    cargado_ = false;
  }
  // Throws before touching any field when fallarAlCargar is set, so a failed load leaves the
  // object new and unloaded; otherwise reads the key through whatever key field was configured and
  // marks the object loaded.
  void SetDatos(db::Command& row) override {
    if (fallarAlCargar) throw Exception("fallo al cargar");
    codigo = row.FieldByName(campoClave_).AsVariant();
    rowfields::ReadText(row, "NOMBRE", nombre);
    nuevo_ = false;
    modificado_ = false;
    cargado_ = true;
  }
  Variant GetCodigo() const override { return codigo; }
  void SetCodigo(const Variant& value) override { codigo = value; }

  Variant codigo;
  std::string nombre;
  bool fallarAlCargar = false;
};

// Counts every traced event of any kind, to tell whether a call reached the database at all.
class CountingMonitor : public db::Monitor {
public:
  void OnEvent(db::TraceFlag, const std::string&, TDateTime) override { ++events; }
  int events = 0;
};

class ObjetoGestionTest : public ::testing::Test {
protected:
  // Runs once per suite, outside the per-test transaction; RECREATE lets a later run start again
  // from empty tables.
  static void SetUpTestSuite() {
    TestDatabase::RunScript(TestDatabase::Get().Company(), R"(
      RECREATE TABLE OG_ENTERO (CODIGO_ INTEGER NOT NULL PRIMARY KEY, NOMBRE VARCHAR(20));
      RECREATE TABLE OG_TEXTO (CODIGO_ VARCHAR(10) NOT NULL PRIMARY KEY, NOMBRE VARCHAR(20));
    )");
  }

  // Executes in the test's transaction, so its effects vanish with the rollback.
  void Run(const std::string& sql) {
    db::Statement s(database, tr);
    s.SetSQL(sql);
    s.ExecQuery();
  }
  // Inserts only the key column, leaving NOMBRE Null; one prepared statement is executed again for
  // each key, bound as text.
  void Store(const std::string& table, const std::vector<std::string>& keys) {
    db::Statement s(database, tr);
    s.SetSQL("INSERT INTO " + table + " (CODIGO_) VALUES (:K)");
    for (const std::string& key : keys) {
      s.ParamByName("K").SetString(key);
      s.ExecQuery();
    }
  }
  // Reads the single COUNT(*) column of the first row.
  int Count(const std::string& table) {
    db::Query q(database, tr);
    q.SetSQL("SELECT COUNT(*) FROM " + table);
    q.Open();
    return q.Fields(0).AsInteger();
  }

  ScriptedDialogs dialogs;  // nothing is scripted: any box fails the test
  db::Database& database = TestDatabase::Get().Company();
  db::Transaction tr{database};  // rolled back at the end of each test
  // Shared by the object methods under test; several tests check that a call leaves it closed.
  db::Query q{database, tr};
  db::Statement sql{database, tr};
};

// ---------------------------------------------------------------------------
// Next free code

struct IntegerCase {
  std::vector<std::string> stored;
  int64_t expected;
};

// The result must be typed Integer and be the first key from 1 that is not stored: with 1, 2 and 4
// stored it is 3, with nothing stored 1, and keys at or below 0 are ignored, so with -3 and 2
// stored it is 1.
TEST_F(ObjetoGestionTest, NextIntegerCodeIsTheFirstGapFromOne) {
  const IntegerCase cases[] = {
      {{"1", "2", "4"}, 3}, {{}, 1}, {{"1", "2", "3", "4", "5"}, 6},
      {{"0", "1", "2"}, 3},  // a key below 1 never makes 1 look free
      {{"-3", "2"}, 1},
  };
  TPrueba objeto("OG_ENTERO", "CODIGO_", true);
  for (const IntegerCase& c : cases) {
    // Each case starts from an empty table inside the same transaction.
    Run("DELETE FROM OG_ENTERO");
    Store("OG_ENTERO", c.stored);
    const Variant result = objeto.GetSiguienteCodigo(q);
    EXPECT_EQ(result.GetType(), Variant::Type::Integer);
    EXPECT_EQ(result, Variant(c.expected)) << "stored " << ::testing::PrintToString(c.stored);
  }
}

struct TextCase {
  const char* what;
  std::vector<std::string> stored;
  std::string current;
  uint16_t length;
  std::string expected;
};

TEST_F(ObjetoGestionTest, NextTextCode) {
  // In prefix mode the walk starts at 1, so CLI0001 and CLI0003 give CLI0002; in the number modes
  // it starts after the current value and keeps its width, so 5 with 6, 8 and 10 stored gives 7,
  // and 007 with 008 and 009 stored gives 010.
  const TextCase cases[] = {
      {"prefix, past the last counter",
       {"CLI0001", "CLI0002", "CLI0003", "CLI0004", "CLI0005", "CLI0006", "CLI0007", "CLI0008",
        "CLI0009"},
       "CLI0007",
       8,
       "CLI0010"},
      {"prefix, first gap", {"CLI0001", "CLI0003"}, "CLI0007", 8, "CLI0002"},
      {"prefix without digits", {}, "ABC", 8, "ABC1"},
      {"prefix without digits, taken", {"ABC1"}, "ABC", 8, "ABC2"},
      {"prefix of the code length: digit mode", {"1", "2", "XYZ"}, "ABCDEFGH", 8, "3"},
      {"empty code ignores zero-padded codes", {"1", "2", "3", "007", "ABC"}, "", 8, "4"},
      {"zero-padded code", {"008", "009", "ABC"}, "007", 8, "010"},
      {"number", {"5", "6", "8", "10"}, "5", 8, "7"},
      {"characters, not bytes", {"AÑO1"}, "AÑO1", 4, "AÑO2"},
      {"blanks around the code", {"CLI01"}, "  CLI01 ", 8, "CLI02"},
      {"hexadecimal with x keeps its text", {}, "0x1F", 8, "0x1F1"},
      {"hexadecimal with $ is a number", {}, "$1F", 8, "032"},
      {"-1 is no integer", {}, "-1", 8, "-1"},
  };
  // ABCDEFGH fills the length 8 with no room for a counter, so the digits-only walk over 1 and 2
  // gives 3; $1F reads as 31, next 32, written three wide as 032; 0x1F ends in a letter and gets 1
  // appended like ABC; AÑO1 fits length 4 counted in characters though Ñ takes more than one byte;
  // -1 comes back unchanged.
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    Run("DELETE FROM OG_TEXTO");
    Store("OG_TEXTO", c.stored);
    // A fresh object per case, since the code length changes between cases.
    TPrueba objeto("OG_TEXTO", "CODIGO_", false, c.length);
    objeto.SetCodigo(Variant(c.current));
    const Variant result = objeto.GetSiguienteCodigo(q);
    EXPECT_EQ(result.GetType(), Variant::Type::Text);
    EXPECT_EQ(result.AsString(), c.expected);
    EXPECT_FALSE(q.Active());
  }
}

// How the text walks count what they meet: a counter of zeros moves the
// prefix walk on; a code written otherwise than the candidate ("08" for 8)
// leaves the candidate free.
TEST_F(ObjetoGestionTest, NextTextCodeCountsCodesAsTheyAreWritten) {
  // A05 with A00 and A02 stored gives A03; B1 to B9 stored push the counter to two digits, B10;
  // after 5, the stored 08 is not the text 8, so 8 is free; after 8, 9 and 10 are taken and 11 is
  // free; a stored 32 does not take 032.
  const TextCase cases[] = {
      {"prefix, a counter of zeros counts", {"A00", "A02"}, "A05", 8, "A03"},
      {"prefix, the counter takes a digit more",
       {"B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8", "B9"},
       "B1",
       8,
       "B10"},
      {"number, a zero-padded code is another code", {"6", "7", "08"}, "5", 8, "8"},
      {"number, the run goes on into longer numbers", {"9", "10", "12"}, "8", 8, "11"},
      {"zero-padded, the run goes on", {"0006", "0007", "0009"}, "0005", 8, "0008"},
      {"hexadecimal with $, written with its width", {"32"}, "$1F", 8, "032"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    Run("DELETE FROM OG_TEXTO");
    Store("OG_TEXTO", c.stored);
    TPrueba objeto("OG_TEXTO", "CODIGO_", false, c.length);
    objeto.SetCodigo(Variant(c.current));
    EXPECT_EQ(objeto.GetSiguienteCodigo(q).AsString(), c.expected);
  }
}

// A key field holding ';' counts as composite: the next code is Null and Exists, Select and Delete
// produce no database event at all, while a plain key's lookup does produce events, which shows
// the monitor was live; the old trace flags are restored before the checks.
TEST_F(ObjetoGestionTest, CompositeKeyProposesNullWithoutTouchingTheDatabase) {
  CountingMonitor monitor;
  const unsigned flags = database.TraceFlags();
  database.SetMonitor(&monitor);
  database.SetTraceFlags(db::tfAll);
  TPrueba objeto("OG_TEXTO", "ENTIDAD;SUCURSAL");
  const Variant result = objeto.GetSiguienteCodigo(q);
  EXPECT_FALSE(objeto.Exists(q));
  EXPECT_EQ(objeto.Select(q), 0);
  EXPECT_EQ(objeto.Delete(sql), 0);
  const int eventsOfCompositeKey = monitor.events;
  TPrueba simple("OG_TEXTO", "CODIGO_");
  simple.Exists(q);  // the hook does see a lookup that runs
  database.SetMonitor(nullptr);
  database.SetTraceFlags(flags);
  EXPECT_TRUE(result.IsNull());
  EXPECT_EQ(eventsOfCompositeKey, 0);
  EXPECT_GT(monitor.events, 0);
  // Still new, since no lookup loaded anything.
  EXPECT_TRUE(objeto.GetNuevo());
}

// Codes for PACK, BONO and MENU are checked against ARTICULO: with P0001 and P0002 stored only as
// articles and nothing in the pack tables, each of the three proposes P0003.
TEST_F(ObjetoGestionTest, PacksTakeTheirCodesFromTheArticles) {
  db::Statement s(database, tr);
  s.SetSQL("INSERT INTO ARTICULO (ARTICULO_) VALUES (:A)");
  for (const char* code : {"P0001", "P0002"}) {
    s.ParamByName("A").SetString(code);
    s.ExecQuery();
  }
  for (const char* table : {"PACK", "BONO", "MENU"}) {
    // Each kind's key field is its table name followed by an underscore, with 14 as the code
    // length.
    TPrueba pack(table, std::string(table) + "_", false, 14);
    pack.SetCodigo(Variant("P0001"));
    EXPECT_EQ(pack.GetSiguienteCodigo(q).AsString(), "P0003") << table;
  }
}

// ---------------------------------------------------------------------------
// Generic lookups

TEST_F(ObjetoGestionTest, LookupsByIntegerKey) {
  Run("INSERT INTO OG_ENTERO VALUES (7, 'siete')");
  TPrueba objeto("OG_ENTERO", "CODIGO_", true);
  objeto.SetCodigo(Variant(7));
  EXPECT_TRUE(objeto.Exists(q));
  // Select loads the row through SetDatos and returns the number of rows read.
  EXPECT_EQ(objeto.Select(q), 1);
  EXPECT_EQ(objeto.nombre, "siete");
  EXPECT_FALSE(objeto.GetNuevo());
  EXPECT_TRUE(objeto.GetCargado());
  // Delete returns the rows removed and clears the loaded mark; the key stays, so the next Exists
  // queries again and finds nothing.
  EXPECT_EQ(objeto.Delete(sql), 1);
  EXPECT_FALSE(objeto.GetCargado());
  EXPECT_FALSE(objeto.Exists(q));
  EXPECT_FALSE(q.Active());
}

// OG_TEXTO's key column holds 10 characters; keys of 11 and 300 must just be not found by every
// lookup, with no error recorded.
TEST_F(ObjetoGestionTest, TextKeyLongerThanTheColumnIsNotFound) {
  Run("INSERT INTO OG_TEXTO VALUES ('ABC', 'abc')");
  TPrueba objeto("OG_TEXTO", "CODIGO_");
  for (const std::string& key : {std::string(11, 'A'), std::string(300, 'A')}) {
    objeto.SetCodigo(Variant(key));
    EXPECT_FALSE(objeto.Exists(q));
    EXPECT_EQ(objeto.Select(q), 0);
    EXPECT_EQ(objeto.Delete(sql), 0);
    EXPECT_EQ(objeto.GetUltimoError(), "");
  }
  objeto.SetCodigo(Variant());  // a Null key matches nothing, not the empty key
  EXPECT_FALSE(objeto.Exists(q));
  // Only ABC remains, so none of the deletes above removed it.
  EXPECT_EQ(Count("OG_TEXTO"), 1);
}

TEST_F(ObjetoGestionTest, SelectFailingInTheLoadShowsTheBoxAndLeavesTheQueryUsable) {
  Run("INSERT INTO OG_TEXTO VALUES ('ABC', 'abc')");
  TPrueba objeto("OG_TEXTO", "CODIGO_");
  objeto.SetCodigo(Variant("ABC"));
  objeto.fallarAlCargar = true;
  dialogs.Expect(ui::ModalResult::OK);
  EXPECT_EQ(objeto.Select(q), 0);
  ASSERT_EQ(dialogs.Calls().size(), 1u);
  // The box text is "Consulta - " followed by the object's title; the exception message goes to
  // the last error instead, and the object is left new and unloaded.
  EXPECT_EQ(dialogs.Calls()[0].text, "Consulta - Prueba\n\n");
  EXPECT_EQ(objeto.GetUltimoError(), "fallo al cargar");
  EXPECT_TRUE(objeto.GetNuevo());
  EXPECT_FALSE(objeto.GetCargado());

  // The query was left open by the failure; the next lookup closes it first.
  objeto.fallarAlCargar = false;
  // Passing the same query proves the lookup reopens it; a lookup that succeeds also empties the
  // last error.
  EXPECT_TRUE(objeto.Exists(q));
  EXPECT_EQ(objeto.GetUltimoError(), "");
  EXPECT_EQ(objeto.Select(q), 1);
}

// ---------------------------------------------------------------------------
// Navigation

TEST_F(ObjetoGestionTest, NavigationWithoutBrowseDataSetDoesNothing) {
  TPrueba objeto("OG_TEXTO", "CODIGO_");
  objeto.SetCodigo(Variant("A"));
  EXPECT_FALSE(objeto.Locate());
  EXPECT_FALSE(objeto.FindFirst());
  EXPECT_FALSE(objeto.First());
  EXPECT_FALSE(objeto.Next());
  EXPECT_FALSE(objeto.Prior());
  EXPECT_FALSE(objeto.Last());
  EXPECT_EQ(objeto.codigo.AsString(), "A");
}

TEST_F(ObjetoGestionTest, PriorOnTheFirstRowKeepsTheKey) {
  Store("OG_TEXTO", {"A", "B"});
  // Opened on OG_TEXTO in key order, A then B, to serve as the browse data set.
  db::Query browse(database, tr);
  browse.SetSQL("SELECT * FROM OG_TEXTO ORDER BY CODIGO_");
  browse.Open();
  TPrueba objeto("OG_TEXTO", "CODIGO_");
  objeto.SetBrowse(&browse);
  objeto.SetCodigo(Variant("B"));
  // Prior steps back one row from the current key and loads it; on the first row it returns false
  // and keeps the key.
  EXPECT_TRUE(objeto.Prior());
  EXPECT_EQ(objeto.codigo.AsString(), "A");
  EXPECT_FALSE(objeto.Prior());
  EXPECT_EQ(objeto.codigo.AsString(), "A");
  // FindFirst honours the data set's filter and loads the row found.
  browse.SetFilter([](const db::Query& row) {
    // The filter receives the row as const, so FieldByName is reached through const_cast.
    return const_cast<db::Query&>(row).FieldByName("CODIGO_").AsString() == "B";
  });
  EXPECT_TRUE(objeto.FindFirst());
  EXPECT_EQ(objeto.codigo.AsString(), "B");
}

// A plain TEST with no fixture, as nothing touches the database; the base's own GetCodigo is
// called to check that it yields Null, apart from the subclass override.
TEST(ObjetoGestion, ConstructionDefaults) {
  TPrueba objeto("T", "K");
  EXPECT_TRUE(objeto.GetNuevo());
  EXPECT_FALSE(objeto.GetModificado());
  EXPECT_FALSE(objeto.GetCargado());
  EXPECT_EQ(objeto.GetTag(), 0);
  EXPECT_EQ(objeto.GetBrowse(), nullptr);
  EXPECT_TRUE(objeto.TObjetoGestion::GetCodigo().IsNull());
  EXPECT_EQ(objeto.GetNombre(), "");
}

}  // namespace

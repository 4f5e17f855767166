/*
 * Checks the unit-of-measure record TMagnitud against the company database through the fixture's
 * query, statement and transaction. Insert upper-cases the code in the object as well as the row.
 * Select, Update, Exists and Delete then find that row by the code. SetDatos copies only the
 * columns a row carries, and a flag reads true only for 'S'. A browse query drives First, Next,
 * Prior and Last, and GetSiguienteCodigo hands out the next free code.
 */
#include "model/articles/Magnitud.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::ScriptedDialogs;
using testing_support::TestDatabase;

// Adds a dialog script to each test on top of the company database fixture; no answer is ever
// queued here.
class MagnitudTest : public company_db_fixture::CompanyDbFixture {
protected:
  ScriptedDialogs dialogs;
};

TEST_F(MagnitudTest, InsertedCodeIsUpperCasedAndTheObjectFollowsIt) {
  TMagnitud kilos;
  kilos.SetMagnitud("kg");
  kilos.SetDescripcion("Kilogramos");
  kilos.SetPorCajas(true);
  // Insert reports one row written and turns the "kg" just set into "KG" in the object itself, so
  // the later Select, Update and lookups by "KG" reach the stored row.
  EXPECT_EQ(kilos.Insert(sql_), 1);
  EXPECT_EQ(kilos.GetMagnitud(), "KG");
  EXPECT_FALSE(kilos.GetNuevo());

  // Reads the raw row: sexagesimal was never set, so it is stored as 'N', and the true PorCajas is
  // stored as 'S'.
  query_.SetSQL(
      "SELECT MAGNITUD_, SEXAGESIMAL, PORCAJAS FROM MAGNITUD WHERE DESCRIPCION = 'Kilogramos'");
  query_.Open();
  EXPECT_EQ(query_.FieldByName("MAGNITUD_").AsString(), "KG");
  EXPECT_EQ(query_.FieldByName("SEXAGESIMAL").AsString(), "N");
  EXPECT_EQ(query_.FieldByName("PORCAJAS").AsString(), "S");
  query_.Close();

  // Its own operations find the stored row.
  EXPECT_EQ(kilos.Select(query_), 1);
  kilos.SetDescripcion("Kilos");
  EXPECT_EQ(kilos.Update(sql_), 1);
  TMagnitud leida;
  // Sets the key through the generic Variant setter to show that a fresh object, loaded only by
  // code, reads what Update wrote.
  leida.SetCodigo(Variant("KG"));
  ASSERT_EQ(leida.Select(query_), 1);
  EXPECT_EQ(leida.GetNombre(), "Kilos");
  EXPECT_TRUE(leida.GetPorCajas());
  EXPECT_TRUE(leida.Exists(query_));
  // After Delete returns one row, a Select with the same code finds nothing.
  EXPECT_EQ(leida.Delete(sql_), 1);
  EXPECT_EQ(leida.Select(query_), 0);
}

TEST_F(MagnitudTest, CodeLongerThanTheColumnIsNotFound) {
  TMagnitud unidad;
  unidad.SetMagnitud("KGS");
  // "KGS" matches no stored row, so Select and Update both report zero rows and the object stays
  // new.
  EXPECT_EQ(unidad.Select(query_), 0);
  EXPECT_EQ(unidad.Update(sql_), 0);
  EXPECT_TRUE(unidad.GetNuevo());
}

TEST_F(MagnitudTest, FlagsReadTrueOnlyForS) {
  const struct {
    const char* value;
    bool expected;
  } cases[] = {{"'S'", true}, {"'s'", false}, {"'N'", false}, {"NULL", false}, {"'X'", false}};
  for (const auto& c : cases) {
    TMagnitud unidad;
    // Each flag starts at the opposite of the expected value, so a pass proves that SetDatos
    // overwrote it rather than leaving it alone.
    unidad.SetPorCajas(!c.expected);
    unidad.SetSexagesimal(!c.expected);
    // CAST to CHAR(1) gives the literal the same one-letter type as a flag column; RDB$DATABASE is
    // the one-row system table, so the query yields exactly one row.
    query_.SetSQL(std::string("SELECT 'UD' AS MAGNITUD_, CAST(") + c.value +
                  " AS CHAR(1)) AS PORCAJAS, CAST(" + c.value +
                  " AS CHAR(1)) AS SEXAGESIMAL FROM RDB$DATABASE");
    query_.Open();
    unidad.SetDatos(query_);
    EXPECT_EQ(unidad.GetPorCajas(), c.expected) << c.value;
    EXPECT_EQ(unidad.GetSexagesimal(), c.expected) << c.value;
  }
}

TEST_F(MagnitudTest, RowWithoutOptionalColumnsKeepsThem) {
  TMagnitud unidad;
  unidad.SetDescripcion("Unidades");
  unidad.SetPorCajas(true);
  query_.SetSQL("SELECT 'UD' AS MAGNITUD_ FROM RDB$DATABASE");
  query_.Open();
  // The row carries only MAGNITUD_: description and PorCajas keep their earlier values, while the
  // object still becomes loaded and no longer new.
  unidad.SetDatos(query_);
  EXPECT_EQ(unidad.GetMagnitud(), "UD");
  EXPECT_EQ(unidad.GetDescripcion(), "Unidades");
  EXPECT_TRUE(unidad.GetPorCajas());
  EXPECT_FALSE(unidad.GetNuevo());
  EXPECT_TRUE(unidad.GetCargado());
  query_.Close();

  query_.SetSQL("SELECT 'x' AS DESCRIPCION FROM RDB$DATABASE");
  query_.Open();
  // A row without the key column is refused with an exception, not read as an empty code.
  EXPECT_THROW(unidad.SetDatos(query_), Exception);
}

TEST_F(MagnitudTest, BrowseOverTheUnitsTable) {
  Run("INSERT INTO MAGNITUD VALUES ('CJ', 'Cajas', 'N', 'S')");
  Run("INSERT INTO MAGNITUD VALUES ('KG', 'Kilos', 'N', 'N')");
  Run("INSERT INTO MAGNITUD VALUES ('UD', 'Unidades', 'N', 'N')");
  db::Query browse(db_, tr_);
  browse.SetSQL("SELECT * FROM MAGNITUD ORDER BY MAGNITUD_");
  browse.Open();
  TMagnitud unidad;
  // From here the browse query moves the record, and each move copies only the key of the current
  // row.
  unidad.SetBrowse(&browse);

  ASSERT_TRUE(unidad.First());
  EXPECT_EQ(unidad.GetMagnitud(), "CJ");
  EXPECT_EQ(unidad.GetDescripcion(), "");  // only the key is taken
  EXPECT_TRUE(unidad.Next());
  EXPECT_EQ(unidad.GetMagnitud(), "KG");
  EXPECT_TRUE(unidad.Next());
  EXPECT_EQ(unidad.GetMagnitud(), "UD");
  // Next on the last row returns false and leaves the record on that row, so a loop driven by Next
  // stops there.
  EXPECT_FALSE(unidad.Next());  // on the last row: a loop over Next ends
  EXPECT_EQ(unidad.GetMagnitud(), "UD");
  EXPECT_TRUE(unidad.Prior());
  EXPECT_EQ(unidad.GetMagnitud(), "KG");
  EXPECT_TRUE(unidad.Last());
  EXPECT_EQ(unidad.GetMagnitud(), "UD");

  int steps = 0;
  // The First-then-Next loop visits each of the three rows once.
  for (bool more = unidad.First(); more; more = unidad.Next()) ++steps;
  EXPECT_EQ(steps, 3);

  db::Query empty(db_, tr_);
  empty.SetSQL("SELECT * FROM MAGNITUD WHERE 1 = 0");
  empty.Open();
  unidad.SetBrowse(&empty);
  EXPECT_FALSE(unidad.First());
  EXPECT_FALSE(unidad.Last());
  // An empty browse makes First and Last return false and leaves the last key read in place.
  EXPECT_EQ(unidad.GetMagnitud(), "UD");
}

TEST_F(MagnitudTest, NextFreeCodeOfTwoCharacters) {
  Run("INSERT INTO MAGNITUD VALUES ('1', 'Uno', 'N', 'N')");
  Run("INSERT INTO MAGNITUD VALUES ('2', 'Dos', 'N', 'N')");
  TMagnitud unidad;
  // With '1' and '2' taken, the next code is "3".
  EXPECT_EQ(unidad.GetSiguienteCodigo(query_).AsString(), "3");
}

}  // namespace

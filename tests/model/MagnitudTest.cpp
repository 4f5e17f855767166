#include "model/articles/Magnitud.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::ScriptedDialogs;
using testing_support::TestDatabase;

class MagnitudTest : public ::testing::Test {
protected:
  void Run(const std::string& text) {
    db::Statement s(database, tr);
    s.SetSQL(text);
    s.ExecQuery();
  }

  ScriptedDialogs dialogs;
  db::Database& database = TestDatabase::Get().Company();
  db::Transaction tr{database};  // rolled back at the end of each test
  db::Query q{database, tr};
  db::Statement sql{database, tr};
};

TEST_F(MagnitudTest, InsertedCodeIsUpperCasedAndTheObjectFollowsIt) {
  TMagnitud kilos;
  kilos.SetMagnitud("kg");
  kilos.SetDescripcion("Kilogramos");
  kilos.SetPorCajas(true);
  EXPECT_EQ(kilos.Insert(sql), 1);
  EXPECT_EQ(kilos.GetMagnitud(), "KG");
  EXPECT_FALSE(kilos.GetNuevo());

  q.SetSQL("SELECT MAGNITUD_, SEXAGESIMAL, PORCAJAS FROM MAGNITUD WHERE DESCRIPCION = 'Kilogramos'");
  q.Open();
  EXPECT_EQ(q.FieldByName("MAGNITUD_").AsString(), "KG");
  EXPECT_EQ(q.FieldByName("SEXAGESIMAL").AsString(), "N");
  EXPECT_EQ(q.FieldByName("PORCAJAS").AsString(), "S");
  q.Close();

  // Its own operations find the stored row.
  EXPECT_EQ(kilos.Select(q), 1);
  kilos.SetDescripcion("Kilos");
  EXPECT_EQ(kilos.Update(sql), 1);
  TMagnitud leida;
  leida.SetCodigo(Variant("KG"));
  ASSERT_EQ(leida.Select(q), 1);
  EXPECT_EQ(leida.GetNombre(), "Kilos");
  EXPECT_TRUE(leida.GetPorCajas());
  EXPECT_TRUE(leida.Exists(q));
  EXPECT_EQ(leida.Delete(sql), 1);
  EXPECT_EQ(leida.Select(q), 0);
}

TEST_F(MagnitudTest, CodeLongerThanTheColumnIsNotFound) {
  TMagnitud unidad;
  unidad.SetMagnitud("KGS");
  EXPECT_EQ(unidad.Select(q), 0);
  EXPECT_EQ(unidad.Update(sql), 0);
  EXPECT_TRUE(unidad.GetNuevo());
}

TEST_F(MagnitudTest, FlagsReadTrueOnlyForS) {
  const struct {
    const char* value;
    bool expected;
  } cases[] = {{"'S'", true}, {"'s'", false}, {"'N'", false}, {"NULL", false}, {"'X'", false}};
  for (const auto& c : cases) {
    TMagnitud unidad;
    unidad.SetPorCajas(!c.expected);
    unidad.SetSexagesimal(!c.expected);
    q.SetSQL(std::string("SELECT 'UD' AS MAGNITUD_, CAST(") + c.value +
             " AS CHAR(1)) AS PORCAJAS, CAST(" + c.value +
             " AS CHAR(1)) AS SEXAGESIMAL FROM RDB$DATABASE");
    q.Open();
    unidad.SetDatos(q);
    EXPECT_EQ(unidad.GetPorCajas(), c.expected) << c.value;
    EXPECT_EQ(unidad.GetSexagesimal(), c.expected) << c.value;
  }
}

TEST_F(MagnitudTest, RowWithoutOptionalColumnsKeepsThem) {
  TMagnitud unidad;
  unidad.SetDescripcion("Unidades");
  unidad.SetPorCajas(true);
  q.SetSQL("SELECT 'UD' AS MAGNITUD_ FROM RDB$DATABASE");
  q.Open();
  unidad.SetDatos(q);
  EXPECT_EQ(unidad.GetMagnitud(), "UD");
  EXPECT_EQ(unidad.GetDescripcion(), "Unidades");
  EXPECT_TRUE(unidad.GetPorCajas());
  EXPECT_FALSE(unidad.GetNuevo());
  EXPECT_TRUE(unidad.GetCargado());
  q.Close();

  q.SetSQL("SELECT 'x' AS DESCRIPCION FROM RDB$DATABASE");
  q.Open();
  EXPECT_THROW(unidad.SetDatos(q), Exception);
}

TEST_F(MagnitudTest, BrowseOverTheUnitsTable) {
  Run("INSERT INTO MAGNITUD VALUES ('CJ', 'Cajas', 'N', 'S')");
  Run("INSERT INTO MAGNITUD VALUES ('KG', 'Kilos', 'N', 'N')");
  Run("INSERT INTO MAGNITUD VALUES ('UD', 'Unidades', 'N', 'N')");
  db::Query browse(database, tr);
  browse.SetSQL("SELECT * FROM MAGNITUD ORDER BY MAGNITUD_");
  browse.Open();
  TMagnitud unidad;
  unidad.SetBrowse(&browse);

  ASSERT_TRUE(unidad.First());
  EXPECT_EQ(unidad.GetMagnitud(), "CJ");
  EXPECT_EQ(unidad.GetDescripcion(), "");  // only the key is taken
  EXPECT_TRUE(unidad.Next());
  EXPECT_EQ(unidad.GetMagnitud(), "KG");
  EXPECT_TRUE(unidad.Next());
  EXPECT_EQ(unidad.GetMagnitud(), "UD");
  EXPECT_FALSE(unidad.Next());  // on the last row: a loop over Next ends
  EXPECT_EQ(unidad.GetMagnitud(), "UD");
  EXPECT_TRUE(unidad.Prior());
  EXPECT_EQ(unidad.GetMagnitud(), "KG");
  EXPECT_TRUE(unidad.Last());
  EXPECT_EQ(unidad.GetMagnitud(), "UD");

  int steps = 0;
  for (bool more = unidad.First(); more; more = unidad.Next()) ++steps;
  EXPECT_EQ(steps, 3);

  db::Query empty(database, tr);
  empty.SetSQL("SELECT * FROM MAGNITUD WHERE 1 = 0");
  empty.Open();
  unidad.SetBrowse(&empty);
  EXPECT_FALSE(unidad.First());
  EXPECT_FALSE(unidad.Last());
  EXPECT_EQ(unidad.GetMagnitud(), "UD");
}

TEST_F(MagnitudTest, NextFreeCodeOfTwoCharacters) {
  Run("INSERT INTO MAGNITUD VALUES ('1', 'Uno', 'N', 'N')");
  Run("INSERT INTO MAGNITUD VALUES ('2', 'Dos', 'N', 'N')");
  TMagnitud unidad;
  EXPECT_EQ(unidad.GetSiguienteCodigo(q).AsString(), "3");
}

}  // namespace

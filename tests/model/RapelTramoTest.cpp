// Rebate tiers on their own: the row by its two-part key, whole bounds in
// storage, and a load that keeps its reading errors to itself.
#include "model/pricing/RapelTramo.h"

#include <gtest/gtest.h>

#include "tests/model/CompanyDbFixture.h"

namespace {

using company_db_fixture::CompanyDbFixture;

// Each test works through the fixture's sql_ and query_ and its Count helper, which counts the
// rows of a table that match a condition.
class RapelTramoTest : public CompanyDbFixture {
protected:
  // Sets all five fields in one call, so each test can state a whole row; a tier's key is the
  // rebate number plus the tier number.
  static void Tramo(TRapelTramo& tramo, int rapel, int numero, double inicial, double final,
                    double cuantia) {
    tramo.SetRapel(rapel);
    tramo.SetTramo(numero);
    tramo.SetUdsInicial(inicial);
    tramo.SetUdsFinal(final);
    tramo.SetCuantia(cuantia);
  }
};

TEST_F(RapelTramoTest, InsertDropsTheBoundsFractionSelectAndDeleteByBothNumbers) {
  TRapelTramo primero;
  // The bounds -0.5 and 99.7 come back from Select as 0 and 99, so the stored bounds lose their
  // fraction toward zero while the amount 1.25 keeps its own.
  Tramo(primero, 31, 1, -0.5, 99.7, 1.25);
  ASSERT_EQ(primero.Insert(sql_), 1);
  TRapelTramo segundo;
  Tramo(segundo, 31, 2, 99.7, 0, 2);
  ASSERT_EQ(segundo.Insert(sql_), 1);

  TRapelTramo leido;
  leido.SetRapel(31);
  leido.SetTramo(1);
  ASSERT_EQ(leido.Select(query_), 1);
  EXPECT_DOUBLE_EQ(leido.GetUdsInicial(), 0);
  EXPECT_DOUBLE_EQ(leido.GetUdsFinal(), 99);
  EXPECT_DOUBLE_EQ(leido.GetCuantia(), 1.25);
  // A successful Select clears the new flag; the unmatched Select below leaves it set.
  EXPECT_FALSE(leido.GetNuevo());

  // A tier that is not stored leaves the object as it was.
  TRapelTramo ausente;
  Tramo(ausente, 31, 3, 5, 6, 7);
  EXPECT_EQ(ausente.Select(query_), 0);
  EXPECT_DOUBLE_EQ(ausente.GetUdsInicial(), 5);
  EXPECT_DOUBLE_EQ(ausente.GetCuantia(), 7);
  EXPECT_TRUE(ausente.GetNuevo());

  // Delete matches on both key parts, so tier 2 of the same rebate is still there.
  EXPECT_EQ(primero.Delete(sql_), 1);
  EXPECT_EQ(Count("RAPEL_TRAMO", "RAPEL_ = 31"), 1);
  EXPECT_EQ(Count("RAPEL_TRAMO", "RAPEL_ = 31 AND TRAMO_ = 2"), 1);
}

TEST_F(RapelTramoTest, SetDatosStopsQuietlyAtAMissingColumn) {
  TRapelTramo tramo;
  Tramo(tramo, 1, 1, 1, 30, 9);
  // UDS_FINAL is missing, so SetDatos stops there: UDS_FINAL and CUANTIA keep 30 and 9, although
  // the row carries CUANTIA as 7.5.
  query_.SetSQL(
      "SELECT 4 AS RAPEL_, 2 AS TRAMO_, 10 AS UDS_INICIAL, 7.5 AS CUANTIA FROM RDB$DATABASE");
  query_.Open();
  EXPECT_NO_THROW(tramo.SetDatos(query_));
  query_.Close();
  EXPECT_EQ(tramo.GetRapel(), 4);
  EXPECT_EQ(tramo.GetTramo(), 2);
  EXPECT_DOUBLE_EQ(tramo.GetUdsInicial(), 10);
  EXPECT_DOUBLE_EQ(tramo.GetUdsFinal(), 30);
  EXPECT_DOUBLE_EQ(tramo.GetCuantia(), 9);
}

}  // namespace

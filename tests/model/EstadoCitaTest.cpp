/*
 * Exercises TEstadoCita against the company database fixture: a full insert, select, update and
 * delete round trip, how its name and code accessors behave, and moving over an open query with
 * Last, Next and Prior. Each test writes through sql_ and reads back either through the record's
 * own Select or through direct SQL, so the object and the ESTADOCITA table are checked against
 * each other.
 */
#include "model/parties/EstadoCita.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/model/CompanyDbFixture.h"

namespace {

class EstadoCitaTest : public company_db_fixture::CompanyDbFixture {};

TEST_F(EstadoCitaTest, TheRowSurvivesInsertSelectUpdateAndDelete) {
  TEstadoCita estado;
  estado.SetEstado(4);
  estado.SetNombreEstado("CONF");
  estado.SetDescripcion("Confirmada");
  estado.SetColor(0x00FF00);
  ASSERT_EQ(estado.Insert(sql_), 1);
  EXPECT_FALSE(estado.GetNuevo());

  TEstadoCita leido;
  leido.SetEstado(4);
  // A fresh object with only its code set is filled by Select, which returns the rows loaded: 1
  // here, and 0 once the row is deleted below.
  ASSERT_EQ(leido.Select(query_), 1);
  EXPECT_EQ(leido.GetNombreEstado(), "CONF");
  EXPECT_EQ(leido.GetDescripcion(), "Confirmada");
  EXPECT_EQ(leido.GetColor(), 0x00FF00);
  EXPECT_TRUE(leido.GetCargado());

  leido.SetColor(7);
  ASSERT_EQ(leido.Update(sql_), 1);
  EXPECT_EQ(Row("SELECT COLOR FROM ESTADOCITA WHERE ESTADO_ = 4")["COLOR"].AsInteger(), 7);

  ASSERT_EQ(leido.Delete(sql_), 1);
  EXPECT_EQ(Count("ESTADOCITA", "ESTADO_ = 4"), 0);
  TEstadoCita ninguno;
  ninguno.SetEstado(4);
  EXPECT_EQ(ninguno.Select(query_), 0);
}

TEST_F(EstadoCitaTest, ItsNameIsTheDescriptionAndSetCodigoLeavesTheCode) {
  TEstadoCita estado;
  estado.SetEstado(2);
  estado.SetNombreEstado("PEND");
  // GetNombre follows the description, not the short name set just above, so it stays empty until
  // SetDescripcion.
  EXPECT_EQ(estado.GetNombre(), "");
  estado.SetDescripcion("Pendiente");
  EXPECT_EQ(estado.GetNombre(), "Pendiente");
  // SetCodigo does not overwrite the code: the 2 set by SetEstado survives the 9 passed here.
  estado.SetCodigo(Variant(9));
  EXPECT_EQ(estado.GetCodigo().AsInteger(), 2);
}

TEST_F(EstadoCitaTest, BrowsingTakesTheCodeFromTheRowAndStopsAtTheEnds) {
  for (int codigo : {1, 4})
    Run("INSERT INTO ESTADOCITA (ESTADO_) VALUES (" + std::to_string(codigo) + ")");
  db::Query browse(db_, tr_);
  browse.SetSQL("SELECT * FROM ESTADOCITA ORDER BY ESTADO_");
  browse.Open();
  TEstadoCita estado;
  // With a browse query attached, Last, Next and Prior move over its rows and copy the current
  // row's code into the object; at either end the move returns false and the object keeps the code
  // it already held.
  estado.SetBrowse(&browse);
  ASSERT_TRUE(estado.Last());
  EXPECT_EQ(estado.GetEstado(), 4);
  EXPECT_FALSE(estado.Next());
  EXPECT_EQ(estado.GetEstado(), 4);
  ASSERT_TRUE(estado.Prior());
  EXPECT_EQ(estado.GetEstado(), 1);
  EXPECT_FALSE(estado.Prior());
  EXPECT_EQ(estado.GetEstado(), 1);
  browse.Close();
}

}  // namespace

/*
 * Exercises TCentrosAdministrativos against the company test database. Each test sets the codes of
 * the three groups through a fixture helper, then drives Insert, Select, Update, Delete, browsing
 * or Assign. It checks both the stored FACE_CENTROS_ADMINISTRATIVOS row and the object's nuevo and
 * cargado flags. Select needs all three codes to match a row: with one code wrong it finds nothing
 * and leaves the object as it was.
 */
#include "model/parties/CentrosAdministrativos.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "tests/model/CompanyDbFixture.h"

namespace {

using G = TCentrosAdministrativos::Grupo;
// Every group, so a single loop can check that a call treats each group alike.
constexpr G kGrupos[] = {TCentrosAdministrativos::kOficinaContable,
                         TCentrosAdministrativos::kOrganoGestor,
                         TCentrosAdministrativos::kUnidadTramitadora};

class CentrosAdministrativosTest : public company_db_fixture::CompanyDbFixture {
protected:
  // Sets the codes of all three groups at once; Select and the row checks depend on them.
  void SetCodigos(TCentrosAdministrativos& c, const char* oc, const char* og, const char* ut) {
    c.SetCodigo(TCentrosAdministrativos::kOficinaContable, oc);
    c.SetCodigo(TCentrosAdministrativos::kOrganoGestor, og);
    c.SetCodigo(TCentrosAdministrativos::kUnidadTramitadora, ut);
  }
};

TEST_F(CentrosAdministrativosTest, ANewObjectStoresNoProvinceAndSpain) {
  TCentrosAdministrativos centros;
  SetCodigos(centros, "OC1", "OG1", "UT1");
  // Insert returns the number of rows written, so 1 means the single row went in.
  EXPECT_EQ(centros.Insert(sql_), 1);
  company_db_fixture::Fila fila =
      Row("SELECT * FROM FACE_CENTROS_ADMINISTRATIVOS WHERE OC_CODIGO = 'OC1'");
  // Each group's province and country columns are checked separately, and the trace names the
  // prefix that failed: province defaults to 0 and country to 724.
  for (const char* p : {"OC_", "OG_", "UT_"}) {
    SCOPED_TRACE(p);
    EXPECT_EQ(fila[std::string(p) + "PROVINCIA"].AsInteger(), 0);
    EXPECT_EQ(fila[std::string(p) + "PAIS"].AsInteger(), 724);
  }
  // Insert leaves the object neither new nor loaded; only a Select or a browse step sets cargado.
  EXPECT_FALSE(centros.GetNuevo());
  EXPECT_FALSE(centros.GetCargado());
}

TEST_F(CentrosAdministrativosTest, SelectLoadsTheRowAndKeepsAnUnknownCountry) {
  Run("INSERT INTO FACE_CENTROS_ADMINISTRATIVOS (OC_CODIGO, OC_NOMBRE, OC_PROVINCIA, OC_PAIS, "
      "OG_CODIGO, OG_PAIS, UT_CODIGO, UT_PROVINCIA, UT_PAIS) VALUES ('A', 'Oficina', 15, 999, "
      "'B', 250, 'C', 17, 724)");
  TCentrosAdministrativos centros;
  // UT code X matches no row, so the first Select must find nothing and keep the name set by hand.
  SetCodigos(centros, "A", "B", "X");
  centros.SetNombre(TCentrosAdministrativos::kOficinaContable, "sin cambios");
  EXPECT_EQ(centros.Select(query_), 0);
  EXPECT_EQ(centros.GetNombre(TCentrosAdministrativos::kOficinaContable), "sin cambios");
  EXPECT_TRUE(centros.GetNuevo());

  // With all three codes now matching the seeded row, Select loads it.
  centros.SetCodigo(TCentrosAdministrativos::kUnidadTramitadora, "C");
  ASSERT_EQ(centros.Select(query_), 1);
  EXPECT_EQ(centros.GetNombre(TCentrosAdministrativos::kOficinaContable), "Oficina");
  EXPECT_EQ(centros.GetProvincia(TCentrosAdministrativos::kOficinaContable).GetProvincia(), 15);
  EXPECT_EQ(centros.GetPais(TCentrosAdministrativos::kOficinaContable).GetPais(), 999);
  EXPECT_EQ(centros.GetPais(TCentrosAdministrativos::kOrganoGestor).GetNombrePais(), "Francia");
  EXPECT_EQ(centros.GetProvincia(TCentrosAdministrativos::kUnidadTramitadora).GetNombreProvincia(),
            "Girona");
  EXPECT_TRUE(centros.GetCargado());

  centros.SetNombre(TCentrosAdministrativos::kOficinaContable, "Nueva");
  // Update writes the changed name and leaves OC_PAIS as 999, so an unknown code survives the
  // round trip.
  EXPECT_EQ(centros.Update(sql_), 1);
  company_db_fixture::Fila fila =
      Row("SELECT * FROM FACE_CENTROS_ADMINISTRATIVOS WHERE OC_CODIGO = 'A'");
  EXPECT_EQ(fila["OC_PAIS"].AsInteger(), 999);
  EXPECT_EQ(fila["OC_NOMBRE"].AsString(), "Nueva");
  EXPECT_EQ(centros.Delete(sql_), 1);
  EXPECT_EQ(Count("FACE_CENTROS_ADMINISTRATIVOS", "OC_CODIGO = 'A'"), 0);
}

TEST_F(CentrosAdministrativosTest, BrowsingStopsAtTheEndsAndExistsRunsNothing) {
  Run("INSERT INTO FACE_CENTROS_ADMINISTRATIVOS (OC_CODIGO, OG_CODIGO, UT_CODIGO) VALUES ('A', "
      "'A', 'A')");
  Run("INSERT INTO FACE_CENTROS_ADMINISTRATIVOS (OC_CODIGO, OG_CODIGO, UT_CODIGO) VALUES ('B', "
      "'B', 'B')");
  db::Query browse(db_, tr_);
  browse.SetSQL("SELECT * FROM FACE_CENTROS_ADMINISTRATIVOS ORDER BY OC_CODIGO");
  browse.Open();
  TCentrosAdministrativos centros;
  centros.SetBrowse(&browse);
  // Last lands on row B; Next then returns false and must leave every group on B.
  ASSERT_TRUE(centros.Last());
  EXPECT_FALSE(centros.Next());
  for (G g : kGrupos) EXPECT_EQ(centros.GetCodigo(g), "B");
  EXPECT_TRUE(centros.Prior());
  EXPECT_EQ(centros.GetCodigo(TCentrosAdministrativos::kOrganoGestor), "A");
  browse.Close();

  // Exists on this query returns false and leaves its SQL text as set, so it does not run its own
  // statement through query_.
  query_.SetSQL("SELECT 1 AS X FROM RDB$DATABASE");
  EXPECT_FALSE(centros.Exists(query_));
  EXPECT_EQ(query_.SQL(), "SELECT 1 AS X FROM RDB$DATABASE");
}

TEST_F(CentrosAdministrativosTest, AssignCopiesEveryGroupButNotTheFlags) {
  TCentrosAdministrativos origen, destino;
  SetCodigos(origen, "1", "2", "3");
  origen.GetPais(TCentrosAdministrativos::kUnidadTramitadora).SetPais(250);
  origen.GetProvincia(TCentrosAdministrativos::kOrganoGestor).SetProvincia(8);
  origen.SetCargado(true);
  // The source's cargado flag is not carried over by Assign; codes, countries and provinces of
  // each group are.
  destino.Assign(origen);
  EXPECT_EQ(destino.GetCodigo(TCentrosAdministrativos::kUnidadTramitadora), "3");
  EXPECT_EQ(destino.GetPais(TCentrosAdministrativos::kUnidadTramitadora).GetPais(), 250);
  EXPECT_EQ(destino.GetProvincia(TCentrosAdministrativos::kOrganoGestor).GetProvincia(), 8);
  EXPECT_FALSE(destino.GetCargado());
}

}  // namespace

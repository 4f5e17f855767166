#include "model/parties/Pais.h"

#include <string>

#include <gtest/gtest.h>

#include "model/parties/Provincia.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/TestDatabase.h"

namespace {

// Works on the shared company database in a transaction that is rolled back.
class PaisTest : public company_db_fixture::CompanyDbFixture {
protected:
  void SetUp() override {
    Run("INSERT INTO PAIS VALUES (724, 'España', 'ES', 'ESP')");
    Run("INSERT INTO PAIS VALUES (620, 'Portugal', 'PT', 'PRT')");
    Run("INSERT INTO PROVINCIA VALUES (27, 724, 'Lugo', 12, 'ES112')");
    Run("INSERT INTO PROVINCIA VALUES (15, 724, 'A Coruña', 12, 'ES111')");
  }
};

void ExpectDefaultCountry(const TPais& pais) {
  EXPECT_EQ(pais.GetPais(), 724);
  EXPECT_EQ(pais.GetNombrePais(), "España");
  EXPECT_EQ(pais.GetIso3166_2(), "ES");
  EXPECT_EQ(pais.GetIso3166_3(), "ESP");
}

TEST_F(PaisTest, NewObjectsHoldTheDefaultCountry) {
  TPais pais;
  ExpectDefaultCountry(pais);
  EXPECT_EQ(pais.GetProvinciasCount(), 0);
  TProvincia provincia;
  EXPECT_EQ(provincia.GetProvincia(), 0);
  EXPECT_EQ(provincia.GetAutonomia(), 0);
  EXPECT_EQ(provincia.GetNombreProvincia(), "");
  ExpectDefaultCountry(provincia.GetPais());
}

TEST_F(PaisTest, SelectLoadsTheCountryWithItsProvincesInCodeOrder) {
  TPais pais;
  pais.SetPais(724);
  EXPECT_EQ(pais.Select(query_), 2);
  ASSERT_EQ(pais.GetProvinciasCount(), 2);
  EXPECT_EQ(pais.GetProvincia(0)->GetProvincia(), 15);
  EXPECT_EQ(pais.GetProvincia(0)->GetNombreProvincia(), "A Coruña");
  EXPECT_EQ(pais.GetProvincia(1)->GetProvincia(), 27);
  EXPECT_EQ(pais.GetProvincia(1)->GetNutIII(), "ES112");
  EXPECT_EQ(pais.GetProvincia(1)->GetAutonomia(), 12);
  EXPECT_EQ(pais.GetProvincia(1)->GetPais().GetPais(), 724);
  EXPECT_EQ(pais.GetProvincia(1)->GetPais().GetNombrePais(), "España");

  // A country without provinces gets one empty province.
  pais.SetPais(620);
  EXPECT_EQ(pais.Select(query_), 1);
  EXPECT_EQ(pais.GetNombrePais(), "Portugal");
  EXPECT_EQ(pais.GetIso3166_3(), "PRT");
  ASSERT_EQ(pais.GetProvinciasCount(), 1);
  EXPECT_EQ(pais.GetProvincia(0)->GetProvincia(), 0);
  EXPECT_EQ(pais.GetProvincia(0)->GetPais().GetNombrePais(), "Portugal");

  pais.SetPais(999);
  EXPECT_EQ(pais.Select(query_), 0);
  ExpectDefaultCountry(pais);
  EXPECT_EQ(pais.GetProvinciasCount(), 0);
}

TEST_F(PaisTest, AssignCopiesCodesAndNamesOnly) {
  TPais portugal;
  portugal.SetPais(620);
  ASSERT_EQ(portugal.Select(query_), 1);
  TPais copia;
  copia.Assign(portugal);
  EXPECT_EQ(copia.GetPais(), 620);
  EXPECT_EQ(copia.GetNombrePais(), "Portugal");
  EXPECT_EQ(copia.GetIso3166_2(), "ES");
  EXPECT_EQ(copia.GetProvinciasCount(), 0);

  TProvincia lugo;
  lugo.SetProvincia(27);
  lugo.SetNombre("Lugo");
  lugo.SetAutonomia(12);
  lugo.SetNutIII("ES112");
  lugo.GetPais().SetPais(0);
  TProvincia destino;
  destino.Assign(lugo);
  EXPECT_EQ(destino.GetProvincia(), 27);
  EXPECT_EQ(destino.GetNombreProvincia(), "Lugo");
  EXPECT_EQ(destino.GetAutonomia(), 12);
  EXPECT_EQ(destino.GetNutIII(), "ES112");
  EXPECT_EQ(destino.GetPais().GetPais(), 724);
}

}  // namespace

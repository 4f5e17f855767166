#include "model/parties/Pais.h"

#include <string>

#include <gtest/gtest.h>

#include "model/parties/NombreOTexto.h"
#include "model/parties/Provincia.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/TestDatabase.h"

namespace {

// Works on the shared company database, whose seed rows hold the countries
// and Spain's regions and provinces, in a transaction that is rolled back.
class PaisTest : public company_db_fixture::CompanyDbFixture {};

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
  EXPECT_EQ(pais.Select(query_), 52);
  ASSERT_EQ(pais.GetProvinciasCount(), 52);
  for (int i = 0; i < 52; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pais.GetProvincia(i)->GetProvincia(), i + 1);
    EXPECT_EQ(pais.GetProvincia(i)->GetPais().GetPais(), 724);
    EXPECT_EQ(pais.GetProvincia(i)->GetPais().GetNombrePais(), "España");
  }
  EXPECT_EQ(pais.GetProvincia(14)->GetNombreProvincia(), "A Coruña");
  EXPECT_EQ(pais.GetProvincia(26)->GetNombreProvincia(), "Lugo");
  EXPECT_EQ(pais.GetProvincia(26)->GetNutIII(), "ES112");
  EXPECT_EQ(pais.GetProvincia(26)->GetAutonomia(), 12);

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

TEST_F(PaisTest, ProvinceSelectFindsTheProvinceWithinItsCountry) {
  TProvincia lugo;
  lugo.SetProvincia(27);
  lugo.GetPais().SetNombre("otro");
  EXPECT_EQ(lugo.Select(query_), 1);
  EXPECT_EQ(lugo.GetProvincia(), 27);
  EXPECT_EQ(lugo.GetNombreProvincia(), "Lugo");
  EXPECT_EQ(lugo.GetAutonomia(), 12);
  EXPECT_EQ(lugo.GetNutIII(), "ES112");
  ExpectDefaultCountry(lugo.GetPais());
  EXPECT_FALSE(query_.Active());
  EXPECT_TRUE(lugo.GetNuevo());
  EXPECT_FALSE(lugo.GetCargado());

  // Province 27 of Portugal does not exist: the code stays (owners write it
  // back), everything else of the province is emptied, the country kept.
  lugo.GetPais().SetPais(620);
  lugo.GetPais().SetNombre("Portugal");
  EXPECT_EQ(lugo.Select(query_), 0);
  EXPECT_EQ(lugo.GetProvincia(), 27);
  EXPECT_EQ(lugo.GetNombreProvincia(), "");
  EXPECT_EQ(lugo.GetAutonomia(), 0);
  EXPECT_EQ(lugo.GetNutIII(), "");
  EXPECT_EQ(lugo.GetPais().GetPais(), 620);
  EXPECT_EQ(lugo.GetPais().GetNombrePais(), "Portugal");

  TProvincia ninguna;
  ninguna.SetProvincia(99);
  ninguna.SetNombre("Inventada");
  ninguna.SetNutIII("ES999");
  EXPECT_EQ(ninguna.Select(query_), 0);
  EXPECT_EQ(ninguna.GetProvincia(), 99);
  EXPECT_EQ(ninguna.GetNombreProvincia(), "");
  EXPECT_EQ(ninguna.GetNutIII(), "");
  ExpectDefaultCountry(ninguna.GetPais());
}

// The shown country is the one of the province's region: without a region,
// or with a region of no country, the province has none.
TEST_F(PaisTest, AProvinceWithoutARegionCountryEndsWithoutCountry) {
  Run("INSERT INTO PAIS VALUES (990, 'Pruebas', 'XT', 'XTS')");
  Run("INSERT INTO AUTONOMIA VALUES (90, 'Sin país', NULL)");
  Run("INSERT INTO PROVINCIA VALUES (1, 990, 'Sin región', 91, 'XT001')");
  Run("INSERT INTO PROVINCIA VALUES (2, 990, 'Región sin país', 90, 'XT002')");
  for (int codigo : {1, 2}) {
    SCOPED_TRACE(codigo);
    TProvincia provincia;
    provincia.SetProvincia(codigo);
    provincia.GetPais().SetPais(990);
    EXPECT_EQ(provincia.Select(query_), 1);
    EXPECT_EQ(provincia.GetNombreProvincia(), codigo == 1 ? "Sin región" : "Región sin país");
    EXPECT_EQ(provincia.GetPais().GetPais(), 0);
    EXPECT_EQ(provincia.GetPais().GetNombrePais(), "");
    EXPECT_EQ(provincia.GetPais().GetIso3166_2(), "ES");
    EXPECT_EQ(provincia.GetPais().GetIso3166_3(), "ESP");
  }
}

TEST_F(PaisTest, LoadNombreGivesTheNameOfACodeOrChangesNothing) {
  TProvincia provincia;
  provincia.SetProvincia(27);
  provincia.SetAutonomia(5);
  EXPECT_TRUE(provincia.LoadNombre(query_));
  EXPECT_EQ(provincia.GetNombreProvincia(), "Lugo");
  EXPECT_EQ(provincia.GetAutonomia(), 5);  // only the name
  EXPECT_FALSE(query_.Active());
  provincia.SetProvincia(99);
  EXPECT_FALSE(provincia.LoadNombre(query_));
  EXPECT_EQ(provincia.GetNombreProvincia(), "Lugo");

  TPais pais;
  pais.SetPais(620);
  EXPECT_TRUE(pais.LoadNombre(query_));
  EXPECT_EQ(pais.GetNombrePais(), "Portugal");
  EXPECT_EQ(pais.GetIso3166_2(), "ES");  // only the name
  pais.SetPais(999);
  EXPECT_FALSE(pais.LoadNombre(query_));
  EXPECT_EQ(pais.GetNombrePais(), "Portugal");
  EXPECT_EQ(pais.GetPais(), 999);
}

// What an owner stores beside a code: the reference table's name when it has
// the code, else the owner's own text.
TEST_F(PaisTest, NombreOTextoPrefersTheStoredNameOverTheOwnersText) {
  TProvincia provincia;
  provincia.SetProvincia(15);
  EXPECT_EQ(NombreOTexto(provincia, query_, "La Coruña"), "A Coruña");
  provincia.SetProvincia(0);
  EXPECT_EQ(NombreOTexto(provincia, query_, "Algarve"), "Algarve");
  provincia.SetProvincia(15);
  provincia.GetPais().SetPais(620);  // no provinces of Portugal
  EXPECT_EQ(NombreOTexto(provincia, query_, ""), "");

  TPais pais;
  pais.SetPais(250);
  EXPECT_EQ(NombreOTexto(pais, query_, "France"), "Francia");
  pais.SetPais(0);
  EXPECT_EQ(NombreOTexto(pais, query_, "Ninguno"), "Ninguno");
}

// While names are held fixed each code is read once, found or not; the
// owner's text still stands for a code the table lacks, and the objects
// still take the names found. Closing the scope reads the table again.
TEST_F(PaisTest, NombresLugarFijosReadEachCodeOnce) {
  TProvincia provincia;
  provincia.SetProvincia(15);
  TPais pais;
  pais.SetPais(250);
  {
    TNombresLugarFijos fijos;
    EXPECT_EQ(NombreOTexto(provincia, query_, "La Coruña"), "A Coruña");
    EXPECT_EQ(NombreOTexto(pais, query_, "France"), "Francia");
    TPais ninguno;
    ninguno.SetPais(0);
    EXPECT_EQ(NombreOTexto(ninguno, query_, "Ninguno"), "Ninguno");
    Run("UPDATE PROVINCIA SET PROVINCIA = 'Coruña' WHERE PAIS_ = 724 AND PROVINCIA_ = 15");
    Run("UPDATE PAIS SET PAIS = 'Gallia' WHERE PAIS_ = 250");
    Run("INSERT INTO PAIS (PAIS_, PAIS) VALUES (0, 'Cero')");
    TProvincia otra;
    otra.SetProvincia(15);
    EXPECT_EQ(NombreOTexto(otra, query_, ""), "A Coruña");
    EXPECT_EQ(otra.GetNombreProvincia(), "A Coruña");
    TPais otro;
    otro.SetPais(250);
    EXPECT_EQ(NombreOTexto(otro, query_, ""), "Francia");
    EXPECT_EQ(otro.GetNombrePais(), "Francia");
    EXPECT_EQ(NombreOTexto(ninguno, query_, "Ninguno"), "Ninguno");
  }
  EXPECT_EQ(NombreOTexto(provincia, query_, ""), "Coruña");
  TPais cero;
  cero.SetPais(0);
  EXPECT_EQ(NombreOTexto(cero, query_, "Ninguno"), "Cero");
}

}  // namespace

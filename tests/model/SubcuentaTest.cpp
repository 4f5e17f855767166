/*
 * Tests TSubcuenta, a customer's numbered sub-account, on the company fixture database. Select
 * finds the row by customer and number and fills the sub-account's data, route, province and
 * country, then loads the whole customer. SetDatos reads only the columns the query brings and
 * clears nothing first. Assign copies data and codes but leaves the destination's customer in
 * place.
 */
#include "model/parties/Subcuenta.h"

#include <string>

#include <gtest/gtest.h>

#include "model/parties/Cliente.h"
#include "model/parties/Ruta.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

class SubcuentaTest : public company_db_fixture::CompanyDbFixture {
protected:
  testing_support::ScriptedDialogs dialogs_;  // any box fails the test

  void SeedCliente12() {
    // Customer 12 with sub-account 3. Reference, route and observations are NULL so the tests can
    // see how NULLs are read.
    Run("INSERT INTO CLIENTE (CLIENTE_, NOMBRE, NIF) VALUES (12, 'Doce', 'B12')");
    Run("INSERT INTO SUBCUENTA (CLIENTE_, NUMERO, DESCRIPCION, REFERENCIA, RUTA_, OBSERVACIONES, "
        "PROVINCIA_, PAIS_, SCLONGITUD, SCLATITUD, EAN13) VALUES (12, 3, 'Local tres', NULL, NULL, "
        "NULL, 27, 724, -7.55, 43.01, '8400000000001')");
  }
};

TEST_F(SubcuentaTest, SelectLoadsTheRowAndTheWholeCustomer) {
  SeedCliente12();
  TSubcuenta subcuenta;
  // Preset values that the NULL columns of the row either overwrite or leave standing.
  subcuenta.GetRuta().SetRuta("R1");
  subcuenta.GetDatos().REFERENCIA = "vieja";
  subcuenta.GetDatos().OBSERVACIONES = "vieja";
  subcuenta.GetCliente().SetCliente(12);
  subcuenta.SetNumero(3);
  ASSERT_EQ(subcuenta.Select(query_), 1);

  const TSubcuenta::Datos& d = subcuenta.GetDatos();
  EXPECT_EQ(d.DESCRIPCION, "Local tres");
  EXPECT_EQ(d.EAN13, "8400000000001");
  // NULL texts read as empty; a NULL route keeps the code.
  EXPECT_EQ(d.REFERENCIA, "");
  EXPECT_EQ(d.OBSERVACIONES, "");
  // The route column is NULL, yet the preset code R1 stays.
  EXPECT_EQ(subcuenta.GetRuta().GetRuta(), "R1");
  EXPECT_EQ(subcuenta.GetProvincia().GetProvincia(), 27);
  EXPECT_EQ(subcuenta.GetPais().GetPais(), 724);
  EXPECT_DOUBLE_EQ(d.SCLONGITUD, -7.55);
  EXPECT_DOUBLE_EQ(d.SCLATITUD, 43.01);
  EXPECT_EQ(subcuenta.GetCliente().GetNombre(), "Doce");
  EXPECT_EQ(subcuenta.GetCliente().GetDatos().NIF, "B12");
  // Select also reads the customer row and marks the customer loaded.
  EXPECT_TRUE(subcuenta.GetCliente().GetCargado());
}

TEST_F(SubcuentaTest, AMissingSubAccountChangesNothing) {
  SeedCliente12();
  TSubcuenta subcuenta;
  subcuenta.GetCliente().SetCliente(12);
  subcuenta.SetNumero(4);
  subcuenta.GetDatos().DESCRIPCION = "mía";
  // Number 4 is not stored: Select returns 0 and touches neither the data nor the customer.
  EXPECT_EQ(subcuenta.Select(query_), 0);
  EXPECT_EQ(subcuenta.GetDatos().DESCRIPCION, "mía");
  EXPECT_EQ(subcuenta.GetCliente().GetNombre(), "");
  EXPECT_FALSE(subcuenta.GetCliente().GetCargado());
}

TEST_F(SubcuentaTest, ARowWithoutCountryLeavesBothCountryCodes) {
  SeedCliente12();
  // Only three columns, with no country among them.
  query_.SetSQL("SELECT CLIENTE_, NUMERO, PROVINCIA_ FROM SUBCUENTA WHERE CLIENTE_ = 12");
  ASSERT_TRUE(query_.OpenFirst());
  TSubcuenta subcuenta;
  subcuenta.GetPais().SetPais(250);
  subcuenta.GetProvincia().GetPais().SetPais(250);
  subcuenta.GetDatos().DESCRIPCION = "mía";
  subcuenta.SetDatos(query_);
  query_.Close();
  EXPECT_EQ(subcuenta.GetProvincia().GetProvincia(), 27);
  // Without a country column, both the sub-account's country and its province's country keep 250.
  EXPECT_EQ(subcuenta.GetPais().GetPais(), 250);
  EXPECT_EQ(subcuenta.GetProvincia().GetPais().GetPais(), 250);
  EXPECT_EQ(subcuenta.GetNumero(), 3);
  EXPECT_EQ(subcuenta.GetCliente().GetCliente(), 12);
  EXPECT_EQ(subcuenta.GetDatos().DESCRIPCION, "mía");  // no clear first
}

TEST(Subcuenta, AssignCopiesTheRouteCodeButNotItsDescriptionNorTheCustomer) {
  TSubcuenta origen;
  origen.SetNumero(3);
  origen.GetDatos().DESCRIPCION = "Local";
  origen.GetDatos().REFERENCIA = "REF";
  origen.GetDatos().SCLONGITUD = 1.5;
  origen.GetRuta().SetRuta("R7");
  origen.GetRuta().SetDescripcion("Ruta norte");
  origen.GetProvincia().SetProvincia(27);
  origen.GetPais().SetPais(250);
  origen.GetCliente().SetCliente(12);

  TSubcuenta destino;
  destino.GetCliente().SetCliente(40);
  destino.Assign(origen);
  EXPECT_EQ(destino.GetNumero(), 3);
  EXPECT_EQ(destino.GetDatos().DESCRIPCION, "Local");
  EXPECT_EQ(destino.GetDatos().REFERENCIA, "REF");
  EXPECT_DOUBLE_EQ(destino.GetDatos().SCLONGITUD, 1.5);
  EXPECT_EQ(destino.GetRuta().GetRuta(), "R7");
  // Only the route code is copied; the description stays empty.
  EXPECT_EQ(destino.GetRuta().GetDescripcion(), "");
  EXPECT_EQ(destino.GetProvincia().GetProvincia(), 27);
  EXPECT_EQ(destino.GetPais().GetPais(), 250);
  // The destination keeps customer 40 instead of taking 12.
  EXPECT_EQ(destino.GetCliente().GetCliente(), 40);
}

}  // namespace

/*
 * Tests the prospective-customer record against a company database fixture. It checks how the next
 * integer code is chosen, how insert, update, select, exists and delete map the object to its
 * POSIBLECLIENTE row, and how Assign copies it. A fixed clock at 15 March 2026, 10:30, makes the
 * default registration date known. Fila reads a stored row by code, so each test can compare
 * object and row. Zero codes go to the row as NULL, and a round trip keeps the province and
 * country texts the row holds.
 */
#include "model/parties/PosibleCliente.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/parties/Cliente.h"
#include "model/parties/Vendedor.h"
#include "platform/db/Transaction.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/FixedClock.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

class PosibleClienteTest : public company_db_fixture::CompanyDbFixture {
protected:
  testing_support::ScriptedDialogs dialogs_;  // any box fails the test
  // Declared before reloj_ because members are initialized in declaration order, and reloj_ is
  // built from this value.
  const TDateTime ahora_ = EncodeDate(2026, 3, 15) + EncodeTime(10, 30, 0);
  testing_support::FixedClock reloj_{ahora_};

  company_db_fixture::Fila Fila(int codigo) {
    return Row("SELECT * FROM POSIBLECLIENTE WHERE POSIBLECLIENTE_ = " + std::to_string(codigo));
  }
};

// Codes are matched in order against positions 1, 2, 3 and so on. For 1, 2, 3, 5, position 4 holds
// 5, so 4 is free. With no code above its position, the answer is one past the count: 1 for none,
// 8 for seven codes, 4 for three.
TEST_F(PosibleClienteTest, TheNextCodeIsTheFirstPositionWhoseCodeIsAboveIt) {
  struct Caso {
    const char* nombre;
    std::vector<int> codigos;
    int esperado;
  };
  std::vector<int> hasta7;
  for (int i = 1; i <= 7; ++i) hasta7.push_back(i);
  const Caso casos[] = {
      {"none", {}, 1},
      {"1, 2, 3, 5", {1, 2, 3, 5}, 4},
      {"1 to 7", hasta7, 8},
      // Codes below their position are stepped over, as the ERP always did.
      {"0, 1, 2", {0, 1, 2}, 4},
  };
  TPosibleCliente posible;
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // Rolling back to this savepoint undoes the case's inserts, so every case starts from the same
    // table.
    db::PuntoGuardado punto(tr_);
    for (int codigo : caso.codigos)
      Run("INSERT INTO POSIBLECLIENTE (POSIBLECLIENTE_) VALUES (" + std::to_string(codigo) + ")");
    EXPECT_EQ(posible.GetSiguienteCodigo(query_).AsInteger(), caso.esperado);
    punto.Rollback();
  }
}

// Inserts 9999 rows through one prepared statement, rebinding CODIGO each time. The next code is
// 10000, so four digits set no limit.
TEST_F(PosibleClienteTest, NoCeilingStopsTheNextCodeOnATakenOne) {
  sql_.SetSQL("INSERT INTO POSIBLECLIENTE (POSIBLECLIENTE_) VALUES (:CODIGO)");
  for (int codigo = 1; codigo <= 9999; ++codigo) {
    sql_.ParamByName("CODIGO").SetInteger(codigo);
    sql_.ExecQuery();
  }
  sql_.Close();
  TPosibleCliente posible;
  EXPECT_EQ(posible.GetSiguienteCodigo(query_).AsInteger(), 10000);
}

// Province 0, country 0, salesperson "0" and customer 0 are all written as NULL, while empty
// observations become an empty string. The insert clears Nuevo but leaves Cargado false, and only
// the later update sets Cargado.
TEST_F(PosibleClienteTest, ZeroCodesAreStoredAsNullAndEmptyObservationsAsEmptyText) {
  TPosibleCliente posible;
  posible.SetPosibleCliente(5);
  posible.SetNombre("Bar Pepe");
  posible.GetProvincia().SetProvincia(0);
  posible.GetPais().SetPais(0);
  posible.GetVendedor().SetVendedor("0");
  posible.GetCliente().SetCliente(0);
  posible.SetFechaAlta(EncodeDate(2025, 1, 2));
  ASSERT_EQ(posible.Insert(sql_), 1);

  auto fila = Fila(5);
  EXPECT_TRUE(fila["PROVINCIA_"].IsNull());
  EXPECT_TRUE(fila["PAIS_"].IsNull());
  EXPECT_TRUE(fila["VENDEDOR_CLI"].IsNull());
  EXPECT_TRUE(fila["CLIENTE_"].IsNull());
  ASSERT_FALSE(fila["OBSERVACIONES"].IsNull());
  EXPECT_EQ(fila["OBSERVACIONES"].AsString(), "");
  EXPECT_EQ(fila["NOMBRE"].AsString(), "Bar Pepe");
  EXPECT_FALSE(posible.GetNuevo());
  EXPECT_FALSE(posible.GetCargado());

  // A salesperson and a customer are written as their codes.
  posible.GetVendedor().SetVendedor("V1");
  posible.GetCliente().SetCliente(12);
  ASSERT_EQ(posible.Update(sql_), 1);
  fila = Fila(5);
  EXPECT_EQ(fila["VENDEDOR_CLI"].AsString(), "V1");
  EXPECT_EQ(fila["CLIENTE_"].AsInteger(), 12);
  EXPECT_TRUE(posible.GetCargado());
}

// Clear sets the registration date to the clock's moment. An insert with date 0 puts that moment
// back into the object, stores only its day and gives the row country 724, "España". An update
// keeps 0, which the row shows as the zero day of TDateTime, 30 December 1899.
TEST_F(PosibleClienteTest, AClearedProspectStoresSpainTodayAndTheUpdateKeepsAZeroDate) {
  TPosibleCliente posible;
  posible.Clear();
  EXPECT_EQ(posible.GetDatos().FECHAALTA, ahora_);
  posible.SetPosibleCliente(6);
  posible.SetFechaAlta(0);
  ASSERT_EQ(posible.Insert(sql_), 1);
  // The object keeps the moment; the row keeps the day.
  EXPECT_EQ(posible.GetDatos().FECHAALTA, ahora_);
  auto fila = Fila(6);
  EXPECT_TRUE(fila["PROVINCIA_"].IsNull());
  EXPECT_EQ(fila["PROVINCIA"].AsString(), "");
  EXPECT_EQ(fila["PAIS_"].AsInteger(), 724);
  EXPECT_EQ(fila["PAIS"].AsString(), "España");
  EXPECT_EQ(fila["FECHAALTA"].AsDateTime(), EncodeDate(2026, 3, 15));

  posible.SetFechaAlta(0);
  ASSERT_EQ(posible.Update(sql_), 1);
  EXPECT_EQ(posible.GetDatos().FECHAALTA, 0);
  EXPECT_EQ(Fila(6)["FECHAALTA"].AsDateTime(), EncodeDate(1899, 12, 30));
}

// NULL observations load as an empty string without stopping the rest of the row from loading.
// Province code 27 also brings its country, 724.
TEST_F(PosibleClienteTest, ANullObservationStillLoadsSalespersonDateAndCustomerLink) {
  Run("INSERT INTO POSIBLECLIENTE (POSIBLECLIENTE_, NOMBRE, OBSERVACIONES, VENDEDOR_CLI, "
      "FECHAALTA, CLIENTE_, PROVINCIA_, PAIS_) VALUES (3, 'Tres', NULL, 'V2', '2024-05-06', 12, "
      "27, 724)");
  TPosibleCliente posible;
  posible.SetPosibleCliente(3);
  ASSERT_EQ(posible.Select(query_), 1);
  EXPECT_EQ(posible.GetDatos().OBSERVACIONES, "");
  EXPECT_EQ(posible.GetVendedor().GetCodigo().AsString(), "V2");
  EXPECT_EQ(posible.GetDatos().FECHAALTA, EncodeDate(2024, 5, 6));
  EXPECT_EQ(posible.GetCliente().GetCliente(), 12);
  EXPECT_EQ(posible.GetProvincia().GetProvincia(), 27);
  EXPECT_EQ(posible.GetProvincia().GetPais().GetPais(), 724);
  EXPECT_EQ(posible.GetPais().GetPais(), 724);
  EXPECT_TRUE(posible.GetCargado());
  EXPECT_FALSE(posible.GetNuevo());
  EXPECT_EQ(posible.GetNombre(), "Tres");
}

// Select overwrites the customer link with the row's, here none, so 5 becomes 0. Selecting a code
// with no row returns 0 and leaves the last data and Nuevo as they were. SetCodigo takes the code
// as text "4" and stores the integer 4.
TEST_F(PosibleClienteTest, SelectClearsTheCustomerLinkAndAMissingCodeChangesNothing) {
  Run("INSERT INTO POSIBLECLIENTE (POSIBLECLIENTE_, NOMBRE, FECHAALTA) VALUES (4, 'Cuatro', "
      "'2024-01-01')");
  TPosibleCliente posible;
  posible.GetCliente().SetCliente(5);
  posible.SetPosibleCliente(4);
  ASSERT_EQ(posible.Select(query_), 1);
  EXPECT_EQ(posible.GetCliente().GetCliente(), 0);

  posible.SetPosibleCliente(40);
  posible.SetNuevo(true);
  EXPECT_EQ(posible.Select(query_), 0);
  EXPECT_EQ(posible.GetDatos().NOMBRE, "Cuatro");
  EXPECT_TRUE(posible.GetNuevo());
  EXPECT_FALSE(posible.Exists(query_));
  posible.SetCodigo(Variant(std::string("4")));
  EXPECT_EQ(posible.GetPosibleCliente(), 4);
  EXPECT_TRUE(posible.Exists(query_));
  EXPECT_EQ(posible.Delete(sql_), 1);
  EXPECT_FALSE(posible.Exists(query_));
}

// The query omits FECHAALTA, so the fill returns false and sets neither Nuevo nor Cargado.
TEST_F(PosibleClienteTest, AFillWithoutARegistrationDateAnswersFalseAndLeavesTheFlags) {
  Run("INSERT INTO POSIBLECLIENTE (POSIBLECLIENTE_, NOMBRE) VALUES (7, 'Siete')");
  query_.SetSQL(
      "SELECT POSIBLECLIENTE_, NIF, NOMBRE, DIRECCION, POBLACION, CPOSTAL, PROVINCIA, PAIS, "
      "PROVINCIA_, PAIS_, EMAIL, NOMCOMERCIAL, TLFFIJO, TLFMOVIL, FAX, OBSERVACIONES, "
      "VENDEDOR_CLI, CLIENTE_ FROM POSIBLECLIENTE WHERE POSIBLECLIENTE_ = 7");
  ASSERT_TRUE(query_.OpenFirst());
  TPosibleCliente posible;
  EXPECT_FALSE(posible.SetDatosConResultado(query_));
  query_.Close();
  EXPECT_TRUE(posible.GetNuevo());
  EXPECT_FALSE(posible.GetCargado());
  EXPECT_EQ(posible.GetDatos().NOMBRE, "Siete");  // read before the missing column
}

TEST_F(PosibleClienteTest, AProspectWrittenBackKeepsItsStoredProvinceAndCountryNames) {
  Run("INSERT INTO POSIBLECLIENTE (POSIBLECLIENTE_, NOMBRE, PROVINCIA, PAIS, PROVINCIA_, PAIS_, "
      "FECHAALTA) VALUES (8, 'Ocho', 'Lugo', 'España', 27, 724, '2024-01-01')");
  // A province the table lacks keeps the prospect's own text.
  Run("INSERT INTO POSIBLECLIENTE (POSIBLECLIENTE_, NOMBRE, PROVINCIA, PAIS, PROVINCIA_, PAIS_, "
      "FECHAALTA) VALUES (9, 'Nueve', 'Ultramar', 'Narnia', 99, 999, '2024-01-01')");
  // Each prospect is selected and updated with no change in between, and the stored texts and
  // codes must come out as they went in.
  for (int codigo : {8, 9}) {
    SCOPED_TRACE(codigo);
    const auto antes = Fila(codigo);
    TPosibleCliente posible;
    posible.SetPosibleCliente(codigo);
    ASSERT_EQ(posible.Select(query_), 1);
    ASSERT_EQ(posible.Update(sql_), 1);
    const auto despues = Fila(codigo);
    EXPECT_EQ(despues.at("PROVINCIA").AsString(), antes.at("PROVINCIA").AsString());
    EXPECT_EQ(despues.at("PAIS").AsString(), antes.at("PAIS").AsString());
    EXPECT_EQ(despues.at("PROVINCIA_").AsInteger(), antes.at("PROVINCIA_").AsInteger());
    EXPECT_EQ(despues.at("PAIS_").AsInteger(), antes.at("PAIS_").AsInteger());
  }
}

// Runs with no database. Assign copies the code, the texts and the salesperson, customer, province
// and country companions, but the copy keeps its own flags, unloaded and new.
TEST(PosibleCliente, AssignCopiesTheCompanionsButNotTheFlags) {
  TPosibleCliente origen;
  origen.SetPosibleCliente(3);
  origen.SetNombre("Origen");
  origen.SetObservaciones("nota");
  origen.GetVendedor().SetVendedor("V9");
  origen.GetCliente().SetCliente(44);
  origen.GetProvincia().SetProvincia(27);
  origen.GetPais().SetPais(250);
  origen.SetCargado(true);
  TPosibleCliente copia;
  copia.Assign(origen);
  EXPECT_EQ(copia.GetPosibleCliente(), 3);
  EXPECT_EQ(copia.GetNombre(), "Origen");
  EXPECT_EQ(copia.GetDatos().OBSERVACIONES, "nota");
  EXPECT_EQ(copia.GetVendedor().GetCodigo().AsString(), "V9");
  EXPECT_EQ(copia.GetCliente().GetCliente(), 44);
  EXPECT_EQ(copia.GetProvincia().GetProvincia(), 27);
  EXPECT_EQ(copia.GetPais().GetPais(), 250);
  EXPECT_FALSE(copia.GetCargado());
  EXPECT_TRUE(copia.GetNuevo());
}

}  // namespace

// The customer's free code, same-tax-number lookup, balance updates, copy
// from a prospect, and its sub-account and vehicle lists.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/parties/Automovil.h"
#include "model/parties/Cliente.h"
#include "model/parties/PosibleCliente.h"
#include "model/parties/Ruta.h"
#include "model/parties/Subcuenta.h"
#include "model/parties/Vendedor.h"
#include "platform/core/Exception.h"
#include "platform/db/Transaction.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/FixedClock.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

// Gives each test the company database fixture plus a dialog script, so a method that shows a
// message box instead of returning or throwing makes the test fail.
class ClienteSaldosTest : public company_db_fixture::CompanyDbFixture {
protected:
  testing_support::ScriptedDialogs dialogs_;  // any box fails the test

  // Seeds customer rows with only the key set and never deletes them; the caller's savepoint
  // rollback is what removes them.
  void Clientes(const std::vector<int>& codigos) {
    for (int codigo : codigos)
      Run("INSERT INTO CLIENTE (CLIENTE_) VALUES (" + std::to_string(codigo) + ")");
  }
};

// Each case asks for the lowest unused code in [inicial, final]. With 1, 2, 3, 5 the answer is the
// gap 4. With 7, 8 from 7 it is 9, just past the run. With 1, 2, 5, 9 and range 3 to 8, codes 1
// and 2 lie below the range and 3 is free. A range with no free code, or with start above end,
// throws.
TEST_F(ClienteSaldosTest, TheFirstFreeCodeIsTheFirstGapOfTheRangeAndAFullRangeIsAnError) {
  struct Caso {
    const char* nombre;
    std::vector<int> codigos;
    int inicial;
    int final;
    std::optional<int> esperado;  // none: the range is used up
  };
  const Caso casos[] = {
      {"no customers", {}, 1, 999999, 1},
      {"1, 2, 3, 5", {1, 2, 3, 5}, 1, 999999, 4},
      {"1, 2, 3", {1, 2, 3}, 1, 999999, 4},
      {"2, 3", {2, 3}, 1, 999999, 1},
      {"7, 8 from 7", {7, 8}, 7, 999999, 9},
      {"codes outside the range do not count", {1, 2, 5, 9}, 3, 8, 3},
      {"1 to 3, 1 and 2 taken", {1, 2}, 1, 3, 3},
      {"1 to 3, all taken", {1, 2, 3}, 1, 3, std::nullopt},
      {"a single taken code", {5}, 5, 5, std::nullopt},
      {"start above end", {}, 4, 3, std::nullopt},
  };
  // Empties the table so the seeded codes are the only ones the lookup sees.
  Run("DELETE FROM CLIENTE");
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // A savepoint per case: if the code 3 of an earlier case were left behind, the range 3 to 8
    // would give 4 instead of 3.
    db::PuntoGuardado punto(tr_);
    Clientes(caso.codigos);
    if (caso.esperado) {
      EXPECT_EQ(TCliente::GetPrimerCodigoLibre(query_, caso.inicial, caso.final), *caso.esperado);
    } else {
      // The call must throw, and the message names both bounds as given, so start above end
      // reports 4 and then 3.
      try {
        TCliente::GetPrimerCodigoLibre(query_, caso.inicial, caso.final);
        ADD_FAILURE() << "no error";
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "No quedan códigos de cliente libres entre " +
                                   std::to_string(caso.inicial) + " y " +
                                   std::to_string(caso.final) + ".");
      }
    }
    punto.Rollback();
  }
}

// The lookup returns the code of a customer other than the current one with the given tax number,
// or 0; with two holders, each finds the other.
TEST_F(ClienteSaldosTest, TheSameTaxNumberFindsAnotherCustomerOnly) {
  Run("INSERT INTO CLIENTE (CLIENTE_, NIF) VALUES (12, 'B15000001')");
  Run("INSERT INTO CLIENTE (CLIENTE_, NIF) VALUES (13, 'B15000001')");
  Run("INSERT INTO CLIENTE (CLIENTE_, NIF) VALUES (14, NULL)");
  TCliente cliente;
  cliente.SetCliente(12);
  EXPECT_EQ(cliente.GetClienteMismoNIF("B15000001", query_), 13);
  cliente.SetCliente(13);
  EXPECT_EQ(cliente.GetClienteMismoNIF("B15000001", query_), 12);
  // With code 0 no row is the current one, yet neither the empty text nor an unused number
  // matches, so customer 14's NULL is not matched by the empty string.
  cliente.SetCliente(0);
  EXPECT_EQ(cliente.GetClienteMismoNIF("", query_), 0);
  EXPECT_EQ(cliente.GetClienteMismoNIF("X9", query_), 0);
  // Longer than CLIENTE.NIF: no customer has it, and no database error.
  EXPECT_EQ(cliente.GetClienteMismoNIF(std::string(21, 'B'), query_), 0);
}

// UpdateDebeHaber writes the amounts passed to it, and UpdateSaldo writes the object's saldo. Both
// return the number of rows written, so an unknown code gives 0.
TEST_F(ClienteSaldosTest, TheBalanceUpdatesWriteTheirAmountsAndAMissingRowGivesZero) {
  // Starting values of 1 differ from every amount written, so a column the updates skip would
  // show.
  Run("INSERT INTO CLIENTE (CLIENTE_, DEBE, HABER, SALDO) VALUES (12, 1, 1, 1)");
  TCliente cliente;
  cliente.SetCliente(12);
  cliente.SetDebe(5);
  cliente.SetSaldo(70.25);
  EXPECT_EQ(cliente.UpdateDebeHaber(sql_, 100.5, 30.25), 1);
  // DEBE keeps the 5 set above and HABER its cleared 0: the passed amounts are not copied back
  // into the object.
  EXPECT_EQ(cliente.GetDatos().DEBE, 5);
  EXPECT_EQ(cliente.GetDatos().HABER, 0);
  EXPECT_EQ(cliente.UpdateSaldo(sql_), 1);
  auto fila = Row("SELECT DEBE, HABER, SALDO FROM CLIENTE WHERE CLIENTE_ = 12");
  EXPECT_DOUBLE_EQ(fila["DEBE"].AsDouble(), 100.5);
  EXPECT_DOUBLE_EQ(fila["HABER"].AsDouble(), 30.25);
  EXPECT_DOUBLE_EQ(fila["SALDO"].AsDouble(), 70.25);

  cliente.SetCliente(99);
  EXPECT_EQ(cliente.UpdateDebeHaber(sql_, 1, 2), 0);
  EXPECT_EQ(cliente.UpdateSaldo(sql_), 0);
}

// Copying a prospect overwrites the contact, address, tax and note fields, the seller, province
// code and country code. It keeps the customer's code, both surnames, web address and new flag,
// and it sets the start date to the clock's day.
TEST(ClienteAssignPosible, KeepsCodeSurnamesAndWebAndTakesTodayWithoutTime) {
  // The clock stands at a time of day other than midnight, so the final FECHAALTA check shows that
  // the time part is dropped.
  testing_support::FixedClock reloj(EncodeDate(2026, 3, 15) + EncodeTime(18, 5, 0));
  TPosibleCliente posible;
  TPosibleCliente::Datos& p = posible.GetDatos();
  p.NIF = "B1";
  p.NOMBRE = "Bar Pepe";
  p.DIRECCION = "Rúa Nova 1";
  p.POBLACION = "Lugo";
  p.PROVINCIA = "Lugo";
  p.PAIS = "España";
  p.EMAIL = "pepe@example.com";
  p.NOMCOMERCIAL = "Pepe";
  p.CPOSTAL = "27001";
  p.TLFFIJO = "982000000";
  p.TLFMOVIL = "600000000";
  p.FAX = "982000001";
  p.OBSERVACIONES = "nota";
  posible.GetVendedor().SetVendedor("V1");
  posible.GetProvincia().SetProvincia(27);
  posible.GetPais().SetPais(724);

  TCliente cliente;
  cliente.SetCliente(12);
  cliente.GetDatos().APELLIDO1 = "García";
  cliente.GetDatos().APELLIDO2 = "López";
  cliente.GetDatos().WWW = "www.example.com";
  // Set to false so the check below shows that the copy leaves the flag as it was.
  cliente.SetNuevo(false);
  cliente.AssignPosibleCliente(posible);

  const TCliente::Datos& c = cliente.GetDatos();
  EXPECT_EQ(c.CLIENTE_, 12);
  EXPECT_EQ(c.APELLIDO1, "García");
  EXPECT_EQ(c.APELLIDO2, "López");
  EXPECT_EQ(c.WWW, "www.example.com");
  EXPECT_FALSE(cliente.GetNuevo());
  EXPECT_EQ(c.NIF, "B1");
  EXPECT_EQ(c.NOMBRE, "Bar Pepe");
  EXPECT_EQ(c.DIRECCION, "Rúa Nova 1");
  EXPECT_EQ(c.POBLACION, "Lugo");
  // The prospect's PROVINCIA, PAIS and EMAIL text go into the customer's lower-case provincia,
  // pais and email fields.
  EXPECT_EQ(c.provincia, "Lugo");
  EXPECT_EQ(c.pais, "España");
  EXPECT_EQ(c.email, "pepe@example.com");
  EXPECT_EQ(c.NOMCOMERCIAL, "Pepe");
  EXPECT_EQ(c.CPOSTAL, "27001");
  EXPECT_EQ(c.TLFFIJO, "982000000");
  EXPECT_EQ(c.TLFMOVIL, "600000000");
  EXPECT_EQ(c.FAX, "982000001");
  EXPECT_EQ(c.OBSERVACIONES, "nota");
  EXPECT_EQ(cliente.GetVendedor().GetCodigo().AsString(), "V1");
  EXPECT_EQ(cliente.GetProvinciaCliente().GetProvincia(), 27);
  EXPECT_EQ(cliente.GetPaisCliente().GetPais(), 724);
  EXPECT_EQ(c.FECHAALTA, EncodeDate(2026, 3, 15));
}

// Both save flags start down and both lists start empty. Select lowers the flags without touching
// the lists, and Clear lowers the flags and empties the lists.
TEST_F(ClienteSaldosTest, TheListFlagsAreDownAfterConstructionClearAndSelect) {
  Run("INSERT INTO CLIENTE (CLIENTE_, NOMBRE) VALUES (12, 'Doce')");
  TCliente cliente;
  EXPECT_FALSE(cliente.GetGuardarSubcuentas());
  EXPECT_FALSE(cliente.GetGuardarAutomoviles());
  EXPECT_TRUE(cliente.GetSubcuentas().Empty());
  EXPECT_TRUE(cliente.GetAutomoviles().Empty());

  cliente.GetSubcuentas().Add();
  cliente.GetAutomoviles().Add();
  cliente.SetGuardarSubcuentas(true);
  cliente.SetGuardarAutomoviles(true);
  cliente.SetCliente(12);
  ASSERT_EQ(cliente.Select(query_), 1);
  EXPECT_FALSE(cliente.GetGuardarSubcuentas());
  EXPECT_FALSE(cliente.GetGuardarAutomoviles());
  // Nothing loads the lists: they keep what the caller put there.
  EXPECT_EQ(cliente.GetSubcuentas().Count(), 1);
  EXPECT_EQ(cliente.GetAutomoviles().Count(), 1);

  cliente.SetGuardarSubcuentas(true);
  cliente.SetGuardarAutomoviles(true);
  cliente.Clear();
  EXPECT_FALSE(cliente.GetGuardarSubcuentas());
  EXPECT_FALSE(cliente.GetGuardarAutomoviles());
  EXPECT_TRUE(cliente.GetSubcuentas().Empty());
  EXPECT_TRUE(cliente.GetAutomoviles().Empty());
}

// Assign replaces the destination's sub-accounts and vehicles with new objects copied from the
// source, each vehicle's own sub-account included, and it copies both save flags.
TEST(ClienteListas, AssignCopiesSubAccountsAndVehiclesAsOwnCopiesWithTheFlags) {
  TCliente origen;
  for (int numero : {1, 2}) {
    TSubcuenta* s = origen.GetSubcuentas().Add();
    s->SetNumero(numero);
    s->GetCliente().SetCliente(12);
    s->GetDatos().DESCRIPCION = "Local " + std::to_string(numero);
  }
  TAutomovil* coche = origen.GetAutomoviles().Add();
  coche->SetMatricula("1234ABC");
  // The vehicle gets a sub-account of its own, numbered 2, so the copy can be checked for carrying
  // it.
  coche->CrearSubcuenta().SetNumero(2);
  origen.SetGuardarSubcuentas(true);
  origen.SetGuardarAutomoviles(true);

  TCliente destino;
  // With three entries beforehand, a count of 2 afterwards shows the list is replaced, not
  // appended to, which would give 5.
  for (int i = 0; i < 3; ++i) destino.GetSubcuentas().Add();
  destino.Assign(origen);

  ASSERT_EQ(destino.GetSubcuentas().Count(), 2);
  ASSERT_EQ(destino.GetAutomoviles().Count(), 1);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const TSubcuenta* copia = destino.GetSubcuentas().Get(i);
    // A different address means a new object, not a pointer shared with the source's list.
    EXPECT_NE(copia, origen.GetSubcuentas().Get(i));
    EXPECT_EQ(copia->GetNumero(), i + 1);
    EXPECT_EQ(copia->GetDatos().DESCRIPCION, "Local " + std::to_string(i + 1));
    EXPECT_EQ(copia->GetCliente().GetCliente(), 12);
  }
  const TAutomovil* copia = destino.GetAutomoviles().Get(0);
  EXPECT_NE(copia, coche);
  EXPECT_EQ(copia->GetDatos().MATRICULA_, "1234ABC");
  ASSERT_NE(copia->GetSubcuenta(), nullptr);
  EXPECT_EQ(copia->GetSubcuenta()->GetNumero(), 2);
  EXPECT_TRUE(destino.GetGuardarSubcuentas());
  EXPECT_TRUE(destino.GetGuardarAutomoviles());

  // Each list's clear resets its own flag only.
  destino.ClearSubcuentas();
  EXPECT_TRUE(destino.GetSubcuentas().Empty());
  EXPECT_FALSE(destino.GetGuardarSubcuentas());
  EXPECT_TRUE(destino.GetGuardarAutomoviles());
  // Raised again so that the check after ClearAutomoviles shows that call leaves this flag up.
  destino.SetGuardarSubcuentas(true);
  destino.ClearAutomoviles();
  EXPECT_TRUE(destino.GetAutomoviles().Empty());
  EXPECT_FALSE(destino.GetGuardarAutomoviles());
  EXPECT_TRUE(destino.GetGuardarSubcuentas());
}

}  // namespace

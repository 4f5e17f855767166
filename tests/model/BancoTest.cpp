/*
 * Exercises TBanco, a bank branch keyed by entity and branch, together with its TCuentaBancaria
 * accounts. The tests cover insert, select, update and delete, the partial BIC and IBAN updates,
 * loading from a hand-built row, and browsing a query. The update tests fix how the in-memory
 * account list is reconciled with stored rows: only accounts marked modified are rewritten, and
 * only a removed account is deleted. Other tests fix how values are stored: zero codes as NULL,
 * account numbers truncated, and S for an own account.
 */
#include "model/treasury/Banco.h"

#include <string>

#include <gtest/gtest.h>

#include "model/treasury/CuentaBancaria.h"
#include "platform/core/Exception.h"
#include "tests/model/CompanyDbFixture.h"

namespace {

// Works on the shared company database, whose seed rows hold Spain and its
// provinces, in a transaction that is rolled back.
class BancoTest : public company_db_fixture::CompanyDbFixture {
protected:
  // A new branch 182/5 in A Coruña with accounts 20 and 7, inserted.
  void InsertarSucursal(TBanco& banco) {
    banco.Clear();
    banco.SetCodigo(TCodigoBanco{182, 5});
    banco.SetNombreEntidad("Banco de Prueba");
    banco.GetProvincia().SetProvincia(15);
    banco.GetPais().SetPais(724);
    // Accounts are added as 20 then 7, so a Select that lists them as 7 then 20 shows it orders by
    // number. Each IBAN is ES00 plus the number, giving ES0020 and ES007.
    for (double numero : {20.0, 7.0}) {
      TCuentaBancaria* cuenta = banco.AddCuenta();
      cuenta->Clear();
      cuenta->SetCuenta(numero);
      cuenta->SetIBAN("ES00" + std::to_string(static_cast<int>(numero)));
    }
    ASSERT_EQ(banco.Insert(sql_), 1);
  }

  int Cuentas() { return Count("CUENTABANCARIA", "ENTIDAD = 182 AND SUCURSAL = 5"); }
};

TEST_F(BancoTest, SelectListsTheAccountsByNumberAndUpdateDeletesOnlyTheRemovedOne) {
  TBanco nuevo;
  InsertarSucursal(nuevo);
  EXPECT_EQ(Count("BANCO", "ENTIDAD = 182 AND SUCURSAL = 5"), 1);
  EXPECT_EQ(Cuentas(), 2);

  TBanco banco;
  banco.SetCodigo(TCodigoBanco{182, 5});
  ASSERT_EQ(banco.Select(query_), 1);
  EXPECT_EQ(banco.GetNombreEntidad(), "Banco de Prueba");
  // Province 15 and country 724 were stored by code only; the names come from the seed rows.
  EXPECT_EQ(banco.GetProvincia().GetNombreProvincia(), "A Coruña");
  EXPECT_EQ(banco.GetPais().GetNombrePais(), "España");
  ASSERT_EQ(banco.GetCuentasCount(), 2);
  EXPECT_EQ(banco.GetCuenta(0)->GetCuenta(), 7);
  EXPECT_EQ(banco.GetCuenta(1)->GetCuenta(), 20);
  EXPECT_EQ(banco.GetCuenta(0)->GetIBAN(), "ES007");
  EXPECT_EQ(banco.GetCuenta(0)->GetBanco(), &banco);

  // Account 7 changes in memory but is not marked: its row stays as it was.
  banco.GetCuenta(0)->SetIBAN("CAMBIADO");
  // Removing index 1, account 20, makes the next Update delete its row, leaving one.
  banco.DeleteCuenta(1);
  banco.Update(sql_);
  EXPECT_EQ(Cuentas(), 1);
  EXPECT_EQ(Row("SELECT IBAN FROM CUENTABANCARIA WHERE ENTIDAD = 182 AND SUCURSAL = 5 AND "
                "CUENTA_ = 7")["IBAN"]
                .AsString(),
            "ES007");

  // Marking the account modified is what makes the next Update rewrite it with the changed IBAN.
  banco.GetCuenta(0)->SetModificado(true);
  banco.Update(sql_);
  EXPECT_EQ(Row("SELECT IBAN FROM CUENTABANCARIA WHERE CUENTA_ = 7")["IBAN"].AsString(),
            "CAMBIADO");
}

TEST_F(BancoTest, ABankNeverLoadedKeepsTheStoredAccountsItDoesNotHold) {
  TBanco nuevo;
  InsertarSucursal(nuevo);
  // Filled by hand with a third account only: the two stored ones stay.
  TBanco banco;
  banco.SetCodigo(TCodigoBanco{182, 5});
  banco.AddCuenta()->SetCuenta(3);
  banco.Update(sql_);
  EXPECT_EQ(Cuentas(), 3);
  // Only the own accounts were loaded: not the whole list either.
  banco.LoadCuentas(query_, true);
  EXPECT_EQ(banco.GetCuentasCount(), 0);
  banco.Update(sql_);
  EXPECT_EQ(Cuentas(), 3);
}

TEST_F(BancoTest, DeleteRemovesTheBankAndLeavesItsAccounts) {
  TBanco banco;
  InsertarSucursal(banco);
  EXPECT_EQ(banco.Delete(sql_), 1);
  EXPECT_EQ(Count("BANCO", "ENTIDAD = 182"), 0);
  // The bank row goes but the account rows keyed by 182/5 stay, so Delete does not reach the
  // accounts.
  EXPECT_EQ(Cuentas(), 2);
}

TEST_F(BancoTest, ZeroProvinceAndCountryAreStoredAsNull) {
  TBanco banco;
  banco.Clear();
  banco.SetCodigo(TCodigoBanco{9, 1});
  banco.GetProvincia().SetProvincia(0);
  banco.GetPais().SetPais(0);
  banco.Insert(sql_);
  company_db_fixture::Fila fila =
      Row("SELECT PROVINCIA_, PAIS_ FROM BANCO WHERE ENTIDAD = 9 AND SUCURSAL = 1");
  EXPECT_TRUE(fila["PROVINCIA_"].IsNull());
  EXPECT_TRUE(fila["PAIS_"].IsNull());
}

TEST_F(BancoTest, TheRowsCountryIsTheProvincesAndTheBanks) {
  // RDB$DATABASE is Firebird's one-row system table, so this yields a single hand-made row with no
  // name columns.
  query_.SetSQL(
      "SELECT 182 AS ENTIDAD, 5 AS SUCURSAL, 7 AS PROVINCIA_, 34 AS PAIS_ "
      "FROM RDB$DATABASE");
  query_.Open();
  TBanco banco;
  banco.SetDatos(query_);
  query_.Close();
  EXPECT_EQ(banco.GetCodigoBanco(), (TCodigoBanco{182, 5}));
  EXPECT_EQ(banco.GetProvincia().GetProvincia(), 7);
  EXPECT_EQ(banco.GetProvincia().GetPais().GetPais(), 34);
  EXPECT_EQ(banco.GetPais().GetPais(), 34);
  EXPECT_TRUE(banco.GetCargado());
  // The generic Variant code stays null even though the row set the entity and branch; the pair is
  // read through GetCodigoBanco.
  EXPECT_TRUE(banco.GetCodigo().IsNull());
}

TEST_F(BancoTest, AnOverlongTextRaisesNamingTheFieldAndWritesNothing) {
  TBanco banco;
  banco.Clear();
  banco.SetCodigo(TCodigoBanco{9, 2});
  // Twelve characters are more than the BIC may hold, so Insert must raise with a message naming
  // the field before any row is written.
  banco.SetBIC(std::string(12, 'X'));
  try {
    banco.Insert(sql_);
    FAIL() << "an over-long BIC was written";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("BIC"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(Count("BANCO", "ENTIDAD = 9"), 0);
}

TEST_F(BancoTest, BicAndIbanAreWrittenBackAlone) {
  TBanco banco;
  InsertarSucursal(banco);
  banco.SetNombreEntidad("no se escribe");
  banco.SetBIC("CAIXESBBXXX");
  // UpdateBIC writes the BIC alone, so the entity name set just before is not stored.
  EXPECT_EQ(banco.UpdateBIC(sql_), 1);
  // Index 1 is account 7 because no Select ran, and the in-memory list keeps the insertion order
  // 20, 7.
  TCuentaBancaria* cuenta = banco.GetCuenta(1);  // number 7
  cuenta->SetIBAN("ES7620770024003102575766");
  cuenta->SetDC(42);
  cuenta->SetCtaContable("no se escribe");
  // UpdateIBAN writes IBAN and DC only, so CTACONTABLE keeps its value from the insert, and the
  // account stays marked loaded.
  EXPECT_EQ(cuenta->UpdateIBAN(sql_), 1);
  EXPECT_TRUE(cuenta->GetCargado());

  company_db_fixture::Fila fila = Row("SELECT * FROM BANCO WHERE ENTIDAD = 182");
  EXPECT_EQ(fila["BIC"].AsString(), "CAIXESBBXXX");
  EXPECT_EQ(fila["NOMBREENTIDAD"].AsString(), "Banco de Prueba");
  fila = Row("SELECT * FROM CUENTABANCARIA WHERE CUENTA_ = 7");
  EXPECT_EQ(fila["IBAN"].AsString(), "ES7620770024003102575766");
  EXPECT_EQ(fila["DC"].AsInt64(), 42);
  EXPECT_TRUE(fila["CTACONTABLE"].IsNull() || fila["CTACONTABLE"].AsString().empty());
}

TEST_F(BancoTest, OnlyAnUpperCaseSMarksAnOwnAccount) {
  Run("INSERT INTO CUENTABANCARIA (ENTIDAD, SUCURSAL, CUENTA_, PROPIA) VALUES (1, 1, 1, 'S')");
  Run("INSERT INTO CUENTABANCARIA (ENTIDAD, SUCURSAL, CUENTA_, PROPIA) VALUES (1, 1, 2, 's')");
  Run("INSERT INTO CUENTABANCARIA (ENTIDAD, SUCURSAL, CUENTA_, PROPIA) VALUES (1, 1, 3, 'Y')");
  TBanco banco;
  banco.SetCodigo(TCodigoBanco{1, 1});
  Run("INSERT INTO BANCO (ENTIDAD, SUCURSAL) VALUES (1, 1)");
  // With false, all three rows load by number. PROPIA 's' and 'Y' do not count as own, so with
  // true only account 1 loads.
  ASSERT_EQ(banco.LoadCuentas(query_, false), 3);
  EXPECT_TRUE(banco.GetCuenta(0)->GetPropia());
  EXPECT_FALSE(banco.GetCuenta(1)->GetPropia());
  EXPECT_FALSE(banco.GetCuenta(2)->GetPropia());
  EXPECT_EQ(banco.LoadCuentas(query_, true), 1);
}

TEST_F(BancoTest, AnAccountNumberIsWrittenTruncated) {
  TBanco banco;
  banco.SetCodigo(TCodigoBanco{1, 2});
  TCuentaBancaria cuenta;
  cuenta.SetBanco(&banco);
  // 12.7 is stored as 12, cut rather than rounded to 13, and the own flag is written as 'S'.
  cuenta.SetCuenta(12.7);
  cuenta.SetPropia(true);
  cuenta.SetCtaContable("5720001");
  EXPECT_EQ(cuenta.Insert(sql_), 1);
  company_db_fixture::Fila fila =
      Row("SELECT * FROM CUENTABANCARIA WHERE ENTIDAD = 1 AND SUCURSAL = 2");
  EXPECT_EQ(fila["CUENTA_"].AsInt64(), 12);
  EXPECT_EQ(fila["PROPIA"].AsString(), "S");

  // Loaded back under the alias that rows of other owners give it.
  TCuentaBancaria leida;
  leida.SetBanco(&banco);
  leida.SetCuenta(12);
  ASSERT_EQ(leida.Select(query_), 1);
  EXPECT_EQ(leida.GetCtaContable(), "5720001");
  // When the row holds both CTACONTABLE and CTACONTABLE1, SetDatos takes CTACONTABLE1.
  query_.SetSQL("SELECT 'A' AS CTACONTABLE, 'B' AS CTACONTABLE1 FROM RDB$DATABASE");
  query_.Open();
  leida.SetDatos(query_);
  query_.Close();
  EXPECT_EQ(leida.GetCtaContable(), "B");
  EXPECT_EQ(leida.Delete(sql_), 1);
}

TEST_F(BancoTest, SetCodigoTakesEntityThenBranch) {
  TBanco banco;
  banco.SetCodigo(TCodigoBanco{182, 5});
  EXPECT_EQ(banco.GetEntidad(), 182u);
  EXPECT_EQ(banco.GetSucursal(), 5u);
  banco.SetCodigo(Variant(7));  // the Variant form names no branch
  EXPECT_EQ(banco.GetEntidad(), 182u);
}

TEST_F(BancoTest, BrowsingTakesTheCodesOfTheRowReached) {
  Run("INSERT INTO BANCO (ENTIDAD, SUCURSAL) VALUES (1, 1)");
  Run("INSERT INTO BANCO (ENTIDAD, SUCURSAL) VALUES (1, 2)");
  Run("INSERT INTO BANCO (ENTIDAD, SUCURSAL) VALUES (2, 1)");
  // Lower-case column names work, and ORDER BY 1, 2 gives the rows 1/1, 1/2, 2/1. Each move copies
  // the reached row's entity and branch into the bank.
  query_.SetSQL("SELECT entidad, sucursal FROM BANCO WHERE ENTIDAD < 3 ORDER BY 1, 2");
  query_.Open();
  TBanco banco;
  banco.SetBrowse(&query_);
  ASSERT_TRUE(banco.First());
  EXPECT_EQ(banco.GetCodigoBanco(), (TCodigoBanco{1, 1}));
  ASSERT_TRUE(banco.Next());
  EXPECT_EQ(banco.GetCodigoBanco(), (TCodigoBanco{1, 2}));
  ASSERT_TRUE(banco.Last());
  EXPECT_EQ(banco.GetCodigoBanco(), (TCodigoBanco{2, 1}));
  ASSERT_TRUE(banco.Prior());
  EXPECT_EQ(banco.GetCodigoBanco(), (TCodigoBanco{1, 2}));
  banco.SetCodigo(TCodigoBanco{9, 9});
  // Locate looks for the bank's current code 9/9 in the browse query and returns false when no row
  // has it.
  EXPECT_FALSE(banco.Locate());
  query_.Close();
}

}  // namespace

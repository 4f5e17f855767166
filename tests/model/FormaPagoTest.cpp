/*
 * Exercises the payment-method object against the company database fixture. It covers the defaults
 * Clear gives, how Insert and Update write the payment and collection banks and accounts as three
 * plain columns each, and how Select and SetDatos read them back. It also covers what Assign takes
 * and what Equals compares, and the list of amounts split across methods. Rows come either from
 * real inserts or, through Fila, from a one-row select of constants that SetDatos reads the way it
 * reads a customer's or document's row.
 */
#include "model/treasury/FormaPago.h"

#include <string>

#include <gtest/gtest.h>

#include "model/treasury/Banco.h"
#include "model/treasury/ConjuntoImportesFP.h"
#include "model/treasury/CuentaBancaria.h"
#include "platform/core/Exception.h"
#include "tests/model/CompanyDbFixture.h"

namespace {

class FormaPagoTest : public company_db_fixture::CompanyDbFixture {
protected:
  // Sets the query on a row of constants, as customers' and documents' rows
  // bring some of the method's columns.
  void Fila(const std::string& columnas) {
    // RDB$DATABASE is Firebird's one-row system table, so the select yields exactly one row whose
    // column names and types the test chooses; the caller closes the query when done.
    query_.SetSQL("SELECT " + columnas + " FROM RDB$DATABASE");
    query_.Open();
  }

  // Reads the stored row back by its code, so the checks look at the columns actually written and
  // not at the object's own view of them.
  company_db_fixture::Fila Guardada(int codigo) {
    return Row("SELECT * FROM FORMAPAGO WHERE FORMAPAGO_ = " + std::to_string(codigo));
  }
};

TEST_F(FormaPagoTest, ClearGivesTheDefaultRulesAndClearsBothAccounts) {
  TFormaPago forma;
  forma.GetBancoPago().SetEntidad(3);
  forma.GetBancoCobro().SetSucursal(4);
  forma.GetCuentaPago().SetCuenta(5);
  forma.GetCuentaCobro().SetCuenta(6);
  forma.SetDia(3, 30);
  forma.SetPor(6, 100);
  forma.SetTPV(true);
  // Every field was set first, so each check below proves that Clear resets it.
  forma.Clear();
  EXPECT_EQ(forma.GetTipoPago(), "CH");
  EXPECT_EQ(forma.GetTipoImportes(), 'I');
  EXPECT_EQ(forma.GetVtosAlFra(), 'F');
  EXPECT_EQ(forma.GetEstadoRecibos(), 'N');
  for (int n = 1; n <= 6; ++n) {
    EXPECT_EQ(forma.GetDia(n), 0);
    EXPECT_EQ(forma.GetPor(n), 0);
  }
  EXPECT_FALSE(forma.GetTPV());
  EXPECT_EQ(forma.GetBancoPago().GetEntidad(), 0u);
  EXPECT_EQ(forma.GetBancoCobro().GetSucursal(), 0u);
  EXPECT_EQ(forma.GetCuentaPago().GetCuenta(), 0);
  EXPECT_EQ(forma.GetCuentaCobro().GetCuenta(), 0);
  // The payment account stays tied to the method's own payment bank after Clear.
  EXPECT_EQ(forma.GetCuentaPago().GetBanco(), &forma.GetBancoPago());
  EXPECT_TRUE(forma.GetNuevo());
}

TEST_F(FormaPagoTest, EmptyAccountsAndABlankAccountingAccountAreStoredAsNull) {
  TFormaPago forma;
  forma.Clear();
  forma.SetFormaPago(90);
  forma.SetDescripcion("Recibo 30 días");
  // A value of spaces only is expected to go in as NULL, while the padded value written later is
  // stored as it stands.
  forma.SetCtaContable("   ");
  forma.GetBancoCobro().SetSucursal(5);  // a branch without its entity
  EXPECT_EQ(forma.Insert(sql_), 1);
  company_db_fixture::Fila fila = Guardada(90);
  for (const char* columna : {"ENTIDAD_PAGO", "SUCURSAL_PAGO", "CUENTA_PAGO", "ENTIDAD_COBRO",
                              "CUENTA_COBRO", "CTACONTABLE"}) {
    SCOPED_TRACE(columna);
    EXPECT_TRUE(fila[columna].IsNull());
  }
  // A zero in any of the three bank values goes as NULL on its own, so the branch is stored even
  // though the entity and account beside it are NULL.
  EXPECT_EQ(fila["SUCURSAL_COBRO"].AsInt64(), 5);
  EXPECT_EQ(fila["TIPOPAGO"].AsString(), "CH");
  EXPECT_EQ(fila["TPV"].AsInt64(), 0);

  // Update writes the accounts' three values and nothing of their own rows.
  forma.GetBancoPago().SetEntidad(2100);
  forma.GetBancoPago().SetSucursal(18);
  // The fraction is dropped on writing: 1234567.9 is stored and read back as 1234567.
  forma.GetCuentaPago().SetCuenta(1234567.9);
  forma.SetCtaContable(" 5720 ");
  EXPECT_EQ(forma.Update(sql_), 1);
  fila = Guardada(90);
  EXPECT_EQ(fila["ENTIDAD_PAGO"].AsInt64(), 2100);
  EXPECT_EQ(fila["SUCURSAL_PAGO"].AsInt64(), 18);
  EXPECT_EQ(fila["CUENTA_PAGO"].AsInt64(), 1234567);
  EXPECT_EQ(fila["CTACONTABLE"].AsString(), " 5720 ");
  // Only the method's row changes; no bank or bank-account row appears for entity 2100.
  EXPECT_EQ(Count("CUENTABANCARIA", "ENTIDAD = 2100"), 0);
  EXPECT_EQ(Count("BANCO", "ENTIDAD = 2100"), 0);

  TFormaPago leida;
  leida.SetFormaPago(90);
  ASSERT_EQ(leida.Select(query_), 1);
  EXPECT_EQ(leida.GetDescripcion(), "Recibo 30 días");
  EXPECT_EQ(leida.GetBancoPago().GetEntidad(), 2100u);
  EXPECT_EQ(leida.GetCuentaPago().GetCuenta(), 1234567);
  EXPECT_EQ(leida.GetBancoCobro().GetEntidad(), 0u);
  EXPECT_EQ(leida.GetBancoCobro().GetSucursal(), 5u);
  EXPECT_EQ(leida.GetTipoImportes(), 'I');
}

TEST_F(FormaPagoTest, APointOfSaleMethodLoadsWithoutDues) {
  // TPV holds 2, not 1: any non-zero value reads as a point-of-sale method, and then the three
  // dues are not loaded.
  Run("INSERT INTO FORMAPAGO (FORMAPAGO_, NVENCIMIENTOS, TPV) VALUES (91, 3, 2)");
  Run("INSERT INTO FORMAPAGO (FORMAPAGO_, NVENCIMIENTOS, TPV) VALUES (92, 3, 0)");
  TFormaPago forma;
  forma.SetFormaPago(91);
  ASSERT_EQ(forma.Select(query_), 1);
  EXPECT_TRUE(forma.GetTPV());
  EXPECT_EQ(forma.GetNVencimientos(), 0);
  forma.SetFormaPago(92);
  ASSERT_EQ(forma.Select(query_), 1);
  EXPECT_EQ(forma.GetNVencimientos(), 3);
  // A code with no row returns 0 and keeps the code just set.
  forma.SetFormaPago(93);
  EXPECT_EQ(forma.Select(query_), 0);
  EXPECT_EQ(forma.GetFormaPago(), 93);
}

TEST_F(FormaPagoTest, ARowWithoutTheAccountColumnsClearsThem) {
  TFormaPago forma;
  forma.GetBancoPago().SetEntidad(3);
  forma.GetBancoPago().SetNombreEntidad("se borra");
  forma.GetCuentaPago().SetCuenta(8);
  forma.GetBancoCobro().SetEntidad(4);
  forma.GetCuentaCobro().SetCuenta(9);
  forma.SetTipoImportes('M');
  // The row lacks ENTIDAD_PAGO, CUENTA_PAGO and the names, brings ENTIDAD_COBRO as NULL and
  // TIPOIMPORTES empty; each absent or NULL value must end as zero or empty instead of keeping
  // what was set above.
  Fila(
      "7 AS FORMAPAGO_, 5 AS SUCURSAL_PAGO, '' AS TIPOIMPORTES, CAST(NULL AS BIGINT) AS "
      "ENTIDAD_COBRO, 11 AS CUENTA_COBRO");
  forma.SetDatos(query_);
  query_.Close();
  EXPECT_EQ(forma.GetFormaPago(), 7);
  EXPECT_EQ(forma.GetBancoPago().GetEntidad(), 0u);
  EXPECT_EQ(forma.GetBancoPago().GetSucursal(), 5u);
  EXPECT_EQ(forma.GetBancoPago().GetNombreEntidad(), "");
  EXPECT_EQ(forma.GetCuentaPago().GetCuenta(), 0);
  EXPECT_EQ(forma.GetBancoCobro().GetEntidad(), 0u);
  EXPECT_EQ(forma.GetCuentaCobro().GetCuenta(), 11);
  EXPECT_EQ(forma.GetTipoImportes(), '\0');
  EXPECT_TRUE(forma.GetCargado());
}

TEST_F(FormaPagoTest, AssignKeepsThePointOfSaleFlagAndTheBanks) {
  TFormaPago origen;
  origen.Clear();
  origen.SetFormaPago(4);
  origen.SetDescripcion("Contado");
  origen.SetDia(1, 15);
  origen.SetTPV(true);
  origen.SetCtaContable("5700");
  origen.GetBancoCobro().SetEntidad(2100);
  origen.GetCuentaCobro().SetCuenta(77);
  origen.GetCuentaCobro().SetIBAN("ES77");

  TFormaPago destino;
  destino.GetBancoCobro().SetEntidad(182);
  // The destination's collection bank holds 182 beforehand. Assign leaves both banks and the TPV
  // flag as they were, but it copies the account's number and IBAN, and the copied account points
  // to the destination's own bank.
  destino.Assign(origen);
  EXPECT_EQ(destino.GetFormaPago(), 4);
  EXPECT_EQ(destino.GetDescripcion(), "Contado");
  EXPECT_EQ(destino.GetDia(1), 15);
  EXPECT_EQ(destino.GetCtaContable(), "5700");
  EXPECT_FALSE(destino.GetTPV());
  EXPECT_EQ(destino.GetBancoCobro().GetEntidad(), 182u);
  EXPECT_EQ(destino.GetCuentaCobro().GetCuenta(), 77);
  EXPECT_EQ(destino.GetCuentaCobro().GetIBAN(), "ES77");
  EXPECT_EQ(destino.GetCuentaCobro().GetBanco(), &destino.GetBancoCobro());

  destino.SetDescripcion("otra");
  // Equals ignores the description but does compare the code.
  EXPECT_TRUE(destino.Equals(origen));
  destino.SetFormaPago(5);
  EXPECT_FALSE(destino.Equals(origen));
}

TEST_F(FormaPagoTest, TheSplitKeepsItsItemsAndRunningTotal) {
  TConjuntoImportesFP importes;
  Fila("1 AS FORMAPAGO_, 'Tarjeta' AS DESCRIPCION");
  // Both items read the same open row and each adds its amount to the running total, so 10.5 + 4.5
  // = 15.
  importes.AddImporte(query_, 10.5);
  importes.AddImporte(query_, 4.5);
  query_.Close();
  ASSERT_EQ(importes.Count(), 2);
  EXPECT_EQ(importes.GetTotal(), 15);
  EXPECT_EQ(importes.GetItem(1)->importe, 4.5);
  EXPECT_EQ(importes.GetItem(0)->formaPago.GetDescripcion(), "Tarjeta");
  // An index outside 0..Count-1 throws on either side.
  EXPECT_THROW(importes.GetItem(2), Exception);
  EXPECT_THROW(importes.GetItem(-1), Exception);

  // SetTotal only overwrites the running total; the items stay until Clear, which empties both.
  importes.SetTotal(0);
  EXPECT_EQ(importes.Count(), 2);
  EXPECT_EQ(importes.GetTotal(), 0);
  importes.Clear();
  EXPECT_EQ(importes.Count(), 0);
  EXPECT_EQ(importes.GetTotal(), 0);
}

}  // namespace

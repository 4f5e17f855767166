#include "model/pos/TarjetaFidelizacion.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "model/pos/TipoTarjetaFidelizacion.h"
#include "platform/db/Query.h"
#include "tests/model/CompanyDbFixture.h"

namespace {

class TarjetaFidelizacionTest : public company_db_fixture::CompanyDbFixture {
protected:
  int Cargar(TTarjetaFidelizacion& tarjeta, const std::string& select) {
    db::Query q(db_, tr_);
    q.SetSQL(select + " FROM RDB$DATABASE");
    q.Open();
    const int resultado = tarjeta.SetDatosConResultado(q);
    q.Close();
    return resultado;
  }
};

TEST_F(TarjetaFidelizacionTest, LoadsBalancesAndCustomerAndANullFlagIsInactive) {
  TTarjetaFidelizacion tarjeta;
  EXPECT_EQ(Cargar(tarjeta,
                   "SELECT 'T1' AS TFIDE_NUMERO_, 30 AS TFIDE_SALDO, 20 AS TFIDE_SALDO_CONSOL, "
                   "CAST('2024-02-01' AS TIMESTAMP) AS TFIDE_FECHA_CONSOL, "
                   "CAST(NULL AS VARCHAR(1)) AS TFIDE_ACTIVA, 7 AS CLIENTE_, 2 AS TFIDE_TIPO_"),
            1);
  EXPECT_EQ(tarjeta.GetNumero(), "T1");
  EXPECT_EQ(tarjeta.GetSaldo(), 30);
  EXPECT_EQ(tarjeta.GetSaldoConsolidado(), 20);
  EXPECT_GT(tarjeta.GetFechaConsolidado(), 0);
  EXPECT_FALSE(tarjeta.GetActiva());
  EXPECT_EQ(tarjeta.GetCodigoCliente(), 7);
  EXPECT_EQ(tarjeta.GetTipoTarjeta().GetTipo(), 2);
  EXPECT_TRUE(tarjeta.GetCargado());

  TTarjetaFidelizacion copia;
  copia.Assign(tarjeta);
  EXPECT_EQ(copia.GetSaldo(), 30);
  EXPECT_EQ(copia.GetTipoTarjeta().GetTipo(), 2);
  EXPECT_FALSE(copia.GetCargado());

  tarjeta.Clear();
  EXPECT_EQ(tarjeta.GetNumero(), "");
  EXPECT_EQ(tarjeta.GetSaldo(), 0);
  EXPECT_TRUE(tarjeta.GetActiva());
  EXPECT_EQ(tarjeta.GetCodigoCliente(), 0);
  EXPECT_EQ(tarjeta.GetTipoTarjeta().GetTipo(), 0);
  EXPECT_TRUE(tarjeta.GetNuevo());
}

TEST_F(TarjetaFidelizacionTest, AValueThatCannotBeReadGivesZeroAndKeepsTheFlags) {
  TTarjetaFidelizacion tarjeta;
  EXPECT_EQ(Cargar(tarjeta, "SELECT 'T2' AS TFIDE_NUMERO_, 'mucho' AS TFIDE_SALDO"), 0);
  EXPECT_EQ(tarjeta.GetNumero(), "T2");
  EXPECT_TRUE(tarjeta.GetNuevo());
  EXPECT_FALSE(tarjeta.GetCargado());
}

}  // namespace

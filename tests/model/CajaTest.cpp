/*
 * Checks TCaja, the till record, against the company database: what an insert with no settings
 * stores, how Select reads ACTIVO and the till's warehouse and series codes, that every text
 * column round-trips, and how Update, Clear and an overlong text behave. Rows are read back
 * through FilaCaja and the fixture's Count rather than through the model, so each assertion checks
 * the stored columns themselves.
 */
#include "model/pos/Caja.h"

#include <gtest/gtest.h>

#include <string>

#include "model/articles/Almacen.h"
#include "model/core/Serie.h"
#include "platform/core/Exception.h"
#include "tests/model/CompanyDbFixture.h"

namespace {

using company_db_fixture::CompanyDbFixture;
using company_db_fixture::Fila;

class CajaTest : public CompanyDbFixture {
protected:
  // Returns an empty map when no row has that code, which the first test guards against with
  // ASSERT_FALSE.
  Fila FilaCaja(int caja) {
    return Row("SELECT * FROM CAJA WHERE CAJA_ = " + std::to_string(caja));
  }
};

TEST_F(CajaTest, ATillInsertedWithoutAnySettingStoresItsDefaults) {
  TCaja caja;
  EXPECT_TRUE(caja.GetNuevo());
  ASSERT_EQ(caja.Insert(sql_), 1);
  // After a successful insert, none of the three state flags is set.
  EXPECT_FALSE(caja.GetNuevo() || caja.GetModificado() || caja.GetCargado());

  auto fila = FilaCaja(0);
  ASSERT_FALSE(fila.empty());
  EXPECT_EQ(fila["NOMBRE"].AsString(), "");
  EXPECT_EQ(fila["FMTCITA"].AsString(), "");
  EXPECT_EQ(fila["CCCONTADO_RET"].AsString(), "");
  // An untouched till stores NUMINICIERRE 1 and ACTIVO 1, the same values Clear restores.
  EXPECT_EQ(fila["NUMINICIERRE"].AsInt64(), 1);
  EXPECT_EQ(fila["ACTIVO"].AsInt64(), 1);
}

TEST_F(CajaTest, ActivoAboveZeroLoadsAsActiveAndLoadingSetsOnlyTheCompanionsCodes) {
  // ACTIVO above 0 reads as active; 0 and below read as inactive. Setting the opposite value
  // before each load makes Select prove it sets the flag either way.
  const struct {
    int activo;
    bool activa;
  } casos[] = {{2, true}, {1, true}, {0, false}, {-1, false}};
  int codigo = 700;
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.activo);
    ++codigo;
    Run("INSERT INTO CAJA (CAJA_, ALMACEN_, SERIE_, NOMBRE, ACTIVO) VALUES (" +
        std::to_string(codigo) + ", 'A1', 44, 'Barra', " + std::to_string(caso.activo) + ")");
    TCaja caja;
    caja.SetActivo(!caso.activa);
    // A counter set before the load must survive it: Select replaces the series code with 44 but
    // leaves counter 77 alone.
    caja.GetSerie().SetContador(TSerie::Contador::SIGALBARANVENTA, 77);
    caja.SetCaja(codigo);
    ASSERT_EQ(caja.Select(query_), 1);
    EXPECT_EQ(caja.GetActivo(), caso.activa);
    EXPECT_TRUE(caja.GetCargado());
    EXPECT_EQ(caja.GetNombre(), "Barra");
    EXPECT_EQ(caja.GetAlmacen().GetCodigoAlmacen(), "A1");
    EXPECT_EQ(caja.GetSerie().GetSerie(), 44);
    EXPECT_EQ(caja.GetSerie().GetContador(TSerie::Contador::SIGALBARANVENTA), 77);

    // SetCaja moves the code only: the till stays loaded.
    caja.SetCaja(codigo + 100);
    EXPECT_TRUE(caja.GetCargado());
  }
}

TEST_F(CajaTest, EveryColumnGoesAndComesBackAndAnUpdateWritesInactiveAsZero) {
  TCaja caja;
  caja.SetCaja(710);
  caja.GetAlmacen().SetAlmacen("B2");
  caja.GetSerie().SetSerie(12);
  caja.SetNombre("Terraza");
  caja.SetCtaContable("5700001");
  caja.SetNumIniCierre(40);
  const char* textos[] = {"FmtTicket",        "FmtTicketBorrador", "FmtTicketRegalo",
                          "FmtResumenTicket", "FmtResumenCierre",  "FmtResumenCierreTurno",
                          "FmtVale",          "FmtFactura",        "FmtComanda",
                          "FmtResumenIVA",    "FmtCita",           "CCContado_Fac",
                          "CCTarjeta_Fac",    "CCContado_Tic",     "CCTarjeta_Tic",
                          "CCContado_Ing",    "CCTarjeta_Ing",     "CCContado_Ret"};
  // Each text key gets a value derived from its name, e.g. FmtVale is stored as vFmtVale, so any
  // mix-up between columns shows in the comparison.
  for (const char* t : textos) caja.SetTexto(t, std::string("v") + t);
  ASSERT_EQ(caja.Insert(sql_), 1);

  TCaja leida;
  leida.SetCaja(710);
  ASSERT_EQ(leida.Select(query_), 1);
  EXPECT_EQ(leida.GetAlmacen().GetCodigoAlmacen(), "B2");
  EXPECT_EQ(leida.GetSerie().GetSerie(), 12);
  EXPECT_EQ(leida.GetCtaContable(), "5700001");
  EXPECT_EQ(leida.GetNumIniCierre(), 40);
  for (const char* t : textos) EXPECT_EQ(leida.GetTexto(t), std::string("v") + t) << t;

  leida.SetActivo(false);
  // The key is given in lower case here and still reaches column CCCONTADO_ING, so SetTexto
  // matches names regardless of case.
  leida.SetTexto("cccontado_ing", "5720000");
  ASSERT_EQ(leida.Update(sql_), 1);
  auto fila = FilaCaja(710);
  EXPECT_EQ(fila["ACTIVO"].AsInt64(), 0);
  EXPECT_EQ(fila["CCCONTADO_ING"].AsString(), "5720000");
  EXPECT_EQ(fila["FMTCOMANDA"].AsString(), "vFmtComanda");
}

TEST_F(CajaTest, AnUpdateOfACodeInNoRowAffectsNothingAndMarksTheTillLoaded) {
  TCaja caja;
  caja.SetCaja(9999);
  // No row has code 9999, so Update returns 0, yet the till is left marked loaded and not new.
  EXPECT_EQ(caja.Update(sql_), 0);
  EXPECT_TRUE(caja.GetCargado());
  EXPECT_FALSE(caja.GetNuevo());
}

TEST_F(CajaTest, ATextLongerThanItsColumnIsRefusedNamingTheFieldAndNothingIsWritten) {
  TCaja caja;
  caja.SetCaja(720);
  // This name is longer than the NOMBRE column; the error must name that field, and no row may be
  // written.
  caja.SetNombre(std::string(41, 'x'));
  try {
    caja.Insert(sql_);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("NOMBRE"), std::string::npos) << e.what();
  }
  EXPECT_EQ(Count("CAJA", "CAJA_ = 720"), 0);
}

TEST_F(CajaTest, ClearGivesTheConstructedValues) {
  TCaja caja;
  caja.SetCaja(5);
  caja.SetNumIniCierre(9);
  caja.SetActivo(false);
  caja.SetTexto("FmtVale", "x");
  caja.GetSerie().SetSerie(3);
  // The loaded flag is set by hand so that Clear is seen to reset it.
  caja.SetCargado(true);
  caja.Clear();
  EXPECT_EQ(caja.GetCaja(), 0);
  EXPECT_EQ(caja.GetNumIniCierre(), 1);
  EXPECT_TRUE(caja.GetActivo());
  EXPECT_EQ(caja.GetTexto("FmtVale"), "");
  EXPECT_EQ(caja.GetSerie().GetSerie(), 0);
  EXPECT_TRUE(caja.GetNuevo());
  EXPECT_FALSE(caja.GetCargado());
}

}  // namespace

// The sales tariff with its lines (TARIFAVENTA, TARIFASVENTA).
#include "model/pricing/TarifaVenta.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/articles/Articulo.h"
#include "model/articles/Familia.h"
#include "model/articles/Iva.h"
#include "model/articles/SubFamilia.h"
#include "platform/core/Exception.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/model/OfertaFixture.h"
#include "tests/support/FixedClock.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

using company_db_fixture::CompanyDbFixture;
using company_db_fixture::Fila;
using testing_support::FixedClock;

class TarifaVentaTest : public CompanyDbFixture {
protected:
  // Inserts a header by column position, code then description, so tariff 5 is described "Tarifa
  // 5".
  void Cabecera(int tarifa) {
    Run("INSERT INTO TARIFAVENTA VALUES (" + std::to_string(tarifa) + ", 'Tarifa " +
        std::to_string(tarifa) + "')");
  }
  // Inserts one family line with a fixed price of 1.5; the family is pasted into the statement as
  // a quoted literal.
  void Linea(int tarifa, int numLin, const std::string& familia) {
    Run("INSERT INTO TARIFASVENTA (TARIFA_, FAMILIA_, NUMLIN_, PTV) VALUES (" +
        std::to_string(tarifa) + ", '" + familia + "', " + std::to_string(numLin) + ", 1.5)");
  }
  // "NUMLIN_ FAMILIA_" of each stored line of the tariff, in line order.
  std::vector<std::string> Guardadas(int tarifa) {
    std::vector<std::string> filas;
    // Ordering by NUMLIN_ lets the vector be compared position by position against the expected
    // list.
    for (auto& f : Rows("SELECT NUMLIN_, FAMILIA_ FROM TARIFASVENTA WHERE TARIFA_ = " +
                        std::to_string(tarifa) + " ORDER BY NUMLIN_"))
      filas.push_back(std::to_string(f["NUMLIN_"].AsInt64()) + " " + f["FAMILIA_"].AsString());
    return filas;
  }
  // Sets the code first because Select loads by whatever code the tariff holds; returns Select's
  // row count.
  int Select(TTarifaVenta& tarifa, int codigo) {
    tarifa.SetTarifa(codigo);
    return tarifa.Select(query_);
  }
};

TEST_F(TarifaVentaTest, LoadedLinesAreSavedRenumberedInListOrder) {
  Cabecera(1);
  Linea(1, 9, "F3");
  Linea(1, 5, "F1");
  Linea(1, 7, "F2");
  TTarifaVenta tarifa;
  EXPECT_EQ(Select(tarifa, 1), 3);
  EXPECT_EQ(tarifa.GetNombre(), "Tarifa 1");
  ASSERT_EQ(tarifa.GetLineasCount(), 3);
  EXPECT_EQ(tarifa.GetLinea(0)->GetNumLin(), 5);
  // Index 3 is one past the last of three lines and throws rather than returning null.
  EXPECT_THROW(tarifa.GetLinea(3), Exception);
  EXPECT_TRUE(tarifa.GetCargado());

  EXPECT_EQ(tarifa.Update(sql_), 1);
  EXPECT_EQ(Guardadas(1), (std::vector<std::string>{"0 F1", "1 F2", "2 F3"}));
  EXPECT_EQ(tarifa.GetLinea(2)->GetNumLin(), 2);

  // Emptied, the update leaves no line behind.
  tarifa.ClearLineas();
  tarifa.Update(sql_);
  EXPECT_TRUE(Guardadas(1).empty());
}

// An edited tariff leaves exactly its list's lines, numbered by position: a
// price changed, a line added, and a stored line the list does not hold (one
// another workstation added after the load) gone. The stored lines are
// deleted once, by the list's write-back.
TEST_F(TarifaVentaTest, AnUpdateLeavesExactlyTheListsLinesDeletingTheStoredOnesOnce) {
  Cabecera(8);
  Linea(8, 0, "F1");
  Linea(8, 1, "F2");
  TTarifaVenta tarifa;
  Select(tarifa, 8);
  Linea(8, 2, "F9");
  tarifa.GetLinea(1)->SetPtv(7.25);
  // The new F3 line lands at position 2, the number the other workstation's F9 line held, which
  // the update removes.
  tarifa.NewLinea()->GetFamilia().SetFamilia("F3");
  {
    // The counter lives only inside the braces, so it covers just this Update.
    oferta_fixture::ContadorSentencias borrados(db_, "DELETE FROM TARIFASVENTA");
    EXPECT_EQ(tarifa.Update(sql_), 1);
    EXPECT_EQ(borrados.veces, 1);
  }
  EXPECT_EQ(Guardadas(8), (std::vector<std::string>{"0 F1", "1 F2", "2 F3"}));
  const std::string precios = "SELECT PTV FROM TARIFASVENTA WHERE TARIFA_ = 8 AND NUMLIN_ = ";
  EXPECT_DOUBLE_EQ(Row(precios + "0")["PTV"].AsDouble(), 1.5);
  EXPECT_DOUBLE_EQ(Row(precios + "1")["PTV"].AsDouble(), 7.25);
  EXPECT_TRUE(tarifa.GetCargado());
}

TEST_F(TarifaVentaTest, AHeaderWithoutLinesLoadsAsOneRowAndAMissingCodeChangesNothing) {
  testing_support::ScriptedDialogs dialogs;  // no box may show
  Cabecera(2);
  TTarifaVenta tarifa;
  // A header with no lines counts as one row, so Select returns 1 with an empty list.
  EXPECT_EQ(Select(tarifa, 2), 1);
  EXPECT_EQ(tarifa.GetLineasCount(), 0);
  EXPECT_TRUE(tarifa.Exists(query_));

  tarifa.SetDescTarifa("cambiada");
  // Code 3 has no row, so Select returns 0 and keeps both the edited description and the code just
  // set. Exists then reports false.
  EXPECT_EQ(Select(tarifa, 3), 0);
  EXPECT_EQ(tarifa.GetDescTarifa(), "cambiada");
  EXPECT_FALSE(tarifa.Exists(query_));
  EXPECT_EQ(tarifa.GetTarifa(), 3);
}

TEST_F(TarifaVentaTest, DeleteRemovesTheHeaderOnly) {
  Cabecera(4);
  Linea(4, 0, "F1");
  TTarifaVenta tarifa;
  Select(tarifa, 4);
  // Delete removes only the header row. The stored line and the one in the list stay until
  // DeleteLineas, which returns 1 here for the one line.
  EXPECT_EQ(tarifa.Delete(sql_), 1);
  EXPECT_EQ(Count("TARIFAVENTA", "TARIFA_ = 4"), 0);
  EXPECT_EQ(Guardadas(4), (std::vector<std::string>{"0 F1"}));
  EXPECT_EQ(tarifa.GetLineasCount(), 1);
  EXPECT_EQ(tarifa.DeleteLineas(sql_), 1);
  EXPECT_TRUE(Guardadas(4).empty());
}

TEST_F(TarifaVentaTest, ACopyInsertedUnderANewCodeLeavesTheOriginalsLines) {
  Cabecera(5);
  Linea(5, 0, "F1");
  Linea(5, 1, "F2");
  TTarifaVenta origen;
  Select(origen, 5);
  TTarifaVenta copia;
  // Assign copies the lines and points each copy back at the new tariff, not at origen.
  copia.Assign(origen);
  copia.SetTarifa(6);
  EXPECT_EQ(copia.GetLinea(0)->GetTarifa(), &copia);
  // Inserting under code 6 writes the header with the copied description and both lines, leaving
  // tariff 5's lines untouched.
  EXPECT_EQ(copia.Insert(sql_), 1);
  EXPECT_EQ(Guardadas(6), (std::vector<std::string>{"0 F1", "1 F2"}));
  EXPECT_EQ(Guardadas(5), (std::vector<std::string>{"0 F1", "1 F2"}));
  EXPECT_EQ(Row("SELECT DESCTARIFA FROM TARIFAVENTA WHERE TARIFA_ = 6")["DESCTARIFA"].AsString(),
            "Tarifa 5");
}

TEST_F(TarifaVentaTest, SetDatosReadsTheLinesFromTheFirstRow) {
  Cabecera(7);
  for (int i = 0; i < 4; ++i) Linea(7, i, "F" + std::to_string(i));
  query_.SetSQL(
      "SELECT T.*,L.*,I.* FROM TARIFAVENTA T LEFT OUTER JOIN TARIFASVENTA L ON "
      "T.TARIFA_=L.TARIFA_ LEFT OUTER JOIN IVA I ON L.IVA_=I.IVA_ WHERE T.TARIFA_ = 7 ORDER BY "
      "L.NUMLIN_");
  query_.Open();
  // Two Next calls move the cursor past the first row. SetDatos still loads all four lines
  // starting at F0, so it does not read from the current row onward.
  query_.Next();
  query_.Next();
  TTarifaVenta tarifa;
  tarifa.SetDatos(query_);
  query_.Close();
  ASSERT_EQ(tarifa.GetLineasCount(), 4);
  EXPECT_EQ(tarifa.GetLinea(0)->GetFamilia().GetFamilia(), "F0");
}

// ---------------------------------------------------------------------------
// The lines' own columns

class LineaTarifaVentaTest : public TarifaVentaTest {
protected:
  // Inserts the tariff's lines and reads them back as stored, with their
  // dates as the server writes them.
  Fila Guardada(TTarifaVenta& tarifa) {
    tarifa.Insert(sql_);
    // Row expects the single line just inserted. The casts return FECHAALTA and FECHAINICIAL as
    // the server's text, so they compare as strings.
    return Row(
        "SELECT L.*, CAST(FECHAALTA AS VARCHAR(30)) AS ALTA, CAST(FECHAINICIAL AS VARCHAR(30)) AS "
        "INICIAL FROM TARIFASVENTA L WHERE TARIFA_ = " +
        std::to_string(tarifa.GetTarifa()));
  }
};

TEST_F(LineaTarifaVentaTest, AFamilyLineStoresOnlyTheFamilyAndItsDatesAsDateTimes) {
  // With the clock fixed, a line whose FechaAlta was never set is stored with this moment,
  // 2024-03-05 10:30:00.
  FixedClock reloj(EncodeDate(2024, 3, 5) + EncodeTime(10, 30, 0));
  TTarifaVenta tarifa;
  tarifa.SetTarifa(10);
  TLineaTarifaVenta* linea = tarifa.NewLinea();
  linea->GetFamilia().SetFamilia("F1");
  linea->SetPtv(2.5);
  Fila f = Guardada(tarifa);
  // A line with only a family leaves the article and subfamily columns NULL.
  EXPECT_TRUE(f["ARTICULO_"].IsNull());
  EXPECT_TRUE(f["SUBFAMILIA_"].IsNull());
  EXPECT_EQ(f["FAMILIA_"].AsString(), "F1");
  EXPECT_EQ(f["ALTA"].AsString().substr(0, 19), "2024-03-05 10:30:00");
  EXPECT_TRUE(f["FECHAINICIAL"].IsNull());
  EXPECT_TRUE(f["FECHAFINAL"].IsNull());
  EXPECT_TRUE(f["IVA_"].IsNull());  // a VAT type never set is -1
  EXPECT_EQ(f["DESGLOSE_"].AsInt64(), 0);
  // A period flag that was never set is stored as 'N'.
  EXPECT_EQ(f["PERIODOACTIVO"].AsString(), "N");
  EXPECT_FALSE(linea->GetNuevo());

  TTarifaVenta leida;
  Select(leida, 10);
  ASSERT_EQ(leida.GetLineasCount(), 1);
  const TLineaTarifaVenta& l = *leida.GetLinea(0);
  // Dates that were never set were stored as NULL and read back as 0.
  EXPECT_EQ(l.GetFechaInicial(), 0);
  EXPECT_EQ(l.GetFechaFinal(), 0);
  EXPECT_DOUBLE_EQ(l.GetFechaAlta(), EncodeDate(2024, 3, 5) + EncodeTime(10, 30, 0));
  EXPECT_DOUBLE_EQ(l.GetPtv(), 2.5);
  EXPECT_EQ(l.GetIva().GetCodigoIva(), 0);  // cleared for a NULL IVA_
  EXPECT_TRUE(l.GetCargado());
  EXPECT_FALSE(l.GetNuevo());
}

TEST_F(LineaTarifaVentaTest, AStartDateIsStoredAsThatDay) {
  TTarifaVenta tarifa;
  tarifa.SetTarifa(11);
  TLineaTarifaVenta* linea = tarifa.NewLinea();
  linea->GetArticulo().SetArticulo("A1");
  linea->SetFechaAlta(EncodeDate(2025, 1, 2));
  linea->SetFechaInicial(EncodeDate(2025, 3, 5));
  linea->GetIva().SetCodigoIva(0);
  // An article line stores its article and leaves FAMILIA_ NULL. VAT code 0 is stored as NULL,
  // just as -1 is.
  Fila f = Guardada(tarifa);
  EXPECT_EQ(f["INICIAL"].AsString().substr(0, 10), "2025-03-05");
  EXPECT_EQ(f["ALTA"].AsString().substr(0, 10), "2025-01-02");
  EXPECT_EQ(f["ARTICULO_"].AsString(), "A1");
  EXPECT_TRUE(f["FAMILIA_"].IsNull());
  EXPECT_TRUE(f["IVA_"].IsNull());
}

TEST_F(LineaTarifaVentaTest, VatAndActivePeriodLoadFromTheJoinedRow) {
  Run("INSERT INTO IVA VALUES (31, 21, 5.2)");
  Cabecera(12);
  Run("INSERT INTO TARIFASVENTA (TARIFA_, NUMLIN_, FAMILIA_, PERIODOACTIVO, IVA_) VALUES "
      "(12, 0, 'F1', 'S', 31)");
  Run("INSERT INTO TARIFASVENTA (TARIFA_, NUMLIN_, FAMILIA_, PERIODOACTIVO) VALUES "
      "(12, 1, 'F1', 's')");
  Run("INSERT INTO TARIFASVENTA (TARIFA_, NUMLIN_, FAMILIA_) VALUES (12, 2, 'F1')");
  TTarifaVenta tarifa;
  Select(tarifa, 12);
  ASSERT_EQ(tarifa.GetLineasCount(), 3);
  // Only the capital 'S' activates the period; 's' and NULL both read as false.
  EXPECT_TRUE(tarifa.GetLinea(0)->GetPeriodoActivo());
  EXPECT_FALSE(tarifa.GetLinea(1)->GetPeriodoActivo());
  EXPECT_FALSE(tarifa.GetLinea(2)->GetPeriodoActivo());
  // The VAT code comes from the line, and its percentage, 21, comes from the joined IVA row.
  EXPECT_EQ(tarifa.GetLinea(0)->GetIva().GetCodigoIva(), 31);
  EXPECT_DOUBLE_EQ(tarifa.GetLinea(0)->GetIva().GetIva(), 21);

  // The update writes the loaded VAT code back unchanged.
  tarifa.Update(sql_);
  EXPECT_EQ(
      Row("SELECT IVA_ FROM TARIFASVENTA WHERE TARIFA_ = 12 AND NUMLIN_ = 0")["IVA_"].AsInt64(),
      31);
}

}  // namespace

/*
 * Tests TVale, the voucher record, against a fixture company database through sql_ and query_,
 * with Run, Row and Count reading and writing the VALE table directly. GetSiguienteCodigo must
 * hand out the first free positive number up to 9999 and throw once none is left. Further cases
 * check which columns Insert and Update write and which ones Select reads back, how Select and
 * Delete set the new, modified and loaded flags, what Clear keeps, and the refusal of over-long
 * remarks. Cases inside one test undo their rows with a savepoint, so each case starts from an
 * empty table.
 */
#include "model/pos/Vale.h"

#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "model/pos/Caja.h"
#include "platform/core/Exception.h"
#include "platform/db/Transaction.h"
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/FixedClock.h"

namespace {

using company_db_fixture::CompanyDbFixture;
using company_db_fixture::Fila;

class ValeTest : public CompanyDbFixture {
protected:
  // (new, modified, loaded)
  static std::tuple<bool, bool, bool> Flags(const TVale& vale) {
    return {vale.GetNuevo(), vale.GetModificado(), vale.GetCargado()};
  }

  // Vouchers 1 to `ultimo` in one statement: a cross join of four digits.
  void InsertaHasta(int ultimo) {
    // Ten one-row selects from RDB$DATABASE give the digits 0 to 9. Crossing four copies as
    // thousands, hundreds, tens and units yields 0 to 9999, and BETWEEN keeps 1 to ultimo, so
    // InsertaHasta(9998) adds 9998 rows in one statement.
    const std::string digitos =
        "(SELECT 0 AS N FROM RDB$DATABASE UNION ALL SELECT 1 FROM RDB$DATABASE UNION ALL SELECT "
        "2 FROM RDB$DATABASE UNION ALL SELECT 3 FROM RDB$DATABASE UNION ALL SELECT 4 FROM "
        "RDB$DATABASE UNION ALL SELECT 5 FROM RDB$DATABASE UNION ALL SELECT 6 FROM RDB$DATABASE "
        "UNION ALL SELECT 7 FROM RDB$DATABASE UNION ALL SELECT 8 FROM RDB$DATABASE UNION ALL "
        "SELECT 9 FROM RDB$DATABASE)";
    Run("INSERT INTO VALE (VALE_) SELECT A.N * 1000 + B.N * 100 + C.N * 10 + D.N FROM " + digitos +
        " A CROSS JOIN " + digitos + " B CROSS JOIN " + digitos + " C CROSS JOIN " + digitos +
        " D WHERE A.N * 1000 + B.N * 100 + C.N * 10 + D.N BETWEEN 1 AND " + std::to_string(ultimo));
  }
};

TEST_F(ValeTest, TheFirstFreeNumberIsTheFirstGapAmongPositiveNumbers) {
  const struct {
    const char* caso;
    std::vector<int> guardados;
    int esperado;
  } casos[] = {
      {"sin vales", {}, 1},
      {"1 2 4", {1, 2, 4}, 3},
      {"1 2 3", {1, 2, 3}, 4},
      {"2 3", {2, 3}, 1},
      {"negativos y cero", {-7, -1, 0, 1, 3}, 2},
  };
  // The last case ignores -7, -1 and 0: among the positive numbers only 1 and 3 exist, so 2 is the
  // first gap. With no rows at all the answer is 1.
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    // Rolled back at the end of each case, so the rows of one case never fill the gaps of the
    // next.
    db::PuntoGuardado punto(tr_);
    for (int n : caso.guardados) Run("INSERT INTO VALE (VALE_) VALUES (" + std::to_string(n) + ")");
    TVale vale;
    // 77 is set only to show that computing the next number leaves the voucher's own number
    // untouched.
    vale.SetVale(77);
    EXPECT_EQ(vale.GetSiguienteCodigo(query_).AsInt64(), caso.esperado);
    EXPECT_EQ(vale.GetVale(), 77);
    punto.Rollback();
  }
}

TEST_F(ValeTest, NumbersNeverPass9999AndATaken9999IsNotHandedOut) {
  // Fills 1 to 9998, leaving 9999 as the only free number.
  InsertaHasta(9998);
  TVale vale;
  EXPECT_EQ(vale.GetSiguienteCodigo(query_).AsInt64(), 9999);

  // With 9999 taken, every number from 1 to 9999 is in use, and the call throws instead of going
  // past 9999.
  Run("INSERT INTO VALE (VALE_) VALUES (9999)");
  try {
    vale.GetSiguienteCodigo(query_);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "No quedan números de vale libres.");
  }
}

TEST_F(ValeTest, EveryColumnGoesAndComesBackButTheExpiryAndCancellationDates) {
  const TDateTime emision = EncodeDate(2026, 3, 14) + EncodeTime(17, 45, 0);
  const TDateTime cambio = EncodeDate(2026, 3, 15) + EncodeTime(9, 30, 12);
  TVale vale;
  vale.SetVale(12);
  vale.SetCliente(430);
  vale.SetImporte(25.75);
  vale.SetFechaExped(emision);
  // Expiry and cancellation are set here, yet the row check below finds both columns null after
  // Insert.
  vale.SetCaducidad(EncodeDate(2026, 6, 30));
  vale.SetFechaCancelacion(EncodeDate(2026, 4, 1));
  // Setting the number on the object GetCaja returns changes the voucher itself, as the 3 read
  // back shows.
  vale.GetCaja().SetCaja(3);
  vale.SetSincronizado(true);
  vale.SetTimeUpdate(cambio);
  vale.SetDelegacion(2);
  vale.SetObservaciones("Devolución de género");
  ASSERT_EQ(vale.Insert(sql_), 1);
  // After a successful Insert all three flags are false: not new, not modified and, unlike after
  // Select, not loaded.
  EXPECT_EQ(Flags(vale), std::make_tuple(false, false, false));

  Fila fila = Row("SELECT * FROM VALE WHERE VALE_ = 12");
  EXPECT_TRUE(fila["CADUCIDAD"].IsNull());
  EXPECT_TRUE(fila["FECHACANCELACION"].IsNull());
  // The boolean is stored as 'S', and as 'N' after the Update below.
  EXPECT_EQ(fila["SINCRONIZADO"].AsString(), "S");

  TVale leido;
  leido.SetVale(12);
  ASSERT_EQ(leido.Select(query_), 1);
  EXPECT_EQ(Flags(leido), std::make_tuple(false, false, true));
  // The key comes back as an integer Variant, matching the numeric key GetClaveNumerica reports.
  EXPECT_EQ(leido.GetCodigo().GetType(), Variant::Type::Integer);
  EXPECT_EQ(leido.GetCliente(), 430);
  EXPECT_DOUBLE_EQ(leido.GetImporte(), 25.75);
  EXPECT_EQ(leido.GetFechaExped(), EncodeDate(2026, 3, 14));  // stored as a date
  EXPECT_EQ(leido.GetCaducidad(), 0);
  EXPECT_EQ(leido.GetFechaCancelacion(), 0);
  EXPECT_EQ(leido.GetCaja().GetCaja(), 3);
  EXPECT_TRUE(leido.GetSincronizado());
  // Unlike the issue date, the time of last change keeps its time part; the comparison allows 1e-8
  // of a day.
  EXPECT_NEAR(leido.GetTimeUpdate(), cambio, 1e-8);
  EXPECT_EQ(leido.GetDelegacion(), 2);
  EXPECT_EQ(leido.GetObservaciones(), "Devolución de género");

  // Another program expires and cancels the voucher; an update keeps that.
  Run("UPDATE VALE SET CADUCIDAD = '2026-12-31', FECHACANCELACION = '2026-05-02 10:00:00' "
      "WHERE VALE_ = 12");
  // These values differ from what Run just wrote, so the row check shows Update writes neither
  // column.
  leido.SetCaducidad(EncodeDate(2030, 1, 1));
  leido.SetFechaCancelacion(0);
  leido.SetImporte(30);
  leido.SetSincronizado(false);
  // Update writes the amount and the synchronised flag but leaves expiry and cancellation as the
  // other program left them.
  ASSERT_EQ(leido.Update(sql_), 1);
  // Update also clears the loaded flag that Select had set.
  EXPECT_EQ(Flags(leido), std::make_tuple(false, false, false));
  fila = Row("SELECT * FROM VALE WHERE VALE_ = 12");
  EXPECT_DOUBLE_EQ(fila["IMPORTE"].AsDouble(), 30);
  EXPECT_EQ(fila["SINCRONIZADO"].AsString(), "N");
  EXPECT_EQ(fila["CADUCIDAD"].AsDateTime(), EncodeDate(2026, 12, 31));
  EXPECT_NEAR(fila["FECHACANCELACION"].AsDateTime(), EncodeDate(2026, 5, 2) + EncodeTime(10, 0, 0),
              1e-8);
}

TEST_F(ValeTest, SelectAndDeleteLeaveTheFieldsAndSetTheFlagsOfTheirOwn) {
  // Inserted with plain SQL, so the object's own state starts untouched.
  Run("INSERT INTO VALE (VALE_, IMPORTE, SINCRONIZADO) VALUES (5, 10, 'S')");
  TVale vale;
  EXPECT_EQ(Flags(vale), std::make_tuple(true, false, false));

  // A number without row changes nothing.
  vale.SetVale(6);
  vale.SetImporte(99);
  // Selecting a number that has no row returns 0 and leaves both the amount and the flags as they
  // were.
  EXPECT_EQ(vale.Select(query_), 0);
  EXPECT_EQ(vale.GetImporte(), 99);
  EXPECT_EQ(Flags(vale), std::make_tuple(true, false, false));

  vale.SetVale(5);
  vale.SetImporte(1);
  // Delete goes by number only: an amount of 1 differs from the row's 10, and the row is still
  // removed. Afterwards the voucher is loaded and no longer new, with its fields left as set.
  EXPECT_EQ(vale.Delete(sql_), 1);
  EXPECT_EQ(Flags(vale), std::make_tuple(false, false, true));
  EXPECT_EQ(vale.GetVale(), 5);
  EXPECT_EQ(vale.GetImporte(), 1);
  EXPECT_EQ(Count("VALE", "VALE_ = 5"), 0);
}

TEST_F(ValeTest, ClearKeepsTheBranchAndStampsTheTimeOfLastChange) {
  const TDateTime ahora = EncodeDate(2026, 12, 12) + EncodeTime(20, 15, 0);
  // With the FixedClock in place, a new voucher's time of last change equals ahora exactly.
  testing_support::FixedClock reloj(ahora);
  TVale vale;
  EXPECT_EQ(vale.GetTimeUpdate(), ahora);
  EXPECT_EQ(vale.GetTitulo(), "Vale");
  EXPECT_EQ(vale.GetCodigoObjeto(), "VALE");
  EXPECT_TRUE(vale.GetClaveNumerica());

  vale.SetVale(8);
  vale.SetCliente(4);
  vale.SetImporte(3);
  vale.SetFechaExped(ahora);
  vale.SetCaducidad(ahora);
  vale.SetFechaCancelacion(ahora);
  vale.GetCaja().SetCaja(2);
  vale.SetSincronizado(true);
  // Set to 1 so the check after Clear shows the time is stamped again rather than kept.
  vale.SetTimeUpdate(1);
  vale.SetDelegacion(7);
  vale.SetObservaciones("x");
  // Loaded is set so that Clear's return to new, not modified and not loaded can be seen.
  vale.SetCargado(true);
  vale.Clear();
  EXPECT_EQ(vale.GetVale(), 0);
  EXPECT_EQ(vale.GetCliente(), 0);
  EXPECT_EQ(vale.GetImporte(), 0);
  EXPECT_EQ(vale.GetFechaExped(), 0);
  EXPECT_EQ(vale.GetCaducidad(), 0);
  EXPECT_EQ(vale.GetFechaCancelacion(), 0);
  EXPECT_EQ(vale.GetCaja().GetCaja(), 0);
  EXPECT_FALSE(vale.GetSincronizado());
  EXPECT_EQ(vale.GetTimeUpdate(), ahora);
  // The branch is the one field Clear keeps; every other field returns to zero or empty.
  EXPECT_EQ(vale.GetDelegacion(), 7);
  EXPECT_EQ(vale.GetObservaciones(), "");
  EXPECT_EQ(Flags(vale), std::make_tuple(true, false, false));
}

TEST_F(ValeTest, OverlongRemarksAreRefusedNamingTheFieldAndNothingIsWritten) {
  TVale vale;
  vale.SetVale(40);
  // 256 characters are refused: the exception's message names OBSERVACIONES and no row for voucher
  // 40 is written.
  vale.SetObservaciones(std::string(256, 'x'));
  try {
    vale.Insert(sql_);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find("OBSERVACIONES"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(Count("VALE", "VALE_ = 40"), 0);
}

}  // namespace

/*
 * Exercises TIva, a VAT-type record keyed by an integer number, against the IVA table of the test
 * company database. The tests cover the insert/select/update/delete cycle, the proposal of the
 * next free number, the name formatting, filling from rows under the column aliases that joins
 * use, existence checks and browsing. The fixture's helpers write raw rows through the same
 * transaction that TIva's calls use. Each test therefore starts from the rows it stores itself and
 * then runs TIva's methods with the shared q and sql objects.
 */
#include "model/articles/Iva.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestDatabase.h"

namespace {

using testing_support::ScriptedDialogs;
using testing_support::TestDatabase;

class IvaTest : public ::testing::Test {
protected:
  // Inserts one IVA row per number, each with VAT 21 and surcharge 5.2, rebinding :N on a single
  // statement. The values are positional, in the column order number, VAT, surcharge that the join
  // test also relies on. An empty vector inserts nothing.
  void Store(const std::vector<int>& numbers) {
    db::Statement s(database, tr);
    s.SetSQL("INSERT INTO IVA VALUES (:N, 21, 5.2)");
    for (int n : numbers) {
      s.ParamByName("N").SetInteger(n);
      s.ExecQuery();
    }
  }
  // Empties the table inside the transaction, so each NextNumber case sees only the rows it
  // stores.
  void DeleteAll() {
    db::Statement s(database, tr);
    s.SetSQL("DELETE FROM IVA");
    s.ExecQuery();
  }

  ScriptedDialogs dialogs;
  // Members initialise in declaration order, so the database must stay declared before the
  // transaction and the query objects that take it.
  db::Database& database = TestDatabase::Get().Company();
  db::Transaction tr{database};  // rolled back at the end of each test
  db::Query q{database, tr};
  db::Statement sql{database, tr};
};

// Full cycle on number 50. Insert and Update return the affected row count 1 and clear the new and
// modified flags. After Delete, Select returns 0 and leaves the query closed.
TEST_F(IvaTest, InsertSelectUpdateDelete) {
  TIva iva;
  iva.SetCodigoIva(50);
  iva.SetIva(21);
  iva.SetRec(5.2);
  EXPECT_EQ(iva.Insert(sql), 1);
  EXPECT_FALSE(iva.GetNuevo());

  TIva leido;
  leido.SetCodigoIva(50);
  EXPECT_EQ(leido.Select(q), 1);
  EXPECT_EQ(leido.GetIva(), 21);
  EXPECT_EQ(leido.GetRec(), 5.2);
  EXPECT_FALSE(leido.GetNuevo());
  EXPECT_FALSE(leido.GetModificado());

  leido.SetIva(10);
  leido.SetRec(1.4);
  leido.SetModificado(true);
  EXPECT_EQ(leido.Update(sql), 1);
  EXPECT_FALSE(leido.GetModificado());
  TIva otra;
  otra.SetCodigoIva(50);
  ASSERT_EQ(otra.Select(q), 1);
  EXPECT_EQ(otra.GetIva(), 10);
  EXPECT_EQ(otra.GetRec(), 1.4);

  EXPECT_EQ(otra.Delete(sql), 1);
  EXPECT_EQ(otra.Select(q), 0);
  EXPECT_FALSE(q.Active());
}

// The proposal is the lowest unused number from 1 up. Gaps come first ({1,2,4} gives 3), numbers
// below 1 are ignored ({-1,0,1} gives 2) and a number above 99 does not stop the search
// ({1,2,3,120} gives 4). With all of 1 to 99 taken, an Exception is raised instead.
TEST_F(IvaTest, NextNumber) {
  std::vector<int> upTo98, upTo99;
  // Puts 1..98 into upTo98 and only 99 into upTo99; the insert below then prepends 1..98, so
  // upTo99 becomes 1..99.
  for (int n = 1; n <= 99; ++n) (n <= 98 ? upTo98 : upTo99).push_back(n);
  upTo99.insert(upTo99.begin(), upTo98.begin(), upTo98.end());
  const struct {
    std::vector<int> stored;
    int expected;
  } cases[] = {
      {{}, 1}, {{1, 2, 4}, 3}, {{-1, 0, 1}, 2}, {upTo98, 99}, {{1, 2, 3, 120}, 4},
  };
  TIva iva;
  for (const auto& c : cases) {
    DeleteAll();
    Store(c.stored);
    // The result must carry the integer type inside the Variant, not just an integer value.
    const Variant result = iva.GetSiguienteCodigo(q);
    EXPECT_EQ(result.GetType(), Variant::Type::Integer);
    EXPECT_EQ(result.AsInteger(), c.expected) << ::testing::PrintToString(c.stored);
  }

  DeleteAll();
  Store(upTo99);
  try {
    iva.GetSiguienteCodigo(q);
    FAIL() << "99 taken, yet a number was proposed";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "No quedan tipos de IVA libres.");
  }
}

// A freshly built TIva reports number -1, also as the generic Variant code. Clear sets the number
// to 0, zeroes the VAT and marks the record new again.
TEST_F(IvaTest, NumberAfterConstructionAndClear) {
  TIva iva;
  EXPECT_EQ(iva.GetCodigoIva(), -1);
  EXPECT_EQ(iva.GetCodigo(), Variant(-1));
  iva.SetIva(21);
  iva.SetNuevo(false);
  iva.Clear();
  EXPECT_EQ(iva.GetCodigoIva(), 0);
  EXPECT_EQ(iva.GetIva(), 0);
  EXPECT_TRUE(iva.GetNuevo());
}

// The VAT percentage is printed with a comma and at most two decimals, so 4.125 becomes "4,13%"
// and 21 prints as "21%". There is no secondary name.
TEST(Iva, NombreIsThePercentageWithTheDecimalComma) {
  const struct {
    double iva;
    const char* nombre;
  } cases[] = {{21, "21%"}, {10.5, "10,5%"}, {0, "0%"}, {4.125, "4,13%"}};
  TIva iva;
  for (const auto& c : cases) {
    iva.SetIva(c.iva);
    EXPECT_EQ(iva.GetNombre(), c.nombre);
  }
  EXPECT_EQ(iva.GetNombreSecundario(), "");
}

// Rows 1..4 hold VAT n*10 and surcharge n, joined so that one result row carries all four. Only
// the key columns are aliased and the IVA and REC names repeat, yet each filler is expected to
// read the values that sit with its own key column.
TEST_F(IvaTest, FourFillersReadTheirOwnColumnsOfOneRow) {
  db::Statement s(database, tr);
  s.SetSQL("INSERT INTO IVA VALUES (:N, :I, :R)");
  for (int n = 1; n <= 4; ++n) {
    s.ParamByName("N").SetInteger(n);
    s.ParamByName("I").SetDouble(n * 10);
    s.ParamByName("R").SetDouble(n);
    s.ExecQuery();
  }
  q.SetSQL(
      "SELECT I0.IVA_, I0.IVA, I0.REC, I1.IVA_ AS IVACOMPRA_, I1.IVA, I1.REC, "
      "I2.IVA_ AS IVACOMPRA_TASA_, I2.IVA, I2.REC, I3.IVA_ AS IVAVENTA_TASA_, I3.IVA, I3.REC "
      "FROM IVA I0, IVA I1, IVA I2, IVA I3 "
      "WHERE I0.IVA_ = 1 AND I1.IVA_ = 2 AND I2.IVA_ = 3 AND I3.IVA_ = 4");
  q.Open();
  TIva venta, compra, compraTasa, ventaTasa;
  venta.SetDatos(q);
  compra.SetDatosIvaCompra(q);
  compraTasa.SetDatosIvaCompraTasa(q);
  ventaTasa.SetDatosIvaVentaTasa(q);
  int n = 1;
  for (const TIva* iva : {&venta, &compra, &compraTasa, &ventaTasa}) {
    EXPECT_EQ(iva->GetCodigoIva(), n);
    EXPECT_EQ(iva->GetIva(), n * 10);
    EXPECT_EQ(iva->GetRec(), n);
    EXPECT_FALSE(iva->GetNuevo());
    ++n;
  }
}

TEST_F(IvaTest, FillersKeepWhatTheRowLacks) {
  TIva iva;
  iva.SetIva(21);
  iva.SetRec(5.2);
  // A one-column row: only IVA_ exists, with value 7.
  q.SetSQL("SELECT 7 AS IVA_ FROM RDB$DATABASE");
  q.Open();
  iva.SetDatos(q);
  EXPECT_EQ(iva.GetCodigoIva(), 7);
  EXPECT_EQ(iva.GetIva(), 21);
  EXPECT_EQ(iva.GetRec(), 5.2);
  // The levy's VAT types are optional altogether.
  iva.SetDatosIvaVentaTasa(q);
  EXPECT_EQ(iva.GetCodigoIva(), 7);
  // The article's purchase VAT type is not.
  EXPECT_THROW(iva.SetDatosIvaCompra(q), Exception);
}

// SetCodigo with a Variant leaves the number alone. Exists looks up the current number (5 is
// stored, 6 is not) without changing it.
TEST_F(IvaTest, SetCodigoLeavesTheNumberSoExistsKeepsIt) {
  Store({5});
  TIva iva;
  iva.SetCodigoIva(5);
  iva.SetCodigo(Variant(9));
  EXPECT_EQ(iva.GetCodigoIva(), 5);
  EXPECT_TRUE(iva.Exists(q));
  EXPECT_EQ(iva.GetCodigoIva(), 5);
  iva.SetCodigoIva(6);
  EXPECT_FALSE(iva.Exists(q));
}

// The rows are stored out of order and the browse query sorts them. TIva follows the cursor
// through First, Next, Last and Prior. Next past the end returns false and keeps the last row
// loaded.
TEST_F(IvaTest, BrowseOnTheIntegerKey) {
  Store({3, 1, 2});
  db::Query browse(database, tr);
  browse.SetSQL("SELECT * FROM IVA ORDER BY IVA_");
  browse.Open();
  TIva iva;
  iva.SetBrowse(&browse);
  ASSERT_TRUE(iva.First());
  EXPECT_EQ(iva.GetCodigoIva(), 1);
  EXPECT_TRUE(iva.Next());
  EXPECT_EQ(iva.GetCodigoIva(), 2);
  EXPECT_TRUE(iva.Last());
  EXPECT_EQ(iva.GetCodigoIva(), 3);
  EXPECT_FALSE(iva.Next());
  EXPECT_EQ(iva.GetCodigoIva(), 3);
  EXPECT_TRUE(iva.Prior());
  EXPECT_EQ(iva.GetCodigoIva(), 2);
  // Every stored row has VAT 21, so FindFirst matches the first row that passes the filter.
  browse.SetFilter([](const db::Query& row) {
    // The filter receives a const query; constness is cast away to call FieldByName.
    return const_cast<db::Query&>(row).FieldByName("IVA").AsDouble() == 21;
  });
  ASSERT_TRUE(iva.FindFirst());
  EXPECT_EQ(iva.GetIva(), 21);
}

}  // namespace

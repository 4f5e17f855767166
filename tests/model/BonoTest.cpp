/*
 * Exercises TBono, a voucher kit built on the article fixture, against the company database: its
 * defaults and Clear, storing and loading the voucher header with its component articles, handing
 * out customer voucher ids per range and branch, and selling, consuming and deleting a sold
 * voucher. SetUp saves the LAVADO and ENCERADO articles before each test, since every voucher
 * built here refers to them. FixedClock pins the model's current time to kAhora, so sale dates
 * written without an explicit date can be compared exactly. Stored rows are checked through the
 * fixture's Row, Run and Count helpers rather than through the model under test.
 */
#include "model/articles/Bono.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/articles/Articulo.h"
#include "model/articles/ArticuloConCompanias.h"
#include "model/articles/Familia.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/articles/SubFamilia.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/model/ArticuloFixture.h"
#include "tests/support/FixedClock.h"
#include "tests/support/TestDatabase.h"

namespace {

using Fila = std::map<std::string, Variant>;

// A moment with a time part, 17:45:30, so a stored timestamp can be told apart from a bare date: a
// sale written without SetFecha keeps this value with its time, while explicit dates on an invoice
// lose theirs.
const TDateTime kAhora = EncodeDate(2024, 3, 15) + EncodeTime(17, 45, 30);

// The shared company database in a transaction rolled back after each test,
// with two articles to build vouchers from.
class BonoTest : public articulo_fixture::ArticuloFixture {
protected:
  // Both component articles used by ParaVender must exist first; the sold-voucher test also reads
  // back their saved names, such as 'Art LAVADO'.
  void SetUp() override {
    Articulo("LAVADO");
    Articulo("ENCERADO");
  }

  void Articulo(const std::string& codigo) { GuardarArticulo(codigo, "Art " + codigo); }

  // Takes the FROM clause with any WHERE, e.g. Count("ARTBONO WHERE BONO_ = 'B10'") runs SELECT
  // COUNT(*) AS N FROM ARTBONO WHERE BONO_ = 'B10' and reads column N.
  int Count(const std::string& text) {
    return Row("SELECT COUNT(*) AS N FROM " + text)["N"].AsInteger();
  }

  // Appends a component to the kit through NewArticulo; the factor is the number of units the
  // voucher grants, e.g. 10 washes, which InsertCliBono later writes as UDS.
  static void Componente(TKit& kit, const std::string& codigo, double factor) {
    TArticulo* articulo = kit.NewArticulo();
    articulo->SetArticulo(codigo);
    articulo->SetFactor(factor);
  }

  // A voucher of 10 washes and 2 waxes ready to be sold by ticket 1/77.
  static void ParaVender(TBono& bono, int id) {
    bono.SetCodigoKit("BLAVADO");
    bono.SetNombre("Bono lavados");
    Componente(bono, "LAVADO", 10);
    Componente(bono, "ENCERADO", 2);
    bono.SetIdCliBono(id);
    bono.SetDocField("ticket_");
    bono.SetSerie(1);
    bono.SetNDoc(77);
    bono.SetDelegacion(3);
    bono.SetObservaciones("Ticket 1/77");
  }

  // Pins the time the model reads as now to kAhora for each test, the value the sale rows' FECHA
  // is compared against.
  testing_support::FixedClock clock_{kAhora};
};

TEST_F(BonoTest, ANewVoucherHasItsSettingsAndArticleDefaults) {
  TBono bono;
  // Fixed object settings: table BONO keyed by BONO_, with codes of up to 14 characters.
  EXPECT_EQ(bono.GetTitulo(), "Bono");
  EXPECT_EQ(bono.GetCodigoObjeto(), "BONO");
  EXPECT_EQ(bono.GetTabla(), "BONO");
  EXPECT_EQ(bono.GetCampoClave(), "BONO_");
  EXPECT_EQ(bono.GetLongitudCodigo(), 14);
  // The kit's own article starts with no family or subfamily, VAT code 21 for both sale and
  // purchase, and magnitude U; Insert later stores it as an ARTICULO row under the voucher code.
  TArticulo& articulo = bono.GetArticuloKit();
  EXPECT_EQ(articulo.GetFamilia()->GetFamilia(), "");
  EXPECT_EQ(articulo.GetSubFamilia()->GetSubFamilia(), "");
  EXPECT_EQ(articulo.GetIva()->GetCodigoIva(), 21);
  EXPECT_EQ(articulo.GetIvaCompra().GetCodigoIva(), 21);
  EXPECT_EQ(articulo.GetMagnitud()->GetMagnitud(), "U");

  // Clear resets all but the remark and the branch.
  ParaVender(bono, 5);
  bono.SetDiasCaducidad(30);
  bono.SetFechaCaducidad(kAhora);
  bono.SetFecha(kAhora);
  articulo.GetFamilia()->SetFamilia("PAC");
  bono.Clear();
  EXPECT_EQ(bono.GetCodigoKit(), "");
  EXPECT_EQ(bono.GetArticulosCount(), 0);
  EXPECT_EQ(articulo.GetFamilia()->GetFamilia(), "");
  EXPECT_EQ(articulo.GetSubFamilia()->GetSubFamilia(), "");
  EXPECT_EQ(bono.GetDiasCaducidad(), 0);
  EXPECT_EQ(bono.GetIdCliBono(), 0);
  EXPECT_EQ(bono.GetFechaCaducidad(), 0);
  EXPECT_EQ(bono.GetFecha(), 0);
  EXPECT_EQ(bono.GetSerie(), 0);
  EXPECT_EQ(bono.GetNDoc(), 0);
  EXPECT_EQ(bono.GetDocField(), "");
  // The remark and the branch survive Clear, while GetNuevo goes back to true, so the next save is
  // treated as an insert.
  EXPECT_EQ(bono.GetObservaciones(), "Ticket 1/77");
  EXPECT_EQ(bono.GetDelegacion(), 3);
  EXPECT_TRUE(bono.GetNuevo());
}

TEST_F(BonoTest, TheVoucherIsStoredLoadedAndDeletedWithItsArticles) {
  TBono bono;
  bono.SetCodigoKit("B10");
  bono.SetNombre("Diez lavados");
  bono.SetDiasCaducidad(90);
  Componente(bono, "LAVADO", 10);
  // Insert returns 1 and writes both the BONO row and an ARTICULO row with the same code, carrying
  // the kit article's defaults.
  ASSERT_EQ(bono.Insert(sql_), 1);
  Fila fila = Row("SELECT * FROM BONO WHERE BONO_ = 'B10'");
  EXPECT_EQ(fila["NOMBRE"].AsString(), "Diez lavados");
  EXPECT_EQ(fila["DIASCADUCIDAD"].AsInteger(), 90);
  Fila articulo = Row("SELECT * FROM ARTICULO WHERE ARTICULO_ = 'B10'");
  EXPECT_EQ(articulo["FAMILIA_"].AsString(), "");
  EXPECT_EQ(articulo["IVA_"].AsInteger(), 21);

  TBono leido;
  leido.SetCodigoKit("B10");
  EXPECT_TRUE(leido.Exists(query_));
  // Exists leaves its lookup in the query: a key-only select on the bound code.
  EXPECT_EQ(query_.SQL(), "SELECT BONO_ FROM BONO WHERE BONO_ = :codigo_");
  ASSERT_EQ(leido.Select(query_), 1);
  EXPECT_EQ(leido.GetNombre(), "Diez lavados");
  EXPECT_EQ(leido.GetDiasCaducidad(), 90);
  ASSERT_EQ(leido.GetArticulosCount(), 1);
  EXPECT_EQ(leido.GetArticulo(0)->GetFactor(), 10);

  leido.SetDiasCaducidad(30);
  Componente(leido, "ENCERADO", 1);
  // After Update, the stored components are the loaded one plus the one just added, giving two
  // ARTBONO rows.
  EXPECT_EQ(leido.Update(sql_), 1);
  EXPECT_EQ(Row("SELECT DIASCADUCIDAD FROM BONO WHERE BONO_ = 'B10'")["DIASCADUCIDAD"].AsInteger(),
            30);
  EXPECT_EQ(Count("ARTBONO WHERE BONO_ = 'B10'"), 2);

  // The articles go with the voucher: one created later under the same code
  // starts without them.
  EXPECT_EQ(leido.Delete(sql_), 1);
  EXPECT_EQ(Count("BONO WHERE BONO_ = 'B10'"), 0);
  EXPECT_EQ(Count("ARTBONO WHERE BONO_ = 'B10'"), 0);
  // The ARTICULO row created by Insert stays after Delete; only the BONO and ARTBONO rows go.
  EXPECT_EQ(Count("ARTICULO WHERE ARTICULO_ = 'B10'"), 1);
  EXPECT_FALSE(leido.Exists(query_));
}

TEST_F(BonoTest, LoadArticulosTakesNameAndValidityFromItsRows) {
  Run("INSERT INTO BONO (BONO_, NOMBRE, DIASCADUCIDAD) VALUES ('B2', 'Guardado', 60)");
  Run("INSERT INTO ARTBONO (BONO_, ARTICULO_, FACTOR) VALUES ('B2', 'LAVADO', 4)");
  Run("INSERT INTO BONO (BONO_, NOMBRE, DIASCADUCIDAD) VALUES ('VACIO', 'Sin artículos', 7)");

  TBono bono;
  bono.SetCodigoKit("B2");
  // LoadArticulos returns 0 even when it finds components. Besides filling the list, it copies the
  // header's name into both the voucher and its kit article, and copies the validity days.
  EXPECT_EQ(bono.LoadArticulos(query_), 0);
  EXPECT_EQ(bono.GetNombre(), "Guardado");
  EXPECT_EQ(bono.GetArticuloKit().GetNombre(), "Guardado");
  EXPECT_EQ(bono.GetDiasCaducidad(), 60);
  ASSERT_EQ(bono.GetArticulosCount(), 1);
  EXPECT_EQ(bono.GetArticulo(0)->GetArticulo(), "LAVADO");

  bono.SetCodigoKit("VACIO");
  // For a voucher with no ARTBONO rows, the list is emptied, but the name and validity keep the
  // previous voucher's values.
  EXPECT_EQ(bono.LoadArticulos(query_), 0);
  EXPECT_EQ(bono.GetNombre(), "Guardado");
  EXPECT_EQ(bono.GetDiasCaducidad(), 60);
  EXPECT_EQ(bono.GetArticulosCount(), 0);

  // The header alone: the voucher's own fields, not its article or flags.
  query_.SetSQL("SELECT * FROM BONO WHERE BONO_ = 'VACIO'");
  query_.Open();
  TBono cabecera;
  // SetDatosCabecera reads from a query that is already open on a BONO row; the caller opens it
  // and closes it.
  cabecera.SetDatosCabecera(query_);
  query_.Close();
  EXPECT_EQ(cabecera.GetCodigoKit(), "VACIO");
  EXPECT_EQ(cabecera.GetDiasCaducidad(), 7);
  EXPECT_EQ(cabecera.GetArticuloKit().GetArticulo(), "");
  EXPECT_FALSE(cabecera.GetCargado());
}

// GetSiguienteIdCliBono both returns the next free id and stores it as the voucher's IdCliBono,
// which each case checks.
TEST_F(BonoTest, NextCustomerVoucherId) {
  struct Caso {
    std::vector<int> ids;
    int rango;
    int delegacion;
    int esperado;
  };
  // With ids 1, 2 and 4 the result is 3, the first gap, not one past the highest. With range 3 and
  // branch 2, only ids from 3000000 on count, so 3000003 follows 3000000 to 3000002, while 4000000
  // lies outside the range.
  const Caso casos[] = {
      {{}, 0, -1, 1},
      {{1, 2, 4}, 0, -1, 3},
      {{1, 2, 4}, 7, 0, 3},  // branch 0 counts over the whole table too
      {{3000000, 3000001, 3000002, 4000000}, 3, 2, 3000003},
      {{1, 2}, 0, 2, 0},  // range 0 may give id 0
      {{5}, 0, 2, 0},
  };
  for (const Caso& caso : casos) {
    // Each case starts from an empty CLIBONO, so ids from earlier cases cannot shift the result.
    Run("DELETE FROM CLIBONO");
    for (int id : caso.ids)
      Run("INSERT INTO CLIBONO (IDCLIBONO_) VALUES (" + std::to_string(id) + ")");
    TBono bono;
    EXPECT_EQ(bono.GetSiguienteIdCliBono(sql_, caso.rango, caso.delegacion), caso.esperado)
        << "range " << caso.rango << ", branch " << caso.delegacion;
    EXPECT_EQ(bono.GetIdCliBono(), caso.esperado);
  }
}

TEST_F(BonoTest, TheLastIdOfARangeIsGivenOnlyWhileFree) {
  // Range 5 with every id below its bound taken.
  Run("EXECUTE BLOCK AS DECLARE I INTEGER = 5000000; BEGIN WHILE (I < 5999999) DO BEGIN "
      "INSERT INTO CLIBONO (IDCLIBONO_) VALUES (:I); I = I + 1; END END");
  TBono bono;
  // With 5000000 through 5999998 all taken, the range's last id, 5999999, is still handed out.
  EXPECT_EQ(bono.GetSiguienteIdCliBono(sql_, 5, 2), 5999999);

  Run("INSERT INTO CLIBONO (IDCLIBONO_) VALUES (5999999)");
  // The id is reset before the failing call, and it must still be 0 afterwards: a range with no
  // free id raises and leaves no stale id behind.
  bono.SetIdCliBono(0);
  try {
    bono.GetSiguienteIdCliBono(sql_, 5, 2);
    FAIL() << "a used-up range must raise";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "No quedan identificadores de bono libres en el rango 5.");
  }
  EXPECT_EQ(bono.GetIdCliBono(), 0);
}

TEST_F(BonoTest, InsertCliBonoWritesTheSaleAndItsArticles) {
  TBono bono;
  ParaVender(bono, 41);
  // Returns the number of ARTCLIBONO rows written, one per component, here 2; the CLIBONO row
  // itself is not counted.
  EXPECT_EQ(bono.InsertCliBono(sql_, 1234), 2);
  Fila fila = Row("SELECT * FROM CLIBONO WHERE IDCLIBONO_ = 41");
  EXPECT_EQ(fila["CLIENTE_"].AsInteger(), 1234);
  EXPECT_EQ(fila["BONO_"].AsString(), "BLAVADO");
  EXPECT_EQ(fila["NOMBRE"].AsString(), "Bono lavados");
  // DocField 'ticket_' routes document number 77 into TICKET_ and leaves FACTURA_ null.
  EXPECT_EQ(fila["TICKET_"].AsInteger(), 77);
  EXPECT_TRUE(fila["FACTURA_"].IsNull());
  EXPECT_EQ(fila["SERIE_"].AsInteger(), 1);
  EXPECT_EQ(fila["DELEGACION"].AsInteger(), 3);
  EXPECT_EQ(fila["OBSERVACIONES"].AsString(), "Ticket 1/77");
  // No expiry was set, so FECHACADUCIDAD is null; FECHA was not set either and takes the fixed
  // clock's time, time part included.
  EXPECT_TRUE(fila["FECHACADUCIDAD"].IsNull());
  EXPECT_DOUBLE_EQ(fila["FECHA"].AsDateTime(), kAhora);
  EXPECT_EQ(Count("ARTCLIBONO WHERE IDCLIBONO_ = 41 AND ARTICULO_ = 'LAVADO' AND UDS = 10"), 1);
  EXPECT_EQ(Count("ARTCLIBONO WHERE IDCLIBONO_ = 41 AND ARTICULO_ = 'ENCERADO' AND UDS = 2"), 1);

  // An invoice, with dates of their own (stored as dates), and a voucher
  // without articles.
  TBono factura;
  factura.SetCodigoKit("BVACIO");
  factura.SetIdCliBono(42);
  factura.SetDocField("FACTURA_");
  factura.SetNDoc(9);
  factura.SetFecha(EncodeDate(2024, 1, 2) + EncodeTime(10, 0, 0));
  factura.SetFechaCaducidad(EncodeDate(2024, 4, 1) + EncodeTime(12, 0, 0));
  // No components gives 0 article rows, yet the CLIBONO row is still written.
  EXPECT_EQ(factura.InsertCliBono(sql_, 7), 0);
  fila = Row("SELECT * FROM CLIBONO WHERE IDCLIBONO_ = 42");
  EXPECT_TRUE(fila["TICKET_"].IsNull());
  EXPECT_EQ(fila["FACTURA_"].AsInteger(), 9);
  // The time parts, 10:00 and 12:00, are dropped on storing, leaving only the dates.
  EXPECT_EQ(fila["FECHA"].AsDateTime(), EncodeDate(2024, 1, 2));
  EXPECT_EQ(fila["FECHACADUCIDAD"].AsDateTime(), EncodeDate(2024, 4, 1));
  EXPECT_EQ(Count("ARTCLIBONO WHERE IDCLIBONO_ = 42"), 0);
}

TEST_F(BonoTest, InsertCliBonoTakesOnlyTheTwoDocumentColumns) {
  // An empty field, a non-document column, a list of columns and a name without the trailing
  // underscore each throw; these tests accept only ticket_ and FACTURA_.
  for (const char* campo : {"", "serie_", "ticket_, cliente_", "ticket"}) {
    TBono bono;
    ParaVender(bono, 50);
    bono.SetDocField(campo);
    EXPECT_THROW(bono.InsertCliBono(sql_, 1), Exception) << campo;
  }
  // The rejection happens before anything is written: neither table has rows after the four
  // attempts.
  EXPECT_EQ(Count("CLIBONO"), 0);
  EXPECT_EQ(Count("ARTCLIBONO"), 0);
}

TEST_F(BonoTest, ASoldVoucherIsLoadedConsumedAndDeleted) {
  TBono venta;
  ParaVender(venta, 1);
  venta.SetFechaCaducidad(EncodeDate(2024, 6, 13));
  ASSERT_EQ(venta.InsertCliBono(sql_, 1), 2);

  TBono bono;
  bono.SetIdCliBono(1);
  // This form loads the sale by the id already set on the voucher; the form taking an id, used
  // further down, sets that id first.
  ASSERT_EQ(bono.SelectCliBono(query_), 1);
  EXPECT_EQ(bono.GetCodigoKit(), "BLAVADO");
  EXPECT_EQ(bono.GetNombre(), "Bono lavados");
  // The document field comes back as the upper-case column name without its underscore, TICKET,
  // not the 'ticket_' the voucher was sold with.
  EXPECT_EQ(bono.GetDocField(), "TICKET");
  EXPECT_EQ(bono.GetNDoc(), 77);
  EXPECT_EQ(bono.GetSerie(), 1);
  EXPECT_EQ(bono.GetFechaCaducidad(), EncodeDate(2024, 6, 13));
  EXPECT_DOUBLE_EQ(bono.GetFecha(), kAhora);
  EXPECT_FALSE(bono.GetConsumido());
  EXPECT_TRUE(bono.GetCargado());
  ASSERT_EQ(bono.GetArticulosCount(), 2);

  // One visit: three washes, no wax; a row for each article all the same.
  std::map<std::string, TArticulo*> articulos;
  // The tests do not rely on the order the components load in, so the components are keyed by
  // article code.
  for (int i = 0; i < 2; ++i) articulos[bono.GetArticulo(i)->GetArticulo()] = bono.GetArticulo(i);
  ASSERT_EQ(articulos.size(), 2u);
  EXPECT_EQ(articulos["LAVADO"]->GetNombre(), "Art LAVADO");
  EXPECT_EQ(articulos["LAVADO"]->GetFactor(), 10);
  EXPECT_EQ(articulos["ENCERADO"]->GetFactor(), 2);
  EXPECT_EQ(articulos["LAVADO"]->GetUdsConsumidas(), 0);
  articulos["LAVADO"]->SetUdsConsumidas(3);
  // Writes one CONSUMO_ARTCLIBONO row per component, so ENCERADO gets a row with UDS 0 alongside
  // LAVADO's 3.
  bono.InsertConsumo(sql_, "V01");
  EXPECT_EQ(Count("CONSUMO_ARTCLIBONO WHERE IDCLIBONO_ = 1 AND VENDEDOR_ = 'V01'"), 2);
  EXPECT_EQ(Count("CONSUMO_ARTCLIBONO WHERE IDCLIBONO_ = 1 AND ARTICULO_ = 'ENCERADO' AND UDS = 0"),
            1);

  // The units taken so far come back with the next load.
  ASSERT_EQ(bono.SelectCliBono(query_, 1), 1);
  for (int i = 0; i < 2; ++i) {
    const TArticulo* articulo = bono.GetArticulo(i);
    EXPECT_EQ(articulo->GetUdsConsumidas(), articulo->GetArticulo() == "LAVADO" ? 3 : 0);
  }

  // The rest of everything: the voucher is used up.
  for (int i = 0; i < 2; ++i)
    bono.GetArticulo(i)->SetUdsConsumidas(bono.GetArticulo(i)->GetFactor() -
                                          bono.GetArticulo(i)->GetUdsConsumidas());
  // Each component was just set to what is left, its factor minus the loaded consumption: LAVADO
  // 10 - 3 = 7, ENCERADO 2 - 0 = 2. Total consumption now equals the factors, so the reload
  // reports the voucher as consumed.
  bono.InsertConsumo(sql_, "V02", 1);
  ASSERT_EQ(bono.SelectCliBono(query_), 1);
  EXPECT_TRUE(bono.GetConsumido());

  // Deleted with its articles and consumption; the same id sold again starts
  // clean.
  EXPECT_EQ(bono.DeleteCliBono(sql_), 1);
  EXPECT_EQ(bono.GetIdCliBono(), 0);
  EXPECT_EQ(bono.GetCodigoKit(), "");
  EXPECT_EQ(bono.GetArticulosCount(), 0);
  EXPECT_TRUE(bono.GetNuevo());
  EXPECT_EQ(Count("CLIBONO WHERE IDCLIBONO_ = 1"), 0);
  EXPECT_EQ(Count("ARTCLIBONO WHERE IDCLIBONO_ = 1"), 0);
  EXPECT_EQ(Count("CONSUMO_ARTCLIBONO WHERE IDCLIBONO_ = 1"), 0);

  TBono otra;
  ParaVender(otra, 0);
  // With CLIBONO empty again, range 0 and branch -1 restart at 1, the id just deleted; the reload
  // then shows none of the old consumption.
  EXPECT_EQ(otra.GetSiguienteIdCliBono(sql_, 0, -1), 1);
  ASSERT_EQ(otra.InsertCliBono(sql_, 2), 2);
  ASSERT_EQ(otra.SelectCliBono(query_), 1);
  EXPECT_FALSE(otra.GetConsumido());
  for (int i = 0; i < otra.GetArticulosCount(); ++i)
    EXPECT_EQ(otra.GetArticulo(i)->GetUdsConsumidas(), 0);
}

TEST_F(BonoTest, ASoldVoucherWithoutArticlesStillGivesOneComponent) {
  Run("INSERT INTO CLIBONO (IDCLIBONO_, BONO_, NOMBRE, FACTURA_, SERIE_) VALUES (70, 'BX', "
      "'Suelto', 12, 2)");
  TBono bono;
  // A CLIBONO row with no ARTCLIBONO rows still loads as one blank component, with an empty code
  // and factor 0; FACTURA_ being set gives the doc field FACTURA.
  EXPECT_EQ(bono.SelectCliBono(query_, 70), 1);
  EXPECT_EQ(bono.GetIdCliBono(), 70);
  EXPECT_EQ(bono.GetDocField(), "FACTURA");
  EXPECT_EQ(bono.GetNDoc(), 12);
  EXPECT_EQ(bono.GetFechaCaducidad(), 0);
  ASSERT_EQ(bono.GetArticulosCount(), 1);
  EXPECT_EQ(bono.GetArticulo(0)->GetArticulo(), "");
  EXPECT_EQ(bono.GetArticulo(0)->GetFactor(), 0);

  // An unknown id returns 0 and empties the component list left by the previous load.
  EXPECT_EQ(bono.SelectCliBono(query_, 71), 0);
  EXPECT_EQ(bono.GetArticulosCount(), 0);
}

}  // namespace

/*
 * Tests the warehouse model against the company database: first the warehouse record's own insert,
 * select, update and assign, then its second role as one article's stock row in ARTALMACEN. The
 * AlmacenTest fixture reads single values back with plain SQL, so each check sees what was stored
 * rather than what the object holds. StockRowTest makes one TAlmacen belong to a
 * TArticuloConCompanias before each test. That owner matters because stock-row statements take the
 * article code and its classification from it, and inserting or selecting such a row throws when
 * there is none.
 */
#include "model/articles/Almacen.h"

#include <string>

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
#include "tests/model/CompanyDbFixture.h"
#include "tests/support/TestDatabase.h"

namespace {

// Works on the shared company database in a transaction that is rolled back.
class AlmacenTest : public company_db_fixture::CompanyDbFixture {
protected:
  // The one value the statement selects.
  Variant Value(const std::string& text) {
    // Runs on the fixture's database and transaction, so it reads the rows the test has just
    // written.
    db::Query q(db_, tr_);
    q.SetSQL(text);
    q.Open();
    // An empty result yields a default Variant instead of reading field 0 of a row that is not
    // there.
    const Variant value = q.IsEmpty() ? Variant() : q.Fields(0).AsVariant();
    q.Close();
    return value;
  }

  // Reads the stored STOCK of one warehouse and article pair, with both codes spliced in as quoted
  // literals.
  double Stock(const std::string& almacen, const std::string& articulo) {
    return Value("SELECT STOCK FROM ARTALMACEN WHERE ALMACEN_='" + almacen + "' AND ARTICULO_='" +
                 articulo + "'")
        .AsDouble();
  }

  // Counts ARTALMACEN rows for any condition the caller writes; COUNT(*) comes back as Int64 and
  // is narrowed to int.
  int Rows(const std::string& where) {
    return static_cast<int>(Value("SELECT COUNT(*) FROM ARTALMACEN WHERE " + where).AsInt64());
  }
};

// The title and object code are fixed for every new warehouse, before any field is set.
TEST_F(AlmacenTest, ANewWarehouseWritesTheEmbeddedProvinceAndCountry) {
  TAlmacen almacen;
  EXPECT_EQ(almacen.GetTitulo(), "Álmacén");
  EXPECT_EQ(almacen.GetCodigoObjeto(), "ALMA");
  almacen.SetCodigoAlmacen("001");
  almacen.SetNombre("Central");
  // Texts for display only: the columns come from the embedded objects.
  almacen.SetProvincia("Lugo");
  // Insert returns 1 for its one row. Afterwards the object is no longer new but is not marked
  // loaded, unlike after the Update further down.
  almacen.SetPais("Portugal");
  EXPECT_EQ(almacen.Insert(sql_), 1);
  EXPECT_FALSE(almacen.GetNuevo());
  EXPECT_FALSE(almacen.GetCargado());

  // No province code was set on the embedded province, so its key is null and its name empty. The
  // country falls to 724 and "España" from the embedded country object, ignoring the "Portugal"
  // text.
  EXPECT_TRUE(Value("SELECT PROVINCIA_ FROM ALMACEN WHERE ALMACEN_='001'").IsNull());
  EXPECT_EQ(Value("SELECT PROVINCIA FROM ALMACEN WHERE ALMACEN_='001'").AsString(), "");
  EXPECT_EQ(Value("SELECT PAIS_ FROM ALMACEN WHERE ALMACEN_='001'").AsInteger(), 724);
  EXPECT_EQ(Value("SELECT PAIS FROM ALMACEN WHERE ALMACEN_='001'").AsString(), "España");
  EXPECT_EQ(Value("SELECT ERPMOBILE FROM ALMACEN WHERE ALMACEN_='001'").AsString(), "N");

  // Code 0 on both embedded objects means "none": Update then writes null for both keys.
  almacen.GetProvinciaObjeto().SetProvincia(0);
  almacen.GetPaisObjeto().SetPais(0);
  EXPECT_EQ(almacen.Update(sql_), 1);
  EXPECT_TRUE(almacen.GetCargado());
  EXPECT_TRUE(Value("SELECT PROVINCIA_ FROM ALMACEN WHERE ALMACEN_='001'").IsNull());
  EXPECT_TRUE(Value("SELECT PAIS_ FROM ALMACEN WHERE ALMACEN_='001'").IsNull());
}

TEST_F(AlmacenTest, SelectLoadsTheRowAndAnUpdateWritesBackItsNames) {
  Run("INSERT INTO ALMACEN (ALMACEN_, NOMBRE, PROVINCIA, PAIS, PROVINCIA_, PAIS_, ERPMOBILE, "
      "IDDISPOSITIVO) VALUES ('002', 'Norte', 'Lugo', 'España', 27, 724, 'S', 'PDA-1')");
  TAlmacen almacen;
  almacen.SetAlmacen("002");
  // Select fills the name, the province code 27 with its nested country 724 and name, the mobile
  // flag from 'S' and the device id.
  EXPECT_EQ(almacen.Select(query_), 1);
  EXPECT_EQ(almacen.GetNombre(), "Norte");
  EXPECT_EQ(almacen.GetProvinciaObjeto().GetProvincia(), 27);
  EXPECT_EQ(almacen.GetProvinciaObjeto().GetPais().GetPais(), 724);
  EXPECT_EQ(almacen.GetProvinciaObjeto().GetNombreProvincia(), "Lugo");
  EXPECT_TRUE(almacen.GetERPMobile());
  EXPECT_EQ(almacen.GetIdDispositivo(), "PDA-1");
  EXPECT_TRUE(almacen.GetCargado());
  EXPECT_FALSE(almacen.GetNuevo());

  // The row's province text is changed behind the object. Update then writes the object's "Lugo"
  // and 27 back over it, so it rewrites these columns whether or not the object changed them.
  Run("UPDATE ALMACEN SET PROVINCIA='otra' WHERE ALMACEN_='002'");
  EXPECT_EQ(almacen.Update(sql_), 1);
  EXPECT_EQ(Value("SELECT PROVINCIA FROM ALMACEN WHERE ALMACEN_='002'").AsString(), "Lugo");
  EXPECT_EQ(Value("SELECT PROVINCIA_ FROM ALMACEN WHERE ALMACEN_='002'").AsInteger(), 27);
}

// ERPMOBILE loads as true only for the exact text 'S'. Lower-case 's', 'N', NULL and 'X' all load
// as false.
TEST_F(AlmacenTest, OnlyAnUpperCaseSLoadsAsMobile) {
  Run("INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('M1', 'Movil')");
  struct Caso {
    const char* valor;  // SQL literal
    bool movil;
  };
  for (const Caso& caso : {Caso{"'S'", true}, Caso{"'s'", false}, Caso{"'N'", false},
                           Caso{"NULL", false}, Caso{"'X'", false}}) {
    SCOPED_TRACE(caso.valor);
    Run(std::string("UPDATE ALMACEN SET ERPMOBILE=") + caso.valor + " WHERE ALMACEN_='M1'");
    TAlmacen almacen;
    // The flag starts opposite to the expected value, so a Select that left it untouched would
    // fail the check.
    almacen.SetERPMobile(!caso.movil);
    almacen.SetAlmacen("M1");
    ASSERT_EQ(almacen.Select(query_), 1);
    EXPECT_EQ(almacen.GetERPMobile(), caso.movil);
  }
}

TEST_F(AlmacenTest, SelectOfAnUnknownOrOverlongCodeChangesNothing) {
  // "ZZZ" matches no row and "0001" is longer than the stored codes. Each Select returns 0 and
  // leaves the name, the new flag and the loaded flag as they were.
  for (const char* codigo : {"ZZZ", "0001"}) {
    SCOPED_TRACE(codigo);
    TAlmacen almacen;
    almacen.SetAlmacen(codigo);
    almacen.SetNombre("antes");
    EXPECT_EQ(almacen.Select(query_), 0);
    EXPECT_EQ(almacen.GetNombre(), "antes");
    EXPECT_TRUE(almacen.GetNuevo());
    EXPECT_FALSE(almacen.GetCargado());
  }
}

TEST_F(AlmacenTest, AssignWithoutOwnersCopiesFiguresAndTexts) {
  TAlmacen origen;
  origen.SetAlmacen("003");
  origen.SetNombre("Sur");
  origen.SetEmail("sur@example.com");
  origen.SetStock(4.5);
  origen.SetExMin(1);
  origen.SetExMax(9);
  origen.SetSincronizado(true);
  origen.SetERPMobile(true);
  origen.GetProvinciaObjeto().SetProvincia(36);
  origen.GetProvinciaObjeto().SetNombre("Pontevedra");
  origen.GetPaisObjeto().SetPais(620);
  origen.GetPaisObjeto().SetNombre("Portugal");

  TAlmacen copia;
  // Assign copies the code, texts, stock limits, flags and the embedded province and country codes
  // and names. Neither object gains an owner through it.
  copia.Assign(origen);
  EXPECT_EQ(copia.GetAlmacen(), "003");
  EXPECT_EQ(copia.GetNombre(), "Sur");
  EXPECT_EQ(copia.GetEmail(), "sur@example.com");
  EXPECT_EQ(copia.GetStock(), 4.5);
  EXPECT_EQ(copia.GetExMin(), 1);
  EXPECT_EQ(copia.GetExMax(), 9);
  EXPECT_TRUE(copia.GetSincronizado());
  EXPECT_TRUE(copia.GetERPMobile());
  EXPECT_EQ(copia.GetProvinciaObjeto().GetProvincia(), 36);
  EXPECT_EQ(copia.GetProvinciaObjeto().GetNombreProvincia(), "Pontevedra");
  EXPECT_EQ(copia.GetPaisObjeto().GetPais(), 620);
  EXPECT_EQ(copia.GetPaisObjeto().GetIso3166_2(), "ES");  // ISO codes are not copied
  EXPECT_EQ(copia.GetOwner(), nullptr);
  EXPECT_EQ(origen.GetOwner(), nullptr);
}

// ---------------------------------------------------------------------------
// Stock rows

class StockRowTest : public AlmacenTest {
protected:
  // Each stock-row test uses article "ST1" and warehouse "001". The owner is set first because the
  // row's statements take the article code from it.
  void SetUp() override {
    articulo_->SetArticulo("ST1");
    fila_.SetOwner(articulo_.Get());
    fila_.SetAlmacen("001");
  }

  TArticuloConCompanias articulo_;
  TAlmacen fila_;
};

TEST_F(StockRowTest, UpdateStockMovesTheStoredStockOnly) {
  fila_.SetStock(10);
  ASSERT_EQ(fila_.InsertArtAlmacen(sql_), 1);
  fila_.SetStock(999);  // the statement never reads the object's figure

  // UpdateStock subtracts its argument from the stored figure: 10 − 2.5 = 7.5, then 7.5 − (−3) =
  // 10.5. The object's 999 is neither read nor overwritten.
  EXPECT_EQ(fila_.UpdateStock(sql_, 2.5), 1);
  EXPECT_DOUBLE_EQ(Stock("001", "ST1"), 7.5);
  EXPECT_EQ(fila_.UpdateStock(sql_, -3), 1);
  EXPECT_DOUBLE_EQ(Stock("001", "ST1"), 10.5);
  EXPECT_EQ(fila_.GetStock(), 999);

  // While the article does not affect stock, UpdateStock returns 0 and leaves the row alone. The
  // flag is set back on so the later steps move stock again.
  articulo_->SetAfectaStock(false);
  EXPECT_EQ(fila_.UpdateStock(sql_, 1), 0);
  EXPECT_DOUBLE_EQ(Stock("001", "ST1"), 10.5);
  articulo_->SetAfectaStock(true);

  TAlmacen sinFila;
  sinFila.SetOwner(articulo_.Get());
  sinFila.SetAlmacen("002");
  // For a warehouse with no row, UpdateStock changes 0 rows and adds none.
  EXPECT_EQ(sinFila.UpdateStock(sql_, 1), 0);
  EXPECT_EQ(Rows("ARTICULO_='ST1'"), 1);  // a sale never creates a row

  TAlmacen sinArticulo;
  sinArticulo.SetAlmacen("001");
  // Without an owner article UpdateStock just returns 0, whereas insert and select throw.
  EXPECT_EQ(sinArticulo.UpdateStock(sql_, 1), 0);
}

TEST_F(StockRowTest, UpdateArtAlmacenWritesStockOnlyWhenAsked) {
  fila_.SetStock(5);
  fila_.SetExMin(1);
  ASSERT_EQ(fila_.InsertArtAlmacen(sql_), 1);
  fila_.SetStock(8);
  fila_.SetExMin(2);
  // With false, the limits such as EXMIN are written but the stock keeps 5 although the object
  // holds 8. With true, the stock becomes 8 too.
  EXPECT_EQ(fila_.UpdateArtAlmacen(sql_, false), 1);
  EXPECT_DOUBLE_EQ(Stock("001", "ST1"), 5);
  EXPECT_EQ(Value("SELECT EXMIN FROM ARTALMACEN WHERE ARTICULO_='ST1'").AsDouble(), 2);
  EXPECT_EQ(fila_.UpdateArtAlmacen(sql_, true), 1);
  EXPECT_DOUBLE_EQ(Stock("001", "ST1"), 8);

  fila_.SetStock(0);
  // SelectArtAlmacen only reports whether the row exists: true for "001", false for "004".
  EXPECT_TRUE(fila_.SelectArtAlmacen(query_));
  EXPECT_EQ(fila_.GetStock(), 0);  // nothing is read into the object
  fila_.SetAlmacen("004");
  EXPECT_FALSE(fila_.SelectArtAlmacen(query_));
}

// On insert, IVA codes 0 and −1 and the empty subfamily and family are written as null. The unit
// is null only for empty text, so a single blank is stored as " ". The synchronised flag always
// starts as 'N'.
TEST_F(StockRowTest, EmptyClassificationIsWrittenAsNullButABlankUnitStays) {
  struct Caso {
    int iva;
    const char* magnitud;
    bool magnitudNula;
  };
  int n = 0;
  for (const Caso& caso : {Caso{0, "", true}, Caso{-1, " ", false}}) {
    SCOPED_TRACE(caso.iva);
    // Each case gets its own warehouse, "001" then "002", so each insert writes a fresh row.
    const std::string almacen = "00" + std::to_string(++n);
    articulo_->GetIva()->SetCodigoIva(caso.iva);
    articulo_->GetMagnitud()->SetMagnitud(caso.magnitud);
    fila_.SetAlmacen(almacen);
    ASSERT_EQ(fila_.InsertArtAlmacen(sql_), 1);
    const std::string where = " FROM ARTALMACEN WHERE ALMACEN_='" + almacen + "'";
    EXPECT_TRUE(Value("SELECT IVA_" + where).IsNull());
    EXPECT_TRUE(Value("SELECT SUBFAMILIA_" + where).IsNull());
    EXPECT_TRUE(Value("SELECT FAMILIA_" + where).IsNull());
    EXPECT_EQ(Value("SELECT MAGNITUD_" + where).IsNull(), caso.magnitudNula);
    if (!caso.magnitudNula) {
      EXPECT_EQ(Value("SELECT MAGNITUD_" + where).AsString(), " ");
    }
    EXPECT_EQ(Value("SELECT SINCRONIZADO_ARTALM" + where).AsString(), "N");
  }

  // The family is the subfamily's family's, not the article's own.
  articulo_->GetSubFamilia()->SetSubFamilia("SF1");
  // The stored family is "F1" from the subfamily, not "XX" set on the article; IVA 2, being a real
  // code, is stored as given.
  articulo_->GetSubFamilia()->GetFamilia()->SetFamilia("F1");
  articulo_->GetFamilia()->SetFamilia("XX");
  articulo_->GetIva()->SetCodigoIva(2);
  fila_.SetAlmacen("009");
  ASSERT_EQ(fila_.InsertArtAlmacen(sql_), 1);
  EXPECT_EQ(Value("SELECT FAMILIA_ FROM ARTALMACEN WHERE ALMACEN_='009'").AsString(), "F1");
  EXPECT_EQ(Value("SELECT SUBFAMILIA_ FROM ARTALMACEN WHERE ALMACEN_='009'").AsString(), "SF1");
  EXPECT_EQ(Value("SELECT IVA_ FROM ARTALMACEN WHERE ALMACEN_='009'").AsInteger(), 2);
}

TEST_F(StockRowTest, RegistrationComparesCodesAsExactText) {
  TArticuloConCompanias articulo;
  articulo->SetArticulo("REG1");
  // A second "001" is refused, but "1" counts as new. The added row belongs to the article with
  // stock 0, and the article's Insert then writes both rows.
  EXPECT_TRUE(articulo->RegistrarEnAlmacen("001"));
  EXPECT_FALSE(articulo->RegistrarEnAlmacen("001"));
  EXPECT_TRUE(articulo->RegistrarEnAlmacen("1"));
  ASSERT_EQ(articulo->GetAlmacenesCount(), 2);
  EXPECT_EQ(articulo->GetAlmacen(1)->GetOwner(), articulo.Get());
  EXPECT_EQ(articulo->GetAlmacen(1)->GetStock(), 0);

  ASSERT_EQ(articulo->Insert(sql_), 1);
  EXPECT_EQ(Rows("ARTICULO_='REG1'"), 2);
}

TEST_F(StockRowTest, StockRowsNeedAnOwnerArticle) {
  TAlmacen sinArticulo;
  sinArticulo.SetAlmacen("001");
  // Inserting or selecting a stock row with no owner article throws Exception instead of returning
  // 0.
  EXPECT_THROW(sinArticulo.InsertArtAlmacen(sql_), Exception);
  EXPECT_THROW(sinArticulo.SelectArtAlmacen(query_), Exception);
}

}  // namespace

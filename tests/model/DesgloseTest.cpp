/*
 * Tests the article variant against the company database that DesgloseFixture fills: its stock
 * rows per warehouse in DESG_ALMACEN, its DESGLOSE row together with values, stock and bar codes,
 * and the texts, Clear and Assign it handles in memory. Variants come from Fija, owned by the
 * fixture's article "ART", and tests read the results back with Row and Count. A fixed variant
 * moves its own stock rows. One whose property has variable values moves the article's ARTALMACEN
 * row instead. The fixture's fixed clock makes every registration date equal kAhora.
 */
#include "model/articles/Desglose.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/articles/Almacen.h"
#include "model/articles/CodigoBarras.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/Stock.h"
#include "tests/model/DesgloseFixture.h"

namespace {

using desglose_fixture::DesgloseFixture;
using desglose_fixture::kAhora;

class DesgloseTest : public DesgloseFixture {
protected:
  // A fixed variant of the article with one value of property P1.
  std::unique_ptr<TDesglose> Fija(int numero) {
    // Because the owner is the fixture's article, every row written gets ARTICULO_ 'ART'. Its
    // single value "a" gets a property copy with code P1, and Insert stores this pair as the
    // DESG_PROP_VAL row.
    auto desglose = std::make_unique<TDesglose>();
    desglose->SetOwner(articulo_.Get());
    desglose->SetDesglose(numero);
    TValorPropiedad* valor = desglose->AddValor();
    valor->SetValor("a");
    valor->SetDescripcion("Rojo");
    desglose->NuevaPropiedadCopia(0)->SetPropiedad("P1");
    return desglose;
  }

  // The same with a property of variable values.
  std::unique_ptr<TDesglose> Variable() {
    auto desglose = Fija(1);
    // Marking the copied property as variable-valued is what makes IsDesgloseFijo return false.
    desglose->GetValor(0)->GetPropiedad()->SetValoresVariables(true);
    return desglose;
  }

  // Reads STOCK from the DESG_ALMACEN row of a warehouse and variant number, variant 1 by default.
  double StockDe(const std::string& almacen, int numero = 1) {
    return Row("SELECT STOCK FROM DESG_ALMACEN WHERE ALMACEN_='" + almacen +
               "' AND ARTICULO_='ART' AND DESGLOSE_=" + std::to_string(numero))["STOCK"]
        .AsDouble();
  }

  double StockArticulo(const std::string& almacen) {
    return Row("SELECT STOCK FROM ARTALMACEN WHERE ALMACEN_='" + almacen +
               "' AND ARTICULO_='ART'")["STOCK"]
        .AsDouble();
  }
};

// ---------------------------------------------------------------------------
// Variant stock

TEST_F(DesgloseTest, StockStatements) {
  auto desglose = Fija(1);
  TStock& stock = *desglose->AddStock();
  stock.GetAlmacen().SetCodigoAlmacen("A");
  stock.SetStock(10);
  stock.SetExMin(1);
  stock.SetExMax(20);
  ASSERT_EQ(stock.Insert(sql_), 1);
  desglose_fixture::Fila fila =
      Row("SELECT * FROM DESG_ALMACEN WHERE ALMACEN_='A' AND ARTICULO_='ART' AND DESGLOSE_=1");
  EXPECT_EQ(fila["STOCK"].AsDouble(), 10);
  EXPECT_EQ(fila["EXMAX"].AsDouble(), 20);
  EXPECT_NEAR(fila["DESGFECHAALTA"].AsDateTime(), kAhora, 1e-8);

  // DecrementStock subtracts from the stored row: 10 - (-3) = 13, then 13 - 2.5 = 10.5. It does
  // not change the in-memory value.
  EXPECT_EQ(stock.DecrementStock(sql_, -3), 1);
  EXPECT_EQ(StockDe("A"), 13);
  EXPECT_EQ(stock.DecrementStock(sql_, 2.5), 1);
  EXPECT_EQ(StockDe("A"), 10.5);
  EXPECT_EQ(stock.GetStock(), 10);  // memory is not touched

  // UpdateExMinMax writes only the minimum and maximum. The 99 in memory never reaches STOCK,
  // which stays at 10.5, and the registration date is kept.
  stock.SetStock(99);
  stock.SetExMin(4);
  stock.SetExMax(8);
  EXPECT_EQ(stock.UpdateExMinMax(sql_), 1);
  fila = Row("SELECT * FROM DESG_ALMACEN WHERE ALMACEN_='A' AND ARTICULO_='ART'");
  EXPECT_EQ(fila["STOCK"].AsDouble(), 10.5);
  EXPECT_EQ(fila["EXMIN"].AsDouble(), 4);
  EXPECT_EQ(fila["EXMAX"].AsDouble(), 8);
  EXPECT_NEAR(fila["DESGFECHAALTA"].AsDateTime(), kAhora, 1e-8);

  // Without a variant nothing runs.
  TStock suelto;
  // Without a variant there is no key to write, so every statement affects 0 rows and the stored
  // 10.5 stays.
  suelto.GetAlmacen().SetCodigoAlmacen("A");
  EXPECT_EQ(suelto.Insert(sql_), 0);
  EXPECT_EQ(suelto.DecrementStock(sql_, 1), 0);
  EXPECT_EQ(suelto.UpdateExMinMax(sql_), 0);
  EXPECT_EQ(StockDe("A"), 10.5);
}

TEST_F(DesgloseTest, UpdateStock) {
  // The article's row starts at 10, so the variable case can be traced: 10 - 4 = 6.
  Run("INSERT INTO ARTALMACEN (ALMACEN_, ARTICULO_, STOCK) VALUES ('A', 'ART', 10)");
  TAlmacen almacenA;
  almacenA.SetCodigoAlmacen("A");
  TAlmacen almacenB;
  almacenB.SetCodigoAlmacen("B");

  // A fixed variant moves its own row, which must be in its list.
  auto fija = Fija(1);
  TStock* stock = fija->AddStock();
  stock->GetAlmacen().SetCodigoAlmacen("A");
  stock->SetStock(10);
  ASSERT_EQ(fija->InsertStock(sql_), 1);
  // UpdateStock subtracts the quantity from the row: 10 - 3 = 7, then 7 - (-6) = 13. Warehouse B
  // is not in the list, so the call returns false. Once the stored row is deleted, it returns
  // false for A too, even though A is still in the list.
  EXPECT_TRUE(fija->UpdateStock(sql_, almacenA, 3));
  EXPECT_EQ(StockDe("A"), 7);
  EXPECT_TRUE(fija->UpdateStock(sql_, almacenA, -6));
  EXPECT_EQ(StockDe("A"), 13);
  EXPECT_FALSE(fija->UpdateStock(sql_, almacenB, 3));
  EXPECT_EQ(StockArticulo("A"), 10);  // the article's row is the caller's to move
  Run("DELETE FROM DESG_ALMACEN WHERE ARTICULO_='ART'");
  EXPECT_FALSE(fija->UpdateStock(sql_, almacenA, 3));

  // A variable-valued one moves the article's row by the quantity times 1.0.
  auto variable = Variable();
  EXPECT_FALSE(variable->IsDesgloseFijo());
  // The variable variant moves ARTALMACEN instead: 10 - 4 = 6. The warehouse passed in is left
  // without an owner, and B has no article row, so that call returns false.
  EXPECT_TRUE(variable->UpdateStock(sql_, almacenA, 4));
  EXPECT_EQ(StockArticulo("A"), 6);
  EXPECT_EQ(almacenA.GetOwner(), nullptr);
  EXPECT_FALSE(variable->UpdateStock(sql_, almacenB, 4));

  // An article that does not move stock: true, and nothing moves.
  Run("INSERT INTO DESG_ALMACEN (ALMACEN_, DESGLOSE_, ARTICULO_, STOCK) VALUES ('A', 1, 'ART', "
      "10)");
  // When the article does not affect stock, both kinds return true and write nothing. The
  // re-inserted variant row stays at 10 and the article row stays at 6.
  articulo_->SetAfectaStock(false);
  EXPECT_TRUE(fija->UpdateStock(sql_, almacenA, 3));
  EXPECT_TRUE(variable->UpdateStock(sql_, almacenA, 3));
  EXPECT_EQ(StockDe("A"), 10);
  EXPECT_EQ(StockArticulo("A"), 6);
}

TEST_F(DesgloseTest, SaveStockBringsTheRowsInLineWithTheList) {
  // Stored rows exist for A and C; the list holds A and B. SaveStock deletes C, updates A's
  // minimum and maximum but keeps its stock of 50, and inserts B with 7 and the clock's date. The
  // C row of variant 2 is never touched.
  auto desglose = Fija(1);
  for (const char* almacen : {"A", "C"})
    Run(std::string("INSERT INTO DESG_ALMACEN (ALMACEN_, DESGLOSE_, ARTICULO_, STOCK, EXMIN, "
                    "EXMAX) VALUES ('") +
        almacen + "', 1, 'ART', 50, 1, 2)");
  Run("INSERT INTO DESG_ALMACEN (ALMACEN_, DESGLOSE_, ARTICULO_, STOCK) VALUES ('C', 2, 'ART', "
      "50)");
  for (const char* almacen : {"A", "B"}) {
    TStock* stock = desglose->AddStock();
    stock->GetAlmacen().SetCodigoAlmacen(almacen);
    stock->SetStock(7);
    stock->SetExMin(3);
    stock->SetExMax(9);
  }

  desglose->SaveStock(sql_);
  EXPECT_EQ(Count("DESG_ALMACEN", "ARTICULO_='ART' AND DESGLOSE_=1"), 2);
  EXPECT_EQ(Count("DESG_ALMACEN", "ALMACEN_='C' AND DESGLOSE_=2"), 1);  // another variant's
  desglose_fixture::Fila a = Row("SELECT * FROM DESG_ALMACEN WHERE ALMACEN_='A' AND DESGLOSE_=1");
  EXPECT_EQ(a["STOCK"].AsDouble(), 50);
  EXPECT_EQ(a["EXMIN"].AsDouble(), 3);
  EXPECT_EQ(a["EXMAX"].AsDouble(), 9);
  desglose_fixture::Fila b = Row("SELECT * FROM DESG_ALMACEN WHERE ALMACEN_='B' AND DESGLOSE_=1");
  EXPECT_EQ(b["STOCK"].AsDouble(), 7);
  EXPECT_NEAR(b["DESGFECHAALTA"].AsDateTime(), kAhora, 1e-8);

  // LoadStock reads the two stored rows back, and each loaded stock points to this variant.
  EXPECT_EQ(desglose->LoadStock(query_), 2);
  EXPECT_EQ(desglose->GetStock(0)->GetDesglose(), desglose.get());

  // With the list emptied, PurgeStock deletes both of this variant's stored rows and leaves
  // variant 2's.
  desglose->ClearStock();
  EXPECT_EQ(desglose->PurgeStock(sql_), 2);
  EXPECT_EQ(Count("DESG_ALMACEN", "ARTICULO_='ART' AND DESGLOSE_=1"), 0);
  EXPECT_EQ(Count("DESG_ALMACEN", "ARTICULO_='ART' AND DESGLOSE_=2"), 1);
}

// ---------------------------------------------------------------------------
// Writing the row

TEST_F(DesgloseTest, TheLevyFollowsTheArticlesKind) {
  // The article decides which levy the variant stores. If the article has a percentage (5), the
  // variant's own 7 is written with a zero amount. If the article has only an amount, the
  // variant's 0.25 is written with a zero percentage. If it has neither, both are 0.
  struct Caso {
    double porArticulo, impArticulo;
    double porEsperado, impEsperado;
  };
  const Caso casos[] = {{5, 0.10, 7, 0}, {0, 0.10, 0, 0.25}, {0, 0, 0, 0}};
  // Each case inserts a new variant number, so the rows of earlier cases don't collide with it.
  int numero = 1;
  for (const Caso& caso : casos) {
    articulo_->SetPorTasa(caso.porArticulo);
    articulo_->SetImpTasa(caso.impArticulo);
    auto desglose = Fija(numero);
    desglose->SetPorTasa(7);
    desglose->SetImpTasa(0.25);
    ASSERT_EQ(desglose->Insert(sql_), 1);
    desglose_fixture::Fila fila = Row(
        "SELECT * FROM DESGLOSE WHERE ARTICULO_='ART' AND DESGLOSE_=" + std::to_string(numero++));
    EXPECT_EQ(fila["PORTASA"].AsDouble(), caso.porEsperado) << caso.porArticulo;
    EXPECT_EQ(fila["IMPTASA"].AsDouble(), caso.impEsperado) << caso.porArticulo;
  }
}

// Insert also writes the values, the stock and the bar codes. "USADO" is already stored for
// another article, so it is not inserted again, while "NUEVO" gets ART and variant 3. Both the
// Nuevo and Modificado flags end up false, and an unset expiry date is stored as NULL.
TEST_F(DesgloseTest, InsertWritesTheVariantWithItsValuesStockAndNewBarCodes) {
  auto desglose = Fija(3);
  desglose->SetTarifa(1, 1.5);
  desglose->SetTarifaS(3, 2.5);
  desglose->SetMargenComTS(2, 12);
  desglose->SetFactorCompra(6);
  desglose->SetImagen("foto.png");
  TStock* stock = desglose->AddStock();
  stock->GetAlmacen().SetCodigoAlmacen("A");
  stock->SetStock(4);
  Run("INSERT INTO CODIGOBARRAS (CODIGO_, ARTICULO_, DESGLOSE_) VALUES ('USADO', 'OTRO', 0)");
  desglose->AddCodigoBarras()->SetCodigo("USADO");
  desglose->AddCodigoBarras()->SetCodigo("NUEVO");
  desglose->SetModificado(true);

  ASSERT_EQ(desglose->Insert(sql_), 1);
  EXPECT_FALSE(desglose->GetNuevo());
  EXPECT_FALSE(desglose->GetModificado());
  desglose_fixture::Fila fila = Row("SELECT * FROM DESGLOSE WHERE ARTICULO_='ART'");
  EXPECT_EQ(fila["DESGLOSE_"].AsInteger(), 3);
  EXPECT_EQ(fila["TARIFA1"].AsDouble(), 1.5);
  EXPECT_EQ(fila["TARIFA3S"].AsDouble(), 2.5);
  EXPECT_EQ(fila["MARGENCOMT2S"].AsDouble(), 12);
  EXPECT_EQ(fila["FACTORCOMPRA"].AsDouble(), 6);
  EXPECT_EQ(fila["IMAGEN"].AsString(), "foto.png");
  EXPECT_TRUE(fila["FECHACAD"].IsNull());
  EXPECT_EQ(Count("DESG_PROP_VAL",
                  "ARTICULO_='ART' AND DESGLOSE_=3 AND PROPIEDAD_='P1' AND "
                  "VALOR_='a'"),
            1);
  // InsertStock writes no registration date.
  EXPECT_TRUE(Row("SELECT * FROM DESG_ALMACEN WHERE ARTICULO_='ART'")["DESGFECHAALTA"].IsNull());
  EXPECT_EQ(Count("CODIGOBARRAS", "CODIGO_='USADO'"), 1);
  EXPECT_EQ(Count("CODIGOBARRAS", "CODIGO_='NUEVO' AND ARTICULO_='ART' AND DESGLOSE_=3"), 1);

  TAlmacen almacen;
  almacen.SetCodigoAlmacen("A");
  // IndexOfAlmacen matches warehouse codes exactly, so "A" is found at 0 and "a" gives -1.
  EXPECT_TRUE(desglose->Exists(query_));
  EXPECT_TRUE(desglose->ExistsDesgAlmacen(query_, almacen));
  EXPECT_EQ(desglose->IndexOfAlmacen(almacen), 0);
  almacen.SetCodigoAlmacen("a");
  EXPECT_EQ(desglose->IndexOfAlmacen(almacen), -1);

  // A variable-valued variant writes nothing, and is no longer new.
  auto variable = Variable();
  variable->SetDesglose(8);
  // A variable-valued variant has no row of its own: Insert returns 0 and writes neither DESGLOSE
  // nor values.
  EXPECT_EQ(variable->Insert(sql_), 0);
  EXPECT_FALSE(variable->GetNuevo());
  EXPECT_EQ(Count("DESGLOSE", "DESGLOSE_=8"), 0);
  EXPECT_EQ(Count("DESG_PROP_VAL", "DESGLOSE_=8"), 0);
}

// The code "D'OS" holds a quote. The count below doubles it inside the SQL literal, which shows
// the code was stored with its single quote.
TEST_F(DesgloseTest, UpdateRewritesTheRowAndTheBarCodeList) {
  auto desglose = Fija(1);
  desglose->AddCodigoBarras()->SetCodigo("UNO");
  desglose->AddCodigoBarras()->SetCodigo("D'OS");
  ASSERT_EQ(desglose->Insert(sql_), 1);

  desglose->SetTarifa(2, 8);
  desglose->SetFechaCad(EncodeDate(2025, 1, 31));
  desglose->ClearCodigosBarras();
  desglose->AddCodigoBarras()->SetCodigo("D'OS");
  desglose->AddCodigoBarras()->SetCodigo("TRES");
  // Update rewrites the row and replaces the bar-code list: UNO is gone, D'OS stays once and TRES
  // is added. Cargado is true afterwards.
  EXPECT_EQ(desglose->Update(sql_), 1);
  EXPECT_TRUE(desglose->GetCargado());
  desglose_fixture::Fila fila = Row("SELECT * FROM DESGLOSE WHERE ARTICULO_='ART'");
  EXPECT_EQ(fila["TARIFA2"].AsDouble(), 8);
  EXPECT_EQ(fila["FECHACAD"].AsDateTime(), EncodeDate(2025, 1, 31));
  EXPECT_EQ(Count("CODIGOBARRAS", "ARTICULO_='ART' AND DESGLOSE_=1"), 2);
  EXPECT_EQ(Count("CODIGOBARRAS", "CODIGO_='UNO'"), 0);
  EXPECT_EQ(Count("CODIGOBARRAS", "CODIGO_='D''OS'"), 1);

  desglose->SetTarifa(3, 5);
  desglose->SetTarifa(2, 1);
  // UpdateTarifas stores the in-memory rates; here TARIFA3 becomes 5.
  EXPECT_EQ(desglose->UpdateTarifas(sql_), 1);
  EXPECT_EQ(Row("SELECT TARIFA3 FROM DESGLOSE WHERE ARTICULO_='ART'")["TARIFA3"].AsDouble(), 5);

  desglose->ClearCodigosBarras();
  // With the list emptied, PurgeCodigosBarras deletes the two stored codes.
  EXPECT_EQ(desglose->PurgeCodigosBarras(sql_), 2);
  EXPECT_EQ(desglose->Delete(sql_), 0);
  EXPECT_EQ(Count("DESGLOSE", "ARTICULO_='ART'"), 1);
}

// A bar code linked to a variant is stored under the variant's article and number, not under its
// own owner "OTRO".
TEST_F(DesgloseTest, AVariantsBarCodeCarriesTheVariantsArticleAndNumber) {
  TArticuloConCompanias otro;
  otro->SetArticulo("OTRO");
  auto desglose = Fija(4);
  TCodigoBarras codigo;
  codigo.SetCodigo("X1");
  codigo.SetOwner(otro.Get());
  codigo.SetDesglose(desglose.get());
  ASSERT_EQ(codigo.Insert(sql_), 1);
  EXPECT_EQ(Count("CODIGOBARRAS", "CODIGO_='X1' AND ARTICULO_='ART' AND DESGLOSE_=4"), 1);
  EXPECT_TRUE(codigo.Exists(query_));
  EXPECT_EQ(codigo.Delete(sql_), 1);
}

// ---------------------------------------------------------------------------
// In memory

TEST_F(DesgloseTest, Texts) {
  // Each value is named by the article's property in the same position, giving "Color: Rojo". A
  // set expiry date is appended after a space as yyyy/mm/dd.
  articulo_->GetPropiedades().Add()->SetNombre("Color");
  articulo_->GetPropiedades().Add()->SetNombre("Talla");
  TDesglose desglose;
  desglose.SetOwner(articulo_.Get());
  for (const char* descripcion : {"Rojo", "XL"}) desglose.AddValor()->SetDescripcion(descripcion);
  EXPECT_EQ(desglose.GetTextoPropiedades(), "Color: Rojo, Talla: XL");
  EXPECT_EQ(desglose.GetTextoValores(), "Rojo, XL");

  desglose.SetFechaCad(EncodeDate(2025, 1, 31));
  EXPECT_EQ(desglose.GetTextoPropiedades(), "Color: Rojo, Talla: XL 2025/01/31");
  EXPECT_EQ(desglose.GetTextoValores(), "Rojo, XL 2025/01/31");

  // Without the article's properties the value's own copy names it; a copy
  // without name gives the description alone.
  desglose.SetOwner(nullptr);
  // An expiry date of 0 counts as unset, so no date is appended.
  desglose.SetFechaCad(0);
  // Without an owner, each value is named by its own property copy. The second copy has no name,
  // so it gives "XL" alone.
  desglose.NuevaPropiedadCopia(0)->SetNombre("Color");
  desglose.NuevaPropiedadCopia(1);
  EXPECT_EQ(desglose.GetTextoPropiedades(), "Color: Rojo, XL");
}

// Assign copies the key, margins, owner, modified flag, values and stock; the values and stock are
// re-owned by the copy. It copies neither the values' property links nor the bar codes.
TEST_F(DesgloseTest, ClearAndAssign) {
  auto desglose = Fija(2);
  desglose->SetTarifa(1, 3);
  desglose->SetFactor(2);
  desglose->SetMargenT(1, 10);
  desglose->SetFechaCad(EncodeDate(2025, 1, 31));
  desglose->AddCodigoBarras()->SetCodigo("C");
  desglose->AddStock()->GetAlmacen().SetCodigoAlmacen("A");
  desglose->SetNuevo(false);
  desglose->SetModificado(true);

  TDesglose copia;
  copia.Assign(*desglose);
  EXPECT_EQ(copia.GetDesglose(), 2);
  EXPECT_EQ(copia.GetMargenT(1), 10);
  EXPECT_EQ(copia.GetOwner(), articulo_.Get());
  EXPECT_TRUE(copia.GetModificado());
  ASSERT_EQ(copia.GetValoresCount(), 1);
  EXPECT_EQ(copia.GetValor(0)->GetDesglose(), &copia);
  EXPECT_EQ(copia.GetValor(0)->GetPropiedad(), nullptr);
  ASSERT_EQ(copia.GetStockCount(), 1);
  EXPECT_EQ(copia.GetStock(0)->GetDesglose(), &copia);
  EXPECT_EQ(copia.GetCodigosBarrasCount(), 0);

  // Clear keeps the rates, factor, values and stock. It zeroes the margins, expiry date and bar
  // codes and resets the flags to new and unmodified.
  desglose->Clear();
  EXPECT_EQ(desglose->GetTarifa(1), 3);
  EXPECT_EQ(desglose->GetFactor(), 2);
  EXPECT_EQ(desglose->GetMargenT(1), 0);
  EXPECT_EQ(desglose->GetFechaCad(), 0);
  EXPECT_EQ(desglose->GetCodigosBarrasCount(), 0);
  EXPECT_EQ(desglose->GetValoresCount(), 1);
  EXPECT_EQ(desglose->GetStockCount(), 1);
  EXPECT_TRUE(desglose->GetNuevo());
  EXPECT_FALSE(desglose->GetModificado());
}

}  // namespace

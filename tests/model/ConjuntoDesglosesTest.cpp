/*
 * Tests TConjuntoDesgloses, an article's set of variants, each one combination of property values.
 * Using the fixture's article, properties and stored variants, the tests cover several paths.
 * GenerateCombinaciones builds every combination. Load reads the stored variants and, when asked,
 * adds the missing combinations under the first free numbers. Stock rows and bar codes attach to
 * their variants. Selection works by number, Insert waits until the article is stored, and Save
 * writes only the variants marked modified. Listado turns a set into "number:value-value" text so
 * that whole lists compare in one expectation.
 */
#include "model/articles/ConjuntoDesgloses.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/articles/Almacen.h"
#include "model/articles/CodigoBarras.h"
#include "model/articles/Desglose.h"
#include "model/articles/Stock.h"
#include "tests/model/DesgloseFixture.h"

namespace {

using desglose_fixture::DesgloseFixture;
using Textos = std::vector<std::string>;

class ConjuntoDesglosesTest : public DesgloseFixture {
protected:
  // The set under test is the fixture article's own, so its owner is that article.
  TConjuntoDesgloses& Set() { return articulo_->GetDesgloses(); }

  // Each variant as "number:value-value", in list order.
  static Textos Listado(const TConjuntoDesgloses& set) {
    Textos out;
    for (int i = 0; i < set.Count(); ++i) {
      const TDesglose& d = *set.GetDesglose(i);
      std::string texto = std::to_string(d.GetDesglose()) + ":";
      for (int j = 0; j < d.GetValoresCount(); ++j)
        texto += (j ? "-" : "") + d.GetValor(j)->GetValor();
      out.push_back(texto);
    }
    return out;
  }
};

// Two properties with two and three values give 2 × 3 = 6 variants numbered from 1, with P1
// changing slowest: a-x, a-y, a-z, b-x and so on. Each variant copies the article's factors 2 and
// 3.
TEST_F(ConjuntoDesglosesTest, GenerateCombinacionesVariesTheFirstPropertySlowest) {
  Propiedad("P1", {"a", "b"});
  Propiedad("P2", {"x", "y", "z"});
  articulo_->SetFactor(2);
  articulo_->SetFactorCompra(3);

  ASSERT_EQ(Set().GenerateCombinaciones(), 6);
  EXPECT_TRUE(Set().GetGenerado());
  EXPECT_EQ(Listado(Set()), (Textos{"1:a-x", "2:a-y", "3:a-z", "4:b-x", "5:b-y", "6:b-z"}));
  for (int i = 0; i < Set().Count(); ++i) {
    const TDesglose& d = *Set().GetDesglose(i);
    EXPECT_TRUE(d.GetGenerado());
    EXPECT_TRUE(d.GetNuevo());
    EXPECT_FALSE(d.GetModificado());
    EXPECT_EQ(d.GetOwner(), articulo_.Get());
    EXPECT_EQ(d.GetFactor(), 2);
    EXPECT_EQ(d.GetFactorCompra(), 3);
    EXPECT_EQ(d.GetValor(1)->GetPropiedad()->GetPropiedad(), "P2");
    EXPECT_EQ(d.GetValor(1)->GetDesglose(), &d);
  }
}

// Each step checks a case that gives zero: no properties, a property with no values, or a property
// marked variable even when it has a value.
TEST_F(ConjuntoDesglosesTest, GenerateCombinacionesMakesNothingWhenTheArticleCallsForNone) {
  // No properties at all.
  EXPECT_EQ(Set().GenerateCombinaciones(), 0);

  Propiedad("P1", {"a", "b"});
  TPropiedad* sinValores = Propiedad("P2", {});
  EXPECT_EQ(Set().GenerateCombinaciones(), 0);
  EXPECT_EQ(Set().Count(), 0);

  sinValores->SetValoresVariables(true);
  sinValores->AddValor()->SetValor("v");
  EXPECT_EQ(Set().GenerateCombinaciones(), 0);

  // Without a subfamily the set is left as it was.
  sinValores->SetValoresVariables(false);
  // Two combinations exist before the subfamily is cleared, so the count of 2 afterwards shows the
  // set was left alone.
  ASSERT_EQ(Set().GenerateCombinaciones(), 2);
  articulo_->GetSubFamilia()->SetSubFamilia("");
  EXPECT_EQ(Set().GenerateCombinaciones(), 0);
  EXPECT_EQ(Set().Count(), 2);
}

// Stored are 1:a-x and 2:b-y. Load with false adds the missing a-y and b-x in combination order
// under numbers 3 and 4, and marks the article modified. Load with true reads only the stored two
// and leaves the flag alone.
TEST_F(ConjuntoDesglosesTest, LoadAddsTheMissingCombinationsUnderTheFirstFreeNumbers) {
  Propiedad("P1", {"a", "b"});
  Propiedad("P2", {"x", "y"});
  Variante(1, {{"P1", "a"}, {"P2", "x"}});
  Variante(2, {{"P1", "b"}, {"P2", "y"}});
  articulo_->SetModificado(false);

  EXPECT_EQ(Set().Load(query_, false), 4 + 2);  // four rows, two added
  EXPECT_EQ(Listado(Set()), (Textos{"1:a-x", "2:b-y", "3:a-y", "4:b-x"}));
  EXPECT_TRUE(articulo_->GetModificado());
  for (int i = 0; i < 2; ++i) {
    const TDesglose& stored = *Set().GetDesglose(i);
    EXPECT_FALSE(stored.GetNuevo());
    EXPECT_TRUE(stored.GetCargado());
    // The fixture's stored variants carry tariff 1 as 10 × their number, so variant 1 has 10 and
    // variant 2 has 20.
    EXPECT_EQ(stored.GetTarifa(1), 10.0 * (i + 1));
    // A variant read from the database counts as fixed: its property copies
    // carry only the code.
    EXPECT_TRUE(stored.IsDesgloseFijo());
  }
  for (int i = 2; i < 4; ++i) {
    const TDesglose& added = *Set().GetDesglose(i);
    EXPECT_TRUE(added.GetNuevo());
    EXPECT_FALSE(added.GetModificado());
    EXPECT_EQ(added.GetValor(0)->GetPropiedad()->GetPropiedad(), "P1");
  }

  articulo_->SetModificado(false);
  EXPECT_EQ(Set().Load(query_, true), 4);
  EXPECT_EQ(Listado(Set()), (Textos{"1:a-x", "2:b-y"}));
  EXPECT_FALSE(articulo_->GetModificado());

  // With the subfamily cleared, a Load with false still adds nothing.
  articulo_->GetSubFamilia()->SetSubFamilia("");
  Set().Load(query_, false);
  EXPECT_EQ(Listado(Set()), (Textos{"1:a-x", "2:b-y"}));
}

TEST_F(ConjuntoDesglosesTest, FirstFreeNumber) {
  struct Caso {
    std::vector<int> guardados;  // numbers of the stored variants, in combination order
    Textos esperado;
  };
  // First case: stored 1:a-x, 2:a-y and 4:b-y, so the missing b-x takes 3. Second case: stored
  // 2:a-x and 3:a-y, so the missing b-x and b-y take 1 and 4 in combination order. The list always
  // comes out in number order.
  const std::vector<Caso> casos = {
      {{1, 2, 4}, {"1:a-x", "2:a-y", "3:b-x", "4:b-y"}},
      {{2, 3}, {"1:b-x", "2:a-x", "3:a-y", "4:b-y"}},
  };
  Propiedad("P1", {"a", "b"});
  Propiedad("P2", {"x", "y"});
  const std::vector<desglose_fixture::ValoresDesglose> combinaciones = {
      {{"P1", "a"}, {"P2", "x"}}, {{"P1", "a"}, {"P2", "y"}}, {{"P1", "b"}, {"P2", "y"}}};
  for (const Caso& caso : casos) {
    // Both tables are emptied so that each case starts with only its own stored variants.
    Run("DELETE FROM DESG_PROP_VAL");
    Run("DELETE FROM DESGLOSE");
    for (size_t i = 0; i < caso.guardados.size(); ++i)
      Variante(caso.guardados[i], combinaciones[i]);
    Set().Load(query_, false);
    EXPECT_EQ(Listado(Set()), caso.esperado);
  }
}

// Only the stored variant loads. Load returns 2, one for each value row read.
TEST_F(ConjuntoDesglosesTest, LoadWithAVariableValuedPropertyLoadsTheStoredVariantsOnly) {
  Propiedad("P1", {"a", "b"});
  Propiedad("LOTE", {"l1", "l2"}, /*variables=*/true);
  Variante(1, {{"P1", "a"}, {"LOTE", "l1"}});
  EXPECT_EQ(Set().Load(query_, false), 2);
  // The values come in the order of the property codes.
  EXPECT_EQ(Listado(Set()), (Textos{"1:l1-a"}));
  EXPECT_TRUE(Set().GetDesglose(0)->IsDesgloseFijo());
}

// The property exists but is not the article's, so the stored variant is not loaded at all.
TEST_F(ConjuntoDesglosesTest, AnArticleWithoutPropertiesLoadsNoVariants) {
  Run("INSERT INTO PROPIEDAD (PROPIEDAD_) VALUES ('P1')");
  Run("INSERT INTO VALOR_PROP (PROPIEDAD_, VALOR) VALUES ('P1', 'a')");
  Variante(1, {{"P1", "a"}});
  EXPECT_EQ(Set().Load(query_, false), 0);
  EXPECT_EQ(Set().Count(), 0);
}

TEST_F(ConjuntoDesglosesTest, StockRowsBecomeStockEntriesAndValuesComeOnce) {
  Propiedad("P1", {"a", "b"});
  Propiedad("P2", {"x", "y"});
  // Variant 1 has two values and two stock rows, so Load returns 4 value rows plus 2 stock rows.
  // Even so, each variant keeps its values only once, since the listing shows "1:a-x".
  Variante(1, {{"P1", "a"}, {"P2", "x"}}, {{"A", 5}, {"B", 7}});
  Variante(2, {{"P1", "b"}, {"P2", "y"}});
  ASSERT_EQ(Set().Load(query_, true), 4 + 2);
  ASSERT_EQ(Listado(Set()), (Textos{"1:a-x", "2:b-y"}));

  const TDesglose& conStock = *Set().GetDesglose(0);
  ASSERT_EQ(conStock.GetStockCount(), 2);
  EXPECT_EQ(conStock.GetStock(0)->GetAlmacen().GetCodigoAlmacen(), "A");
  EXPECT_EQ(conStock.GetStock(0)->GetStock(), 5);
  EXPECT_EQ(conStock.GetStock(1)->GetAlmacen().GetCodigoAlmacen(), "B");
  EXPECT_EQ(conStock.GetStock(1)->GetStock(), 7);
  // GetExMax 2 and a zero date are the values the loaded stock entry is expected to carry.
  EXPECT_EQ(conStock.GetStock(1)->GetExMax(), 2);
  EXPECT_EQ(conStock.GetStock(1)->GetDesglose(), &conStock);
  EXPECT_EQ(conStock.GetStock(1)->GetFechaAlta(), 0);
  EXPECT_EQ(Set().GetDesglose(1)->GetStockCount(), 0);
}

// l1 is used twice in stored variants, yet only verde-l1 is added, as number 3, so Load returns
// four rows plus one addition.
TEST_F(ConjuntoDesglosesTest, ADynamicValueUsedTwiceAddsOneCombination) {
  Propiedad("COLOR", {"rojo", "azul", "verde"});
  Propiedad("LOTE", {"l1", "l2"}, false, /*dinamicos=*/true);
  Variante(1, {{"COLOR", "rojo"}, {"LOTE", "l1"}});
  Variante(2, {{"COLOR", "azul"}, {"LOTE", "l1"}});
  articulo_->SetFactor(4);

  EXPECT_EQ(Set().Load(query_, false), 4 + 1);
  EXPECT_EQ(Listado(Set()), (Textos{"1:rojo-l1", "2:azul-l1", "3:verde-l1"}));
  // With dynamic values every variant takes the article's factors.
  EXPECT_EQ(Set().GetDesglose(0)->GetFactor(), 4);
}

TEST_F(ConjuntoDesglosesTest, BarCodesGoToTheVariantWithTheirNumber) {
  Propiedad("P1", {"a", "b"});
  Variante(2, {{"P1", "a"}});
  Variante(3, {{"P1", "b"}});
  // Rows without values are not loaded as variants.
  Run("INSERT INTO DESGLOSE (DESGLOSE_, ARTICULO_) VALUES (0, 'ART')");
  Run("INSERT INTO DESGLOSE (DESGLOSE_, ARTICULO_) VALUES (5, 'ART')");
  for (const auto& [codigo, numero] :
       std::vector<std::pair<std::string, int>>{{"C3", 3}, {"C2", 2}, {"C0", 0}, {"C5", 5}})
    Run("INSERT INTO CODIGOBARRAS (CODIGO_, TIPO, ARTICULO_, DESGLOSE_) VALUES ('" + codigo +
        "', 'EAN13', 'ART', " + std::to_string(numero) + ")");

  ASSERT_EQ(Set().Load(query_, true), 2);
  ASSERT_EQ(Listado(Set()), (Textos{"2:a", "3:b"}));
  EXPECT_EQ(Set().LoadCodigosBarras(query_), 4);
  const TDesglose& dos = *Set().GetDesglose(0);
  const TDesglose& tres = *Set().GetDesglose(1);
  ASSERT_EQ(dos.GetCodigosBarrasCount(), 1);
  ASSERT_EQ(tres.GetCodigosBarrasCount(), 1);
  EXPECT_EQ(dos.GetCodigoBarras(0)->GetCodigo(), "C2");
  EXPECT_EQ(dos.GetCodigoBarras(0)->GetTipo(), "EAN13");
  EXPECT_EQ(dos.GetCodigoBarras(0)->GetDesglose(), &dos);
  EXPECT_EQ(dos.GetCodigoBarras(0)->GetOwner(), articulo_.Get());
  EXPECT_EQ(tres.GetCodigoBarras(0)->GetCodigo(), "C3");

  // Saved back, each code stays under its own number.
  Set().GetDesglose(0)->SetModificado(true);
  Set().GetDesglose(1)->SetModificado(true);
  Set().Save(sql_);
  EXPECT_EQ(Count("CODIGOBARRAS", "CODIGO_='C2' AND DESGLOSE_=2"), 1);
  EXPECT_EQ(Count("CODIGOBARRAS", "CODIGO_='C3' AND DESGLOSE_=3"), 1);
}

TEST_F(ConjuntoDesglosesTest, Selection) {
  // Number 2 is used twice, so selecting 2 marks both variants. GetDesgloseSeleccionado returns
  // the first of them, at index 1.
  for (int numero : {1, 2, 2}) {
    auto d = std::make_unique<TDesglose>();
    d->SetDesglose(numero);
    d->SetCantidadSeleccionada(5);
    Set().Add(std::move(d));
  }
  EXPECT_EQ(Set().GetDesglose(0)->GetOwner(), articulo_.Get());

  // Selecting a number no variant has leaves no variant selected and the selected number at 0.
  Set().SetDesgloseSeleccionado(9);
  EXPECT_EQ(Set().GetDesgloseSeleccionado(), nullptr);
  EXPECT_EQ(Set().GetNumeroSeleccionado(), 0);

  Set().SetDesgloseSeleccionado(2);
  EXPECT_FALSE(Set().GetDesglose(0)->GetSeleccionado());
  EXPECT_TRUE(Set().GetDesglose(1)->GetSeleccionado());
  EXPECT_TRUE(Set().GetDesglose(2)->GetSeleccionado());
  EXPECT_EQ(Set().GetDesgloseSeleccionado(), Set().GetDesglose(1));
  EXPECT_EQ(Set().GetNumeroSeleccionado(), 2);

  // ClearSeleccion(false) drops the selection but keeps the selected quantities; with true, the
  // quantities go to 0 as well.
  Set().ClearSeleccion(false);
  EXPECT_EQ(Set().GetDesgloseSeleccionado(), nullptr);
  EXPECT_EQ(Set().GetDesglose(1)->GetCantidadSeleccionada(), 5);
  Set().ClearSeleccion(true);
  EXPECT_EQ(Set().GetDesglose(1)->GetCantidadSeleccionada(), 0);
}

// While the article is new, Insert writes nothing and returns 0. Once the article is marked
// stored, Insert writes both variants and their value rows and clears each variant's new flag.
TEST_F(ConjuntoDesglosesTest, InsertWritesEveryFixedVariantOnceTheArticleIsStored) {
  Propiedad("P1", {"a", "b"});
  ASSERT_EQ(Set().GenerateCombinaciones(), 2);

  articulo_->SetNuevo(true);
  EXPECT_EQ(Set().Insert(sql_), 0);
  EXPECT_EQ(Count("DESGLOSE", "ARTICULO_='ART'"), 0);

  articulo_->SetNuevo(false);
  EXPECT_EQ(Set().Insert(sql_), 2);
  EXPECT_EQ(Count("DESGLOSE", "ARTICULO_='ART'"), 2);
  EXPECT_EQ(Count("DESG_PROP_VAL", "ARTICULO_='ART' AND DESGLOSE_=2 AND VALOR_='b'"), 1);
  EXPECT_FALSE(Set().GetDesglose(0)->GetNuevo());

  // Assign makes deep copies, with property copies of their own.
  TConjuntoDesgloses copia;
  // Copied variants hold property objects of their own, yet IndexOf still finds the original's
  // second variant at index 1 in the copy.
  copia.Assign(Set());
  EXPECT_EQ(copia.GetOwner(), articulo_.Get());
  ASSERT_EQ(copia.Count(), 2);
  EXPECT_NE(copia.GetDesglose(1)->GetValor(0)->GetPropiedad(),
            Set().GetDesglose(1)->GetValor(0)->GetPropiedad());
  EXPECT_EQ(copia.GetDesglose(1)->GetValor(0)->GetPropiedad()->GetPropiedad(), "P1");
  EXPECT_EQ(copia.IndexOf(Set().GetDesglose(1)), 1);
}

// One stored row plus b and c added as 2 and 3 gives 1 + 2. Save then writes only the two variants
// marked modified: it updates tariff 2, drops the cleared stock row and inserts variant 3, while
// unmarked variant 2 stays unwritten.
TEST_F(ConjuntoDesglosesTest, SaveWritesOnlyWhatCallersMarkedModified) {
  Propiedad("P1", {"a", "b", "c"});
  Variante(1, {{"P1", "a"}}, {{"A", 5}});
  ASSERT_EQ(Set().Load(query_, false), 1 + 2);

  // Nothing marked: nothing written.
  EXPECT_EQ(Set().Save(sql_), 0);
  EXPECT_EQ(Count("DESGLOSE", "ARTICULO_='ART'"), 1);

  TDesglose& guardada = *Set().GetDesglose(0);
  guardada.SetTarifa(2, 99);
  guardada.ClearStock();
  guardada.SetModificado(true);
  TDesglose& nueva = *Set().GetDesglose(2);
  nueva.SetModificado(true);
  EXPECT_EQ(Set().Save(sql_), 2);
  EXPECT_EQ(Row("SELECT TARIFA2 FROM DESGLOSE WHERE DESGLOSE_=1")["TARIFA2"].AsDouble(), 99);
  EXPECT_EQ(Count("DESG_ALMACEN", "ARTICULO_='ART'"), 0);
  EXPECT_EQ(Count("DESGLOSE", "ARTICULO_='ART' AND DESGLOSE_=3"), 1);
  EXPECT_EQ(Count("DESGLOSE", "ARTICULO_='ART' AND DESGLOSE_=2"), 0);
}

// Save deletes stored rows only for what this list actually loaded and for the article it was
// loaded under.
TEST_F(ConjuntoDesglosesTest, SaveTakesNoStoredRowsAwayFromAListNeverLoaded) {
  Propiedad("P1", {"a"});
  Variante(1, {{"P1", "a"}}, {{"A", 5}});
  Run("INSERT INTO CODIGOBARRAS (CODIGO_, ARTICULO_, DESGLOSE_) VALUES ('C1', 'ART', 1)");

  // Loaded without bar codes: the variant's stored code stays.
  ASSERT_EQ(Set().Load(query_, true), 1);
  Set().GetDesglose(0)->SetModificado(true);
  Set().Save(sql_);
  EXPECT_EQ(Count("CODIGOBARRAS", "CODIGO_='C1'"), 1);
  EXPECT_EQ(Count("DESG_ALMACEN", "ALMACEN_='A'"), 1);

  // Loaded under another code: nothing of the article's is taken away.
  Set().GetDesglose(0)->ClearStock();
  articulo_->SetArticulo("OTRO");
  Set().GetDesglose(0)->SetModificado(true);
  Set().Save(sql_);
  articulo_->SetArticulo("ART");
  EXPECT_EQ(Count("DESG_ALMACEN", "ALMACEN_='A'"), 1);

  // A full load holds the bar codes: a code taken off the list goes.
  Set().Load(query_, false);
  Set().GetDesglose(0)->ClearCodigosBarras();
  Set().GetDesglose(0)->SetModificado(true);
  Set().Save(sql_);
  EXPECT_EQ(Count("CODIGOBARRAS", "CODIGO_='C1'"), 0);
}

// The article's Select with false includes the generated combinations, while true loads only the
// stored variant. A new article's Insert writes no variants even when one is marked; the Update
// that follows writes the one marked variant.
TEST_F(ConjuntoDesglosesTest, TheArticleLoadsItsVariantsAndANewOneStoresNone) {
  Propiedad("P1", {"a", "b"});
  Variante(1, {{"P1", "a"}});

  TArticuloConCompanias leido;
  leido->SetArticulo("ART");
  ASSERT_EQ(leido->Select(query_, false), 1);
  EXPECT_EQ(Listado(leido->GetDesgloses()), (Textos{"1:a", "2:b"}));
  ASSERT_EQ(leido->Select(query_, true), 1);
  EXPECT_EQ(Listado(leido->GetDesgloses()), (Textos{"1:a"}));

  TArticuloConCompanias nuevo;
  nuevo->SetArticulo("NUEVO");
  nuevo->GetSubFamilia()->SetSubFamilia("SF1");
  TPropiedad* propiedad = nuevo->GetPropiedades().Add();
  propiedad->SetPropiedad("P1");
  propiedad->Select(query_);
  ASSERT_EQ(nuevo->GetDesgloses().GenerateCombinaciones(), 2);
  nuevo->GetDesgloses().GetDesglose(0)->SetModificado(true);
  ASSERT_EQ(nuevo->Insert(sql_), 1);
  EXPECT_EQ(Count("DESGLOSE", "ARTICULO_='NUEVO'"), 0);

  // The update that follows writes the variants a caller marked.
  ASSERT_EQ(nuevo->Update(sql_), 1);
  EXPECT_EQ(Count("DESGLOSE", "ARTICULO_='NUEVO'"), 1);
}

}  // namespace

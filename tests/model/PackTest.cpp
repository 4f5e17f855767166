/*
 * Tests the pack, which keeps its header in PACK, its components with their factors in ARTPACK and
 * a kit article of the same code in ARTICULO. Insert creates that article only when it is missing,
 * with the pack defaults, the price as TARIFA1 and the summed component cost. Update rewrites the
 * article's name and cost but not its stored stock, and it rewrites the components whether or not
 * a header row exists. Delete drops header and components but keeps the article, and Select fills
 * header, kit article and components from one joined query.
 */
#include "model/articles/Pack.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/ArticuloConCompanias.h"
#include "model/articles/Familia.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/articles/SubFamilia.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "tests/model/ArticuloFixture.h"
#include "tests/support/TestDatabase.h"

namespace {

using Fila = std::map<std::string, Variant>;

// The shared company database in a transaction rolled back after each test,
// with three articles to build packs from.
class PackTest : public articulo_fixture::ArticuloFixture {
protected:
  // The flags differ on purpose: only the upper-case S reads as affecting stock, so the lower-case
  // s checks that the comparison is exact.
  void SetUp() override {
    Articulo("CERVEZA", 1.1, "S");
    Articulo("PATATAS", 0.7, "N");
    Articulo("OLIVAS", 0.45, "s");
  }

  // Saves the article through the fixture, then sets AFECTA_STOCK by hand, since LoadArticulos
  // reads that flag per article.
  void Articulo(const std::string& codigo, double coste, const std::string& afecta) {
    GuardarArticulo(codigo, "Art " + codigo, coste);
    Run("UPDATE ARTICULO SET AFECTA_STOCK = '" + afecta + "' WHERE ARTICULO_ = '" + codigo + "'");
  }

  // The pack's components as "code×factor", in stored order of ARTICULO_.
  std::vector<std::string> Componentes(const std::string& pack) {
    // Reads ARTPACK directly, so the stored components are checked without going through TPack;
    // to_string prints six decimals, so a factor of 3 shows as CERVEZAx3.000000.
    db::Query q(db_, tr_);
    q.SetSQL("SELECT ARTICULO_, FACTOR FROM ARTPACK WHERE PACK_ = '" + pack +
             "' ORDER BY ARTICULO_");
    q.Open();
    std::vector<std::string> result;
    for (; !q.Eof(); q.Next())
      result.push_back(q.FieldByName("ARTICULO_").AsString() + "x" +
                       std::to_string(q.FieldByName("FACTOR").AsDouble()));
    q.Close();
    return result;
  }

  // The same format built from the components held in memory, in the pack's own order.
  static std::vector<std::string> Lista(const TKit& kit) {
    std::vector<std::string> result;
    for (int i = 0; i < kit.GetArticulosCount(); ++i)
      result.push_back(kit.GetArticulo(i)->GetArticulo() + "x" +
                       std::to_string(kit.GetArticulo(i)->GetFactor()));
    return result;
  }

  // A pack stored with its components straight into the tables.
  void Guardado(const std::string& pack, const std::vector<std::pair<std::string, double>>& comps) {
    // Only PACK and ARTPACK rows are written; no ARTICULO row for the pack itself is created.
    Run("INSERT INTO PACK (PACK_, NOMBRE) VALUES ('" + pack + "', 'Pack " + pack + "')");
    for (const auto& [articulo, factor] : comps)
      Run("INSERT INTO ARTPACK (PACK_, ARTICULO_, FACTOR) VALUES ('" + pack + "', '" + articulo +
          "', " + std::to_string(factor) + ")");
  }
};

TEST_F(PackTest, ANewPackHasItsSettingsAndArticleDefaults) {
  TPack pack;
  // A fresh pack reports its fixed title, object code, table, key and code length, has no price,
  // and counts as new.
  EXPECT_EQ(pack.GetTitulo(), "Pack de artículos");
  EXPECT_EQ(pack.GetCodigoObjeto(), "PACKAR");
  EXPECT_EQ(pack.GetTabla(), "PACK");
  EXPECT_EQ(pack.GetCampoClave(), "PACK_");
  EXPECT_EQ(pack.GetLongitudCodigo(), 14);
  EXPECT_EQ(pack.GetPrecio(), 0);
  EXPECT_TRUE(pack.GetNuevo());

  // Clear puts the defaults back.
  TArticulo& articulo = pack.GetArticuloKit();
  pack.SetCodigoKit("P1");
  pack.SetPrecio(9);
  articulo.GetFamilia()->SetFamilia("XXX");
  articulo.GetIva()->SetCodigoIva(4);
  Componente(pack, "CERVEZA", 1);
  pack.SetNuevo(false);
  // Clear drops the code, the components and the kit article data, and restores the pack defaults,
  // including the new flag.
  pack.Clear();
  EXPECT_EQ(pack.GetCodigoKit(), "");
  EXPECT_EQ(articulo.GetArticulo(), "");
  EXPECT_EQ(articulo.GetTarifa1(), 0);
  EXPECT_EQ(articulo.GetFamilia()->GetFamilia(), "PAC");
  // The subfamily is rebound to the article's own family object, so both show PAC.
  EXPECT_EQ(articulo.GetSubFamilia()->GetFamilia(), articulo.GetFamilia());
  EXPECT_EQ(articulo.GetSubFamilia()->GetSubFamilia(), "PACK");
  EXPECT_EQ(articulo.GetIva()->GetCodigoIva(), 21);
  EXPECT_EQ(articulo.GetIvaCompra().GetCodigoIva(), 21);
  EXPECT_EQ(articulo.GetMagnitud()->GetMagnitud(), "U");
  EXPECT_EQ(pack.GetArticulosCount(), 0);
  EXPECT_TRUE(pack.GetNuevo());
}

TEST_F(PackTest, InsertStoresTheMissingArticleWithTheComponentsCost) {
  TPack pack;
  pack.SetCodigoKit("APERITIVO");
  pack.SetNombre("Aperitivo");
  pack.SetPrecio(4.5);
  Componente(pack, "CERVEZA", 3, 1.1);
  Componente(pack, "PATATAS", 0.3, 0.7);
  // Insert also writes the kit article, since APERITIVO has no ARTICULO row yet.
  ASSERT_EQ(pack.Insert(sql_), 1);
  EXPECT_FALSE(pack.GetNuevo());
  // After Insert the pack is no longer new, but it is not marked as loaded either.
  EXPECT_FALSE(pack.GetCargado());

  Fila articulo = Row("SELECT * FROM ARTICULO WHERE ARTICULO_ = 'APERITIVO'");
  ASSERT_FALSE(articulo.empty());
  EXPECT_EQ(articulo["NOMBRE"].AsString(), "Aperitivo");
  EXPECT_EQ(articulo["FAMILIA_"].AsString(), "PAC");
  EXPECT_EQ(articulo["SUBFAMILIA_"].AsString(), "PACK");
  EXPECT_EQ(articulo["IVA_"].AsInteger(), 21);
  EXPECT_EQ(articulo["IVACOMPRA_"].AsInteger(), 21);
  EXPECT_EQ(articulo["MAGNITUD_"].AsString(), "U");
  // The pack's price becomes the article's first tariff.
  EXPECT_EQ(articulo["TARIFA1"].AsDouble(), 4.5);
  // The cost is the sum of cost times factor: 1.1×3 + 0.7×0.3 = 3.3 + 0.21 = 3.51.
  EXPECT_EQ(articulo["PRECIOCOSTE"].AsDouble(), 1.1 * 3 + 0.7 * 0.3);  // not rounded

  EXPECT_EQ(Row("SELECT NOMBRE FROM PACK WHERE PACK_ = 'APERITIVO'")["NOMBRE"].AsString(),
            "Aperitivo");
  EXPECT_EQ(Componentes("APERITIVO"),
            (std::vector<std::string>{"CERVEZAx3.000000", "PATATASx0.300000"}));
}

TEST_F(PackTest, AnExistingArticleIsLeftToInsertAndUpdatedWithoutStock) {
  Run("INSERT INTO ALMACEN (ALMACEN_, NOMBRE) VALUES ('A01', 'Central')");
  TArticuloConCompanias existente;
  existente->SetArticulo("LOTE");
  existente->SetNombre("Lote antiguo");
  existente->AddAlmacen()->SetCodigoAlmacen("A01");
  existente->GetAlmacen(0)->SetStock(7);
  // LOTE is first stored as an ordinary article with stock 7 in warehouse A01.
  ASSERT_EQ(existente->Insert(sql_), 1);

  TPack pack;
  pack.SetCodigoKit("LOTE");
  pack.SetNombre("Lote nuevo");
  Componente(pack, "CERVEZA", 2, 1.1);
  // Insert still succeeds and writes the header and components, yet the existing article keeps its
  // old name and zero cost.
  ASSERT_EQ(pack.Insert(sql_), 1);
  Fila articulo = Row("SELECT * FROM ARTICULO WHERE ARTICULO_ = 'LOTE'");
  EXPECT_EQ(articulo["NOMBRE"].AsString(), "Lote antiguo");
  EXPECT_EQ(articulo["PRECIOCOSTE"].AsDouble(), 0);
  EXPECT_EQ(Componentes("LOTE"), (std::vector<std::string>{"CERVEZAx2.000000"}));

  // Select brings the kit article with its stock row; the update keeps the
  // stored stock that documents have moved.
  ASSERT_EQ(pack.Select(query_), 1);
  ASSERT_EQ(pack.GetArticuloKit().GetAlmacenesCount(), 1);
  // This in-memory stock must not reach ARTALMACEN: the stored 7 is checked after the update.
  pack.GetArticuloKit().GetAlmacen(0)->SetStock(99);
  pack.SetNombre("Lote nuevo");
  ASSERT_EQ(pack.Update(sql_), 1);
  articulo = Row("SELECT * FROM ARTICULO WHERE ARTICULO_ = 'LOTE'");
  EXPECT_EQ(articulo["NOMBRE"].AsString(), "Lote nuevo");
  // Update does recompute the cost from the one component: 1.1×2 = 2.2.
  EXPECT_DOUBLE_EQ(articulo["PRECIOCOSTE"].AsDouble(), 2.2);
  EXPECT_EQ(Row("SELECT STOCK FROM ARTALMACEN WHERE ARTICULO_ = 'LOTE'")["STOCK"].AsDouble(), 7);
}

TEST_F(PackTest, UpdateRewritesTheComponentsEvenWithoutThePackRow) {
  Guardado("P1", {{"CERVEZA", 1}, {"PATATAS", 2}});
  TPack pack;
  pack.SetCodigoKit("P1");
  pack.SetNombre("Renombrado");
  Componente(pack, "OLIVAS", 5);
  // The header row exists, so Update reports 1 and the old components are replaced by the one held
  // in memory.
  EXPECT_EQ(pack.Update(sql_), 1);
  EXPECT_TRUE(pack.GetCargado());
  EXPECT_EQ(Row("SELECT NOMBRE FROM PACK WHERE PACK_ = 'P1'")["NOMBRE"].AsString(), "Renombrado");
  EXPECT_EQ(Componentes("P1"), (std::vector<std::string>{"OLIVASx5.000000"}));

  // An ARTPACK row whose pack has no PACK row.
  Run("INSERT INTO ARTPACK (PACK_, ARTICULO_, FACTOR) VALUES ('HUERFANO', 'CERVEZA', 1)");
  TPack huerfano;
  huerfano.SetCodigoKit("HUERFANO");
  Componente(huerfano, "PATATAS", 4);
  Componente(huerfano, "OLIVAS", 1);
  // No header row is updated, so the count is 0, yet the stored components are still swapped for
  // the two in memory.
  EXPECT_EQ(huerfano.Update(sql_), 0);
  EXPECT_EQ(Componentes("HUERFANO"),
            (std::vector<std::string>{"OLIVASx1.000000", "PATATASx4.000000"}));
}

TEST_F(PackTest, DeleteKeepsThePacksArticle) {
  TPack pack;
  pack.SetCodigoKit("P2");
  Componente(pack, "CERVEZA", 1);
  ASSERT_EQ(pack.Insert(sql_), 1);
  // Delete empties PACK and ARTPACK for the code and clears the components held in memory, but
  // leaves the P2 article; the object ends marked loaded and not new.
  EXPECT_EQ(pack.Delete(sql_), 1);
  EXPECT_TRUE(Row("SELECT * FROM PACK WHERE PACK_ = 'P2'").empty());
  EXPECT_TRUE(Componentes("P2").empty());
  EXPECT_FALSE(Row("SELECT * FROM ARTICULO WHERE ARTICULO_ = 'P2'").empty());
  EXPECT_EQ(pack.GetArticulosCount(), 0);
  EXPECT_TRUE(pack.GetCargado());
  EXPECT_FALSE(pack.GetNuevo());
}

TEST_F(PackTest, SelectLoadsThePackAndItsWholeComponents) {
  Guardado("P3", {{"OLIVAS", 3}, {"CERVEZA", 1}, {"PATATAS", 0.5}});
  TPack pack;
  pack.SetCodigoKit("P3");
  EXPECT_TRUE(pack.Exists(query_));
  // The count read right after opening: the first row.
  ASSERT_EQ(pack.Select(query_), 1);
  EXPECT_EQ(pack.GetNombre(), "Pack P3");
  // The header's name is copied into the kit article too.
  EXPECT_EQ(pack.GetArticuloKit().GetNombre(), "Pack P3");
  EXPECT_TRUE(pack.GetCargado());
  EXPECT_FALSE(pack.GetNuevo());

  // In the order the database gives them: the same join, read directly.
  std::vector<std::string> esperado;
  // The join has no ORDER BY, so the expected order is whatever the database returns for it.
  query_.SetSQL(
      "SELECT AP.ARTICULO_, AP.FACTOR FROM PACK P LEFT OUTER JOIN ARTPACK AP ON "
      "P.PACK_=AP.PACK_ LEFT OUTER JOIN ARTICULO A ON A.ARTICULO_=AP.ARTICULO_ LEFT OUTER JOIN "
      "IVA I ON A.IVA_=I.IVA_ WHERE P.PACK_ = 'P3'");
  query_.Open();
  for (; !query_.Eof(); query_.Next())
    esperado.push_back(query_.FieldByName("ARTICULO_").AsString() + "x" +
                       std::to_string(query_.FieldByName("FACTOR").AsDouble()));
  query_.Close();
  EXPECT_EQ(Lista(pack), esperado);
  ASSERT_EQ(pack.GetArticulosCount(), 3);
  for (int i = 0; i < 3; ++i) {
    TArticulo* componente = pack.GetArticulo(i);
    // Each component comes back with its article's name, which the join supplies.
    EXPECT_EQ(componente->GetNombre(), "Art " + componente->GetArticulo());
  }
  // 2.8 in all: OLIVAS 0.45×3 = 1.35, CERVEZA 1.1, PATATAS 0.7×0.5 = 0.35.
  EXPECT_DOUBLE_EQ(pack.CalculaCoste(), 0.45 * 3 + 1.1 + 0.7 * 0.5);
}

TEST_F(PackTest, SelectOfAMissingOrEmptyPack) {
  TPack pack;
  pack.SetCodigoKit("NOHAY");
  pack.SetNombre("Sin cambiar");
  Componente(pack, "CERVEZA", 1);
  EXPECT_FALSE(pack.Exists(query_));
  // A code with no header row gives 0; the components held are cleared while the name set earlier
  // is left.
  EXPECT_EQ(pack.Select(query_), 0);
  EXPECT_EQ(pack.GetArticulosCount(), 0);
  EXPECT_EQ(pack.GetNombre(), "Sin cambiar");

  Guardado("VACIO", {});
  pack.SetCodigoKit("VACIO");
  // A header with no components still counts 1 and loads its name, with an empty component list.
  EXPECT_EQ(pack.Select(query_), 1);
  EXPECT_EQ(pack.GetArticulosCount(), 0);
  EXPECT_EQ(pack.GetNombre(), "Pack VACIO");

  // A code longer than the 14-character code length finds no row.
  pack.SetCodigoKit("UNCODIGODEMASDE14");
  EXPECT_FALSE(pack.Exists(query_));
  EXPECT_EQ(pack.Select(query_), 0);
}

TEST_F(PackTest, LoadArticulosReadsCodesFactorsAndStockFlagByArticle) {
  Guardado("P4", {{"PATATAS", 2}, {"OLIVAS", 3}, {"CERVEZA", 1}, {"SINFILA", 1}});
  Articulo("NULO", 1, "S");
  // A NULL flag checks that a missing value reads as not affecting stock.
  Run("UPDATE ARTICULO SET AFECTA_STOCK = NULL WHERE ARTICULO_ = 'NULO'");
  Run("INSERT INTO ARTPACK (PACK_, ARTICULO_, FACTOR) VALUES ('P4', 'NULO', 6)");
  TPack pack;
  pack.SetCodigoKit("P4");
  pack.SetNuevo(false);
  // The call gives 0 here while it loads four components in code order; SINFILA, which has no
  // ARTICULO row, does not appear.
  EXPECT_EQ(pack.LoadArticulos(query_), 0);
  EXPECT_EQ(Lista(pack), (std::vector<std::string>{"CERVEZAx1.000000", "NULOx6.000000",
                                                   "OLIVASx3.000000", "PATATASx2.000000"}));
  EXPECT_TRUE(pack.GetArticulo(0)->GetAfectaStock());   // "S"
  EXPECT_FALSE(pack.GetArticulo(1)->GetAfectaStock());  // NULL
  EXPECT_FALSE(pack.GetArticulo(2)->GetAfectaStock());  // "s"
  EXPECT_FALSE(pack.GetArticulo(3)->GetAfectaStock());  // "N"
  // Loading components leaves the new flag as it was set before.
  EXPECT_FALSE(pack.GetNuevo());
}

TEST_F(PackTest, ExistsAsksTheObjectsOwnTable) {
  // A voucher is a pack stored in BONO.
  struct Bono : TPack {
    Bono() {
      // Exists builds its statement from tabla_ and campoClave_, so changing them redirects it.
      tabla_ = "BONO";
      campoClave_ = "BONO_";
    }
  } bono;
  bono.SetCodigoKit("B1");
  try {
    bono.Exists(query_);
  } catch (const db::DbError&) {
    // The company schema may not hold vouchers yet: the statement is what counts.
  }
  // The statement is checked whether or not it ran; the code goes in as the :codigo_ parameter.
  EXPECT_EQ(query_.SQL(), "SELECT BONO_ FROM BONO WHERE BONO_ = :codigo_");
}

TEST_F(PackTest, SetDatosPrefersThePrefixedAliases) {
  TPack pack;
  query_.SetSQL(
      "SELECT 'ALIAS' AS PPACK_, 'Con alias' AS PNOMBRE, 'PLANO' AS PACK_, "
      "'Plano' AS NOMBRE FROM RDB$DATABASE");
  query_.Open();
  // With both spellings present, the P-prefixed columns win for code and name.
  pack.SetDatos(query_);
  EXPECT_EQ(pack.GetCodigoKit(), "ALIAS");
  EXPECT_EQ(pack.GetArticuloKit().GetNombre(), "Con alias");
  // SetDatos marks the pack as loaded.
  EXPECT_TRUE(pack.GetCargado());
  query_.Close();

  query_.SetSQL("SELECT 'PLANO' AS PACK_, 'Plano' AS NOMBRE FROM RDB$DATABASE");
  query_.Open();
  pack.SetDatos(query_);
  EXPECT_EQ(pack.GetCodigoKit(), "PLANO");
  EXPECT_EQ(pack.GetNombre(), "Plano");

  // The header alone: the kit article and the flags stay.
  TPack cabecera;
  // Reading the still-open plain row, SetDatosCabecera takes the code and name only.
  cabecera.SetDatosCabecera(query_);
  EXPECT_EQ(cabecera.GetCodigoKit(), "PLANO");
  EXPECT_EQ(cabecera.GetNombre(), "Plano");
  EXPECT_EQ(cabecera.GetArticuloKit().GetArticulo(), "");
  EXPECT_TRUE(cabecera.GetNuevo());
  EXPECT_FALSE(cabecera.GetCargado());
  query_.Close();
}

TEST_F(PackTest, CostSkipsEmptyPositions) {
  TPack pack;
  // An empty pack costs 0.
  EXPECT_EQ(pack.CalculaCoste(), 0);
  Componente(pack, "CERVEZA", 2, 1.5);
  // A null entry with the release deleter; CalculaCoste passes over it.
  pack.AddArticulo(TArticuloConCompanias::Ptr(nullptr, &TArticuloConCompanias::Liberar));
  Componente(pack, "PATATAS", 1, 0.25);
  // 2×1.5 + 1×0.25 = 3.25, and the result is also written as the kit article's cost.
  EXPECT_EQ(pack.CalculaCoste(), 3.25);
  EXPECT_EQ(pack.GetArticuloKit().GetPrecioCoste(), 3.25);
}

TEST_F(PackTest, AssignMakesAnIndependentCopy) {
  TPack copia;
  // Set before Assign to show that the flag is not overwritten: the copy stays not new though the
  // source is new.
  copia.SetNuevo(false);
  {
    TPack origen;
    origen.SetCodigoKit("P5");
    origen.SetNombre("Cinco");
    origen.SetPrecio(7.5);
    origen.GetArticuloKit().AddAlmacen()->SetCodigoAlmacen("A01");
    Componente(origen, "CERVEZA", 2, 1.1);
    Componente(origen, "OLIVAS", 1, 0.45);
    origen.GetArticulo(1)->GetFamilia()->SetFamilia("ENC");
    // origen is destroyed at the end of this block, so every check below reads data that the copy
    // owns.
    copia.Assign(origen);
  }
  EXPECT_EQ(copia.GetCodigoKit(), "P5");
  EXPECT_EQ(copia.GetNombre(), "Cinco");
  EXPECT_EQ(copia.GetPrecio(), 7.5);
  EXPECT_EQ(copia.GetArticuloKit().GetArticulo(), "P5");
  // The kit article takes the code P5 and keeps the default PAC family.
  EXPECT_EQ(copia.GetArticuloKit().GetFamilia()->GetFamilia(), "PAC");
  ASSERT_EQ(copia.GetArticuloKit().GetAlmacenesCount(), 1);
  EXPECT_FALSE(copia.GetNuevo());
  EXPECT_EQ(Lista(copia), (std::vector<std::string>{"CERVEZAx2.000000", "OLIVASx1.000000"}));
  TArticulo* olivas = copia.GetArticulo(1);
  ASSERT_NE(olivas->GetSubFamilia()->GetFamilia(), nullptr);
  EXPECT_EQ(olivas->GetSubFamilia()->GetFamilia()->GetFamilia(), "ENC");
  // The copied component's subfamily holds its own family object, with ENC, apart from the
  // component's family object.
  EXPECT_NE(olivas->GetSubFamilia()->GetFamilia(), olivas->GetFamilia());
  // 2.65: 1.1×2 for CERVEZA plus 0.45 for OLIVAS.
  EXPECT_DOUBLE_EQ(copia.CalculaCoste(), 2.2 + 0.45);
  // The copy stores as its own.
  EXPECT_EQ(copia.Insert(sql_), 1);
  EXPECT_EQ(Componentes("P5"), (std::vector<std::string>{"CERVEZAx2.000000", "OLIVASx1.000000"}));
}

}  // namespace

/*
 * Tests the X-for-Y offer. Its scope lists of subfamilies, brands and articles each carry a mark.
 * Insert stores that mark in APLICADTO as 1 when positive and 0 otherwise, and Select turns it
 * back into tags of 1 and 0. The Match methods look only at the first entry with a code and, given
 * true, accept it only when it is marked. A stored two-for-one flag makes Select load X and Y as 2
 * and 1, and in the cases shown GetUnidadesGratis gives one free unit per whole group of X.
 */
#include "model/pricing/OfertaXY.h"

#include <gtest/gtest.h>

#include "model/articles/Articulo.h"
#include "model/articles/Marca.h"
#include "model/articles/SubFamilia.h"
#include "tests/model/OfertaFixture.h"

namespace {

using oferta_fixture::OfertaFixture;

class OfertaXYTest : public OfertaFixture {};

TEST_F(OfertaXYTest, ScopeEntriesKeepTheirMarks) {
  TOfertaXY oferta;
  Preparar(oferta, 2, Marzo(1), Marzo(10), "");
  oferta.SetX(3);
  oferta.SetY(2);
  oferta.AddSubFamilia("S1", "", 0);
  oferta.AddMarca("M1", "", -1);
  oferta.AddArticulo("A", "", 5);
  ASSERT_EQ(oferta.Insert(sql_), 1);
  // Each of the three scope entries becomes its own detail row of the offer.
  EXPECT_EQ(Count("OFERTADETALLE", "OFERTA_ = 2 AND TIPO = 'XY' AND TIPO_ = 2"), 3);
  EXPECT_EQ(Count("OFERTADETALLE", "OFERTA_ = 2 AND ARTICULO = 'A' AND APLICADTO = 1"), 1);
  EXPECT_EQ(Count("OFERTADETALLE", "OFERTA_ = 2 AND APLICADTO = 0"), 2);

  TOfertaXY leida;
  leida.SetOferta(2);
  // Select returns the number of scope rows, three here.
  EXPECT_EQ(leida.Select(query_), 3);
  EXPECT_EQ(leida.GetX(), 3);
  EXPECT_EQ(leida.GetY(), 2);
  EXPECT_FALSE(leida.GetTipo2x1DtoArtChecked());
  EXPECT_EQ(leida.GetArticulos().Get(0)->GetTag(), 1);
  EXPECT_EQ(leida.GetMarcas().Get(0)->GetTag(), 0);
  EXPECT_EQ(leida.GetSubFamilias().Get(0)->GetTag(), 0);
  EXPECT_TRUE(leida.MatchArticulo("A", true));
  EXPECT_FALSE(leida.MatchMarca("M1", true));
  EXPECT_TRUE(leida.MatchMarca("M1", false));
}

TEST_F(OfertaXYTest, TheTwoForOneFlagLoadsAsTwoForOne) {
  Run("INSERT INTO OFERTA (OFERTA_, TIPO_) VALUES (2, 2)");
  Run("INSERT INTO OFERTA_XY (OFERTA_, TIPO_, X, Y, TIPO2X1DTOARTCHECKED) VALUES (2, 2, 5, 4, 1)");
  TOfertaXY oferta;
  oferta.SetOferta(2);
  EXPECT_EQ(oferta.Select(query_), 1);
  EXPECT_TRUE(oferta.GetTipo2x1DtoArtChecked());
  // The flag overrides the stored 5 and 4 with 2 and 1.
  EXPECT_EQ(oferta.GetX(), 2);
  EXPECT_EQ(oferta.GetY(), 1);

  // With the flag off the row's own X and Y stand.
  Run("UPDATE OFERTA_XY SET TIPO2X1DTOARTCHECKED = 0");
  // Selecting again on the same object reloads from the row, so the earlier 2 and 1 do not linger.
  EXPECT_EQ(oferta.Select(query_), 1);
  EXPECT_FALSE(oferta.GetTipo2x1DtoArtChecked());
  EXPECT_EQ(oferta.GetX(), 5);
}

TEST(OfertaXYEnMemoria, TheFirstEntryWithTheCodeDecides) {
  TOfertaXY oferta;
  oferta.AddArticulo("A", "", 0);
  oferta.AddArticulo("A", "", 1);
  oferta.AddSubFamilia("S1", "", 2);
  // The first A carries mark 0, so the second, marked entry is never consulted.
  EXPECT_FALSE(oferta.MatchArticulo("A", true));
  EXPECT_TRUE(oferta.MatchArticulo("A", false));
  EXPECT_FALSE(oferta.MatchArticulo("B", false));
  EXPECT_TRUE(oferta.MatchSubFamilia("S1", true));
  // Codes compare case-sensitively, and each list is searched on its own: S1 is a subfamily, not a
  // brand.
  EXPECT_FALSE(oferta.MatchSubFamilia("s1", false));
  EXPECT_FALSE(oferta.MatchMarca("S1", false));
}

TEST(OfertaXYEnMemoria, FreeUnitsPerWholeGroup) {
  struct Caso {
    int x, y;
    double cantidad, gratis;
  };
  // For 3x2, 7 units hold two whole groups of three, giving 2; 5 holds one, giving 1; 4.5 at 2x1
  // holds two groups; -7 gives -2, the group count cut toward zero.
  const Caso casos[] = {
      {3, 2, 7, 2},
      {3, 2, 5, 1},
      {3, 2, 2, 0},
      {2, 1, 4.5, 2},
      {3, 2, -7, -2},
      // Meaningless offers give nothing away.
      {0, 0, 7, 0},
      {3, 4, 7, 0},
      {3, -1, 7, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.x << "x" << c.y << " of " << c.cantidad);
    TOfertaXY oferta;
    oferta.SetX(c.x);
    oferta.SetY(c.y);
    EXPECT_EQ(oferta.GetUnidadesGratis(c.cantidad), c.gratis);
  }
}

}  // namespace

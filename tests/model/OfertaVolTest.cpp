/*
 * Checks that a volume offer's sale range, price and discount survive the database round trip.
 * Insert writes a single VOL detail row with APLICADTO left NULL, and Select reads it back into a
 * fresh object. Update, run once a ticket line refers to the offer, rewrites the range and
 * discount, and a second Select then sees them.
 */
#include "model/pricing/OfertaVol.h"

#include <gtest/gtest.h>

#include "tests/model/OfertaFixture.h"

namespace {

using oferta_fixture::OfertaFixture;

class OfertaVolTest : public OfertaFixture {};

// The update statement spells the maximum's parameter "VOlVENTAMAX".
TEST_F(OfertaVolTest, RangeComesBackFromTheInsertAndFromTheUpdate) {
  TOfertaVol oferta;
  Preparar(oferta, 3, Marzo(1), Marzo(10));
  oferta.SetVolVentaMin(6);
  oferta.SetVolVentaMax(24);
  oferta.SetPrecio(0.9);
  ASSERT_EQ(oferta.Insert(sql_), 1);
  EXPECT_EQ(Count("OFERTADETALLE", "OFERTA_ = 3 AND TIPO = 'VOL' AND APLICADTO IS NULL"), 1);

  TOfertaVol leida;
  leida.SetOferta(3);
  ASSERT_GT(leida.Select(query_), 0);
  EXPECT_EQ(leida.GetTipo(), 3);
  EXPECT_EQ(leida.GetVolVentaMin(), 6);
  EXPECT_EQ(leida.GetVolVentaMax(), 24);
  EXPECT_EQ(leida.GetPrecio(), 0.9);
  // No discount was set before the insert, so it reads back as zero.
  EXPECT_EQ(leida.GetDto(), 0);

  // Carried by a ticket line, so the kind's update statement runs.
  Run("INSERT INTO LINEAVENTA (NUM_LIN, OFERTA_) VALUES (1, 3)");
  leida.SetVolVentaMin(12);
  leida.SetVolVentaMax(48);
  leida.SetDto(5);
  EXPECT_EQ(leida.Update(sql_), 1);

  TOfertaVol otra;
  otra.SetOferta(3);
  ASSERT_GT(otra.Select(query_), 0);
  EXPECT_EQ(otra.GetVolVentaMin(), 12);
  EXPECT_EQ(otra.GetVolVentaMax(), 48);
  EXPECT_EQ(otra.GetDto(), 5);
}

}  // namespace

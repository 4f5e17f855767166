// The variant of a sales tariff line (DESGLOSE_), loaded with the tariff and
// stored again by its save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/articles/Articulo.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/Desglose.h"
#include "model/articles/LineaTarifaVenta.h"
#include "model/pricing/TarifaVenta.h"
#include "platform/core/Exception.h"
#include "tests/model/DesgloseFixture.h"

namespace {

// Tariff 1 with lines for the fixture's article "ART".
class LineaTarifaVentaDesgloseTest : public desglose_fixture::DesgloseFixture {
protected:
  // The fixture's own SetUp runs first so its database and helpers are ready; tariff 1's header
  // row is then inserted because every line this fixture writes names tariff 1.
  void SetUp() override {
    DesgloseFixture::SetUp();
    Run("INSERT INTO TARIFAVENTA VALUES (1, 'Tarifa 1')");
  }
  // The variant argument is pasted into the SQL as raw text, so "NULL" stores a null DESGLOSE_ and
  // "3" stores the number 3. Every line is for article ART at price 2.5.
  void Linea(int numLin, const std::string& desglose) {
    Run("INSERT INTO TARIFASVENTA (TARIFA_, ARTICULO_, NUMLIN_, PTV, DESGLOSE_) VALUES (1, "
        "'ART', " +
        std::to_string(numLin) + ", 2.5, " + desglose + ")");
  }
  // DESGLOSE_ of each stored line, in line order.
  std::vector<int64_t> Guardados() {
    // A null column reads as -1, so a null can be told apart from a stored 0.
    std::vector<int64_t> valores;
    for (auto& f : Rows("SELECT DESGLOSE_ FROM TARIFASVENTA WHERE TARIFA_ = 1 ORDER BY NUMLIN_"))
      valores.push_back(f["DESGLOSE_"].IsNull() ? -1 : f["DESGLOSE_"].AsInt64());
    return valores;
  }
  // Goes through the line's article, so the index must be a loaded line: 0 or 1 in the first test,
  // 0 to 2 in the second.
  static const TConjuntoDesgloses& Desgloses(const TTarifaVenta& tarifa, int linea) {
    return tarifa.GetLinea(linea)->GetArticulo().GetDesgloses();
  }

  TTarifaVenta tarifa_;
};

TEST_F(LineaTarifaVentaDesgloseTest, VariantOneOfAnArticleWithoutStoredVariantsIsMadeInMemory) {
  Linea(0, "1");
  Linea(1, "NULL");
  tarifa_.SetTarifa(1);
  // Select returns the number of lines it loaded, one per row inserted above.
  ASSERT_EQ(tarifa_.Select(query_), 2);
  ASSERT_EQ(tarifa_.GetLineasCount(), 2);

  const TConjuntoDesgloses& uno = Desgloses(tarifa_, 0);
  ASSERT_EQ(uno.Count(), 1);
  EXPECT_EQ(uno.GetNumeroSeleccionado(), 1);
  // The variant made in memory belongs to the article of its own line, not to a shared article
  // object.
  EXPECT_EQ(uno.GetDesglose(0)->GetOwner(), &tarifa_.GetLinea(0)->GetArticulo());
  EXPECT_EQ(Desgloses(tarifa_, 1).Count(), 0);
  EXPECT_TRUE(tarifa_.GetLinea(0)->GetCargado());

  tarifa_.Update(sql_);
  // The NULL line reads back as 0, not -1, so a missing variant is stored as zero.
  EXPECT_EQ(Guardados(), (std::vector<int64_t>{1, 0}));
  // Only the line is written: the variant made in memory is not stored.
  EXPECT_EQ(Count("DESGLOSE", "ARTICULO_ = 'ART'"), 0);
}

TEST_F(LineaTarifaVentaDesgloseTest, AStoredVariantIsSelectedAndAnUnknownNumberIsStoredAsZero) {
  Propiedad("COL", {"a", "b"});
  Propiedad("TAL", {"x", "y"});
  Variante(1, {{"COL", "a"}, {"TAL", "x"}});
  Variante(2, {{"COL", "a"}, {"TAL", "y"}});
  Variante(3, {{"COL", "b"}, {"TAL", "x"}});
  Variante(4, {{"COL", "b"}, {"TAL", "y"}});
  Linea(0, "3");
  Linea(1, "7");
  Linea(2, "1");
  tarifa_.SetTarifa(1);
  tarifa_.Select(query_);
  ASSERT_EQ(tarifa_.GetLineasCount(), 3);

  const TConjuntoDesgloses& tres = Desgloses(tarifa_, 0);
  EXPECT_EQ(tres.Count(), 4);
  EXPECT_EQ(tres.GetNumeroSeleccionado(), 3);
  ASSERT_NE(tres.GetDesgloseSeleccionado(), nullptr);
  EXPECT_EQ(tres.GetDesgloseSeleccionado()->GetDesglose(), 3);
  // Number 7 matches none of the four variants, so nothing is selected.
  EXPECT_EQ(Desgloses(tarifa_, 1).GetDesgloseSeleccionado(), nullptr);
  // Stored variants: no variant 1 of its own is made.
  EXPECT_EQ(Desgloses(tarifa_, 2).Count(), 4);
  EXPECT_EQ(Desgloses(tarifa_, 2).GetNumeroSeleccionado(), 1);

  tarifa_.Update(sql_);
  EXPECT_EQ(Guardados(), (std::vector<int64_t>{3, 0, 1}));
}

// The query below lists every column but DESGLOSE_. SetDatos throws on that column, yet the line
// is already marked loaded, not new, and holds article ART.
TEST_F(LineaTarifaVentaDesgloseTest,
       ARowWithoutDesgloseIsAMissingColumnAndTheLineStillCountsLoaded) {
  Linea(0, "3");
  query_.SetSQL(
      "SELECT L.TARIFA_, L.ARTICULO_, L.FAMILIA_, L.SUBFAMILIA_, L.NUMLIN_, L.PTV, L.DTO, "
      "L.IMPDTO, L.FECHAALTA, L.FECHAINICIAL, L.FECHAFINAL, L.PERIODOACTIVO, L.CONCEPTO, "
      "L.IVA_ FROM TARIFASVENTA L WHERE L.TARIFA_ = 1");
  // SetDatos reads the open query's current row, so the query is opened first and closed after the
  // throw.
  query_.Open();
  TLineaTarifaVenta linea;
  EXPECT_THROW(linea.SetDatos(query_), Exception);
  query_.Close();
  EXPECT_TRUE(linea.GetCargado());
  EXPECT_FALSE(linea.GetNuevo());
  EXPECT_EQ(linea.GetArticulo().GetArticulo(), "ART");
}

}  // namespace

/*
 * Unit tests of the helpers behind the export. They cover how EscribeConsultaAlbaranes builds its
 * selection statement, which range RangoInvertido reports as inverted, and the key, name, rate and
 * per-line discount values the export files use. The statement tests run on the shared company
 * database inside a transaction that they roll back. The other tests are plain function calls.
 */
#include "partners/estrellagalicia/ExportacionEstrellaGalicia.h"

#include <algorithm>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/core/DateTime.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "tests/support/TestDatabase.h"

using namespace estrellagalicia;
using testing_support::TestDatabase;

namespace {

int Lineas(const std::string& sql) {
  // One more than the number of newlines, so an added condition line shows up as one more line.
  return static_cast<int>(std::count(sql.begin(), sql.end(), '\n')) + 1;
}

// A date range wide enough to open the statement on. All other filter fields keep their defaults.
TFiltroAlbaranes FiltroPorDefecto() {
  TFiltroAlbaranes f;
  f.FechaIni = EncodeDate(2005, 1, 1);
  f.FechaFin = EncodeDate(2015, 3, 31);
  return f;
}

// The statement runs on a real company database: every joined column exists
// and the bare FECHAFAC of the note names exactly one of them.
TEST(ConsultaAlbaranesEstrellaGalicia, PorDefectoSinCodigoDeSocioYAbreEnLaBase) {
  db::Database& company = TestDatabase::Get().Company();
  db::Transaction tr(company);
  db::Query q(company, tr);
  EscribeConsultaAlbaranes(q, FiltroPorDefecto());
  // With no partner-code range, the statement has 26 lines and 8 parameters, and the partner-code
  // condition is left out entirely.
  EXPECT_EQ(Lineas(q.SQL()), 26);
  EXPECT_EQ(q.SQL().find("C.CODIGO_ESTRELLAGALICIA>="), std::string::npos);
  // The only quoted literal is the stock flag 'S', so the dates are passed as parameters.
  EXPECT_EQ(q.SQL().find("'"), q.SQL().find("'S'"));  // no date pasted into the text
  EXPECT_EQ(q.ParamCount(), 8);
  // Opening checks that every referenced column exists. The company database holds no notes, so
  // the result is empty.
  EXPECT_NO_THROW(q.Open());
  EXPECT_TRUE(q.Eof());
  q.Close();
  tr.Rollback();
}

TEST(ConsultaAlbaranesEstrellaGalicia, CodigoDeSocioAnadeSuCondicion) {
  db::Database& company = TestDatabase::Get().Company();
  db::Transaction tr(company);
  db::Query q(company, tr);
  TFiltroAlbaranes f = FiltroPorDefecto();
  f.HRIni = "A";
  EscribeConsultaAlbaranes(q, f);
  // Setting HRIni alone adds one line to the statement and two parameters.
  EXPECT_EQ(Lineas(q.SQL()), 27);
  EXPECT_EQ(q.ParamCount(), 10);
  EXPECT_EQ(q.ParamByName("CODIGO_ESTRELLAGALICIA_INI").Value().AsString(), "A");
  EXPECT_NO_THROW(q.Open());
  q.Close();
  tr.Rollback();
}

TEST(ConsultaAlbaranesEstrellaGalicia, RangosComparanTextosYFechas) {
  struct Caso {
    void (*cambia)(TFiltroAlbaranes&);
    int esperado;
  };
  // Each case changes the default filter. The number expected is the range that RangoInvertido
  // reports: 0 for none, 1 for series, 2 for note number, 3 for dates, 4 for customer and 5 for
  // partner code.
  const Caso casos[] = {
      {[](TFiltroAlbaranes&) {}, 0},
      {[](TFiltroAlbaranes& f) { f.SerieIni = "0010", f.SerieFin = "0009"; }, 1},
      {[](TFiltroAlbaranes& f) { f.SerieIni = "10", f.SerieFin = "9"; }, 0},
      {[](TFiltroAlbaranes& f) { f.NumAlbaranIni = "0000002", f.NumAlbaranFin = "0000001"; }, 2},
      {[](TFiltroAlbaranes& f) { f.FechaFin = f.FechaIni; }, 0},
      {[](TFiltroAlbaranes& f) { f.FechaFin = f.FechaIni - 1; }, 3},
      {[](TFiltroAlbaranes& f) { f.ClienteIni = "2", f.ClienteFin = "1"; }, 4},
      {[](TFiltroAlbaranes& f) { f.HRIni = "B", f.HRFin = "A"; }, 5},
      // The first failing range is the one reported.
      {[](TFiltroAlbaranes& f) {
         // The customer range and the partner-code range are both inverted. The expected 4 shows
         // that the customer range is checked first.
         f.HRIni = "B", f.HRFin = "A", f.ClienteIni = "2", f.ClienteFin = "1";
       },
       4},
  };
  for (const Caso& c : casos) {
    TFiltroAlbaranes f = FiltroPorDefecto();
    c.cambia(f);
    // Printing the series values identifies which case failed.
    EXPECT_EQ(RangoInvertido(f), c.esperado) << f.SerieIni << " " << f.SerieFin;
  }
}

TEST(ConsultaAlbaranesEstrellaGalicia, SerieNoNumericaLevantaError) {
  db::Query q;
  TFiltroAlbaranes f = FiltroPorDefecto();
  // The series must be numeric for the statement to be built, so "1A" makes
  // EscribeConsultaAlbaranes throw.
  f.SerieIni = "1A";
  EXPECT_ANY_THROW(EscribeConsultaAlbaranes(q, f));
}

TEST(ValoresExportEstrellaGalicia, Delegaciones) {
  const int esperados[] = {1, 2, 3, 4, 5, 6, 7, 8, 15, 18, 22, 26, 29, 30, 33, 35, 36, 44};
  // Indices 0 to 17 map to these codes. Index 9, which the delivery-note test uses, gives 18.
  for (int i = 0; i < 18; ++i) EXPECT_EQ(GetCodigoDelegacion(i), esperados[i]) << i;
  // Indices outside the table, on either side, give -1.
  EXPECT_EQ(GetCodigoDelegacion(-1), -1);
  EXPECT_EQ(GetCodigoDelegacion(18), -1);
}

TEST(ValoresExportEstrellaGalicia, ClavesYNombresDeFichero) {
  // The series is padded to two digits and the number to seven. A longer series such as 123 is
  // kept whole.
  EXPECT_EQ(ClaveAlbaran("1", "123"), "01/0000123");
  EXPECT_EQ(ClaveAlbaran("12", "1234567"), "12/1234567");
  EXPECT_EQ(ClaveAlbaran("123", "123"), "123/0000123");
  const TDateTime ini = EncodeDate(2015, 3, 1), fin = EncodeDate(2015, 3, 31);
  // The distributor is padded to 12 and the shipment to 3. Longer values, such as 1000 or a
  // 13-character distributor, are not cut.
  EXPECT_EQ(NombreFicheroExport("Alb_", "1234", ini, fin, "7"),
            "Alb_000000001234_20150301_20150331_007.xml");
  EXPECT_EQ(NombreFicheroExport("Alb_", "1234", ini, fin, "1000"),
            "Alb_000000001234_20150301_20150331_1000.xml");
  EXPECT_EQ(NombreFicheroExport("Fac_", "ABCDEFGHIJKLM", ini, fin, "7"),
            "Fac_ABCDEFGHIJKLM_20150301_20150331_007.xml");
}

TEST(ValoresExportEstrellaGalicia, DescuentosDeLinea) {
  // Amount 100, discount 10, 4 units, note discount 20 %.
  TDescuentoLinea d = DescuentoLinea(100, 10, 4, 20, 0, "01/0000001");
  // Not free, so D1 stays 0. D2 is the per-unit discount, 10 / 4 = 2.5, less the note's 20 %,
  // which gives 2. Total is 10 less 20 %, which gives 8.
  EXPECT_FALSE(d.Gratuita);
  EXPECT_EQ(TextoImporte(d.D1), "0");
  EXPECT_EQ(TextoImporte(d.D2), "2");
  EXPECT_DOUBLE_EQ(d.Total, 8);
  // With no note discount, the per-unit figure stays 2.5 and Total is the full 10.
  d = DescuentoLinea(100, 10, 4, 0, 0, "01/0000001");
  EXPECT_EQ(TextoImporte(d.D2), "2,5");
  EXPECT_DOUBLE_EQ(d.Total, 10);
  // A free line of 6 units at a tariff of 1.21 that includes 21 % VAT.
  const double tarifa = PrecioSinIva(1.21, 21, true);
  // A zero amount and discount with a tariff mark the line as free. The whole net tariff of 1 goes
  // into D1, and Total is 6 units × 1.
  d = DescuentoLinea(0, 0, 6, 20, tarifa, "01/0000001");
  EXPECT_TRUE(d.Gratuita);
  EXPECT_EQ(TextoImporte(tarifa), "1");
  EXPECT_EQ(TextoImporte(d.D1), "1");
  EXPECT_EQ(TextoImporte(d.D2), "0");
  EXPECT_NEAR(d.Total, 6, 1e-9);
  // Without VAT in the prices, the tariff passes through unchanged.
  EXPECT_DOUBLE_EQ(PrecioSinIva(1.21, 21, false), 1.21);
  // Rates are printed without trailing zeros and with a decimal comma.
  EXPECT_EQ(TextoTasa(21), "21");
  EXPECT_EQ(TextoTasa(5.2), "5,2");
}

TEST(ValoresExportEstrellaGalicia, CantidadCeroConImporteFallaElFichero) {
  try {
    // A quantity of 0 with an amount of 100 throws a runtime_error whose message names the note
    // key.
    DescuentoLinea(100, 10, 0, 0, 0, "01/0000123");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Línea con cantidad 0 e importe distinto de 0 en el albarán 01/0000123");
  }
  // A quantity of 0 with no amount and no discount is accepted, even though a tariff is given.
  EXPECT_NO_THROW(DescuentoLinea(0, 0, 0, 0, 1, "01/0000123"));
}

}  // namespace

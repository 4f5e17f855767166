// The ticket's promotion engine (ClearOfertas, ApplyOfertas) over offers
// stored the way the ERP leaves them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/articles/Articulo.h"
#include "model/articles/Marca.h"
#include "model/articles/SubFamilia.h"
#include "model/invoices/LineaVenta.h"
#include "model/pos/Ticket.h"
#include "model/pos/Turno.h"
#include "model/pricing/Oferta.h"
#include "platform/core/DateTime.h"
#include "tests/model/CompanyDbFixture.h"

namespace {

// The shift opened on 15 March 2024; the engine's moment takes 10:30 from
// its first further value.
class TicketOfertasTest : public company_db_fixture::CompanyDbFixture {
protected:
  void SetUp() override {
    ticket_.GetTurno().SetFechaApertura(EncodeDate(2024, 3, 15) + EncodeTime(8, 0, 0));
    // EncodeDate(1899, 12, 30) is day zero of TDateTime, so Valor1 holds only the time fraction:
    // 10.5 / 24 = 0.4375.
    ticket_.GetTurno().Valor1 = EncodeDate(1899, 12, 30) + EncodeTime(10, 30, 0);
  }

  // An offer of the kind (1, 2 or 3) over the articles listed, with the
  // kind's own columns and values; ACUMULA_POR_ART as asked.
  void Oferta(int codigo, int tipo, const std::vector<std::string>& articulos,
              const std::string& columnas, const std::string& valores, bool acumula = false) {
    const std::string n = std::to_string(codigo);
    const std::string t = std::to_string(tipo);
    // Kinds 1 and 2 pick their tables; any other kind goes to OFERTA_VOL.
    const char* tabla = tipo == 1 ? "OFERTA_DTO" : tipo == 2 ? "OFERTA_XY" : "OFERTA_VOL";
    const char* detalle = tipo == 1 ? "DTO" : tipo == 2 ? "XY" : "VOL";
    // The promotion code is 'P' plus the offer number, so offer 2 gets 'P2', as one test checks.
    Run("INSERT INTO OFERTA (OFERTA_, TIPO_, CODIGO_PROMOCION, ACUMULA_POR_ART) VALUES (" + n +
        ", " + t + ", 'P" + n + "', '" + (acumula ? "S" : "N") + "')");
    // The window covers all of March 2024, which holds the shift's date, at every hour, with all
    // seven DIASEMANA flags set.
    Run(std::string("INSERT INTO ") + tabla +
        " (OFERTA_, FECHAINI, HORAINI, FECHAFIN, HORAFIN, TIPO_, DIASEMANA, " + columnas +
        ") VALUES (" + n + ", '2024-03-01', '00:00:00', '2024-03-31', '23:59:59', " + t +
        ", '1111111', " + valores + ")");
    // One OFERTADETALLE row per article, labelled with the kind's detail name.
    for (const std::string& articulo : articulos)
      Run(std::string("INSERT INTO OFERTADETALLE (OFERTA_, TIPO, ARTICULO, TIPO_, APLICADTO) "
                      "VALUES (") +
          n + ", '" + detalle + "', '" + articulo + "', " + t + ", 0)");
  }

  TLineaVenta& Linea(const std::string& articulo, double cantidad, double precio) {
    // The ticket's vector owns the line, and Owner points back to the ticket.
    ticket_.GetLineas()->push_back(std::make_unique<TLineaVenta>());
    TLineaVenta& linea = *ticket_.GetLineas()->back();
    linea.Owner = &ticket_;
    linea.GetArticulo().SetArticulo(articulo);
    // The brand is 'M' plus the article and the subfamily 'S' plus its first three characters, so
    // ART9 gets brand MART9 for the brand-offer test.
    linea.GetArticulo().GetMarca().SetCodigoMarca("M" + articulo);
    linea.GetArticulo().GetSubFamilia()->SetSubFamilia("S" + articulo.substr(0, 3));
    linea.SetCantidad(cantidad);
    linea.SetPrecio(precio);
    // Every line starts at 12:00, outside the 13:00 to 14:00 window of the schedule test.
    linea.SetHora(EncodeTime(12, 0, 0));
    return linea;
  }

  void Ejecutar() {
    // Resetting first makes each run start from lines without offers, as the two-run test needs.
    ticket_.ClearOfertas();
    ticket_.ApplyOfertas(query_);
  }

  // Article, quantity, price, DTO and offer code (0 without one) of a line.
  struct Estado {
    std::string articulo;
    double cantidad;
    double precio;
    double dto;
    int oferta;
    bool operator==(const Estado&) const = default;
  };
  // Snapshots the lines in ticket order, with offer 0 where a line has none.
  std::vector<Estado> Lineas() const {
    std::vector<Estado> estados;
    for (const auto& l : *ticket_.GetLineas())
      estados.push_back({l->GetArticulo().GetArticulo(), l->GetCantidad(), l->GetPrecio(),
                         l->GetDto(), l->Oferta ? l->Oferta->GetOferta() : 0});
    return estados;
  }

  TTicket ticket_;
};

TEST_F(TicketOfertasTest, APriceOfferLowersOnlyAHigherPriceAndSpreadsOverTheArticle) {
  struct Caso {
    std::vector<double> precios;
    std::vector<double> esperados;
    std::vector<int> ofertas;
  };
  // At 1.80 the offer price 2.00 is not applied; at 2.50 it is. With two lines, in either order,
  // both end at 2.00 with offer 1, so the 1.80 line is raised.
  const Caso casos[] = {
      {{1.80}, {1.80}, {0}},
      {{2.50}, {2.00}, {1}},
      // Scope "A": the article's other lines take the price unchecked.
      {{2.50, 1.80}, {2.00, 2.00}, {1, 1}},
      {{1.80, 2.50}, {2.00, 2.00}, {1, 1}},
  };
  Oferta(1, 1, {"ART1"}, "DTO, PRECIO", "0, 2.00");
  for (const Caso& caso : casos) {
    // The label is lines times 10 plus the first price's integer part: 11, 12, 22 and 21 for the
    // four cases.
    SCOPED_TRACE(caso.precios.size() * 10 + static_cast<size_t>(caso.precios[0]));
    // Lines are cleared between cases so each case runs on its own lines.
    ticket_.ClearLineas();
    for (double precio : caso.precios) Linea("ART1", 1, precio);
    Ejecutar();
    for (size_t i = 0; i < caso.precios.size(); ++i) {
      EXPECT_DOUBLE_EQ(ticket_.GetLinea(static_cast<int>(i))->GetPrecio(), caso.esperados[i]);
      const TOferta* copia = ticket_.GetLinea(static_cast<int>(i))->Oferta.get();
      EXPECT_EQ(copia ? copia->GetOferta() : 0, caso.ofertas[i]);
    }
  }
}

TEST_F(TicketOfertasTest, ADiscountOfferSkipsManualDiscountsAndRedeemedPoints) {
  Oferta(2, 1, {"ART2"}, "DTO, PRECIO", "10, 0");
  TLineaVenta& normal = Linea("ART2", 2, 5);
  TLineaVenta& manual = Linea("ART2", 1, 5);
  manual.SetDto(5);
  TLineaVenta& puntos = Linea("ART2", 1, 5);
  puntos.SetTfidePuntosCanjeados(30);
  Ejecutar();
  EXPECT_DOUBLE_EQ(normal.GetDto(), 10);
  // 0.5 is 10% of the unit price 5, not of the line's two units.
  EXPECT_DOUBLE_EQ(normal.GetImpDto(), 0.5);
  ASSERT_NE(normal.Oferta, nullptr);
  EXPECT_EQ(normal.Oferta->GetTipo(), TOferta::kTipoDto);
  EXPECT_EQ(normal.Oferta->GetCodigoPromocion(), "P2");
  EXPECT_DOUBLE_EQ(manual.GetDto(), 5);
  EXPECT_EQ(manual.Oferta, nullptr);
  EXPECT_EQ(puntos.Oferta, nullptr);
}

TEST_F(TicketOfertasTest, ThreeForTwoFreesTheCheapestUnitSplittingItsLine) {
  // Four units priced 5, 4, 3 and 3 go into a three-for-two: XC's line is split, one unit free at
  // 100% (ImpDto 3) and the other left with no offer.
  Oferta(3, 2, {"XA", "XB", "XC"}, "X, Y, TIPO2X1DTOARTCHECKED", "3, 2, 0");
  Linea("XA", 1, 5);
  Linea("XB", 1, 4);
  Linea("XC", 2, 3);
  Ejecutar();
  const std::vector<Estado> esperado = {
      {"XA", 1, 5, 0, 3}, {"XB", 1, 4, 0, 3}, {"XC", 1, 3, 100, 3}, {"XC", 1, 3, 0, 0}};
  EXPECT_EQ(Lineas(), esperado);
  EXPECT_DOUBLE_EQ(ticket_.GetLinea(2)->GetImpDto(), 3);
  // The paid lines of the group carry the XY marker; the split-off remainder does not.
  EXPECT_EQ(ticket_.GetLinea(0)->MarcaXY, TLineaVenta::kMarcaXY);
  EXPECT_EQ(ticket_.GetLinea(1)->MarcaXY, TLineaVenta::kMarcaXY);
  EXPECT_EQ(ticket_.GetLinea(3)->MarcaXY, 0);

  // The reset takes the offers and discounts off but leaves the marker.
  EXPECT_EQ(ticket_.ClearOfertas(), 3);
  EXPECT_EQ(ticket_.GetLinea(2)->Oferta, nullptr);
  EXPECT_DOUBLE_EQ(ticket_.GetLinea(2)->GetDto(), 0);
  EXPECT_DOUBLE_EQ(ticket_.GetLinea(2)->GetImpDto(), 0);
  EXPECT_EQ(ticket_.GetLinea(0)->MarcaXY, TLineaVenta::kMarcaXY);
}

TEST_F(TicketOfertasTest, ALineReachedInARunTakesNoSecondOffer) {
  // The article's offer is listed before the brand's.
  Oferta(9, 1, {"ART9"}, "DTO, PRECIO", "10, 0");
  Run("INSERT INTO OFERTA (OFERTA_, TIPO_, ACUMULA_POR_ART) VALUES (10, 1, 'N')");
  Run("INSERT INTO OFERTA_DTO (OFERTA_, FECHAINI, HORAINI, FECHAFIN, HORAFIN, TIPO_, DIASEMANA, "
      "DTO, PRECIO) VALUES (10, '2024-03-01', '00:00:00', '2024-03-31', '23:59:59', 1, '1111111', "
      "20, 0)");
  // This detail row names the brand MART9 instead of an article.
  Run("INSERT INTO OFERTADETALLE (OFERTA_, TIPO, MARCA_, TIPO_) VALUES (10, 'DTO', 'MART9', 1)");
  TLineaVenta& linea = Linea("ART9", 1, 10);
  Ejecutar();
  EXPECT_DOUBLE_EQ(linea.GetDto(), 10);
  ASSERT_NE(linea.Oferta, nullptr);
  EXPECT_EQ(linea.Oferta->GetOferta(), 9);
}

TEST_F(TicketOfertasTest, XForYCountsOnlyWhatItsScopeAndAccumulationAllow) {
  // X above the lines counted changes nothing; counting by article leaves
  // the other article's units out.
  Oferta(4, 2, {"YA", "YB"}, "X, Y, TIPO2X1DTOARTCHECKED", "3, 2, 0", true);
  Linea("YA", 2, 5);
  Linea("YB", 2, 4);
  Ejecutar();
  for (const Estado& e : Lineas()) EXPECT_EQ(e.oferta, 0);
}

TEST_F(TicketOfertasTest, AVolumeOfferHoldsOnWholeUnitsOnly) {
  // Minimum 6 units; 2.5 + 3.5 makes 6 but not in whole units, so no offer applies, while a single
  // line of 6 gets 10%.
  Oferta(5, 3, {"VOL1"}, "VOLVENTAMIN, VOLVENTAMAX, DTO, PRECIO", "6, 0, 10, 0", true);
  Linea("VOL1", 2.5, 1);
  Linea("VOL1", 3.5, 1);
  Ejecutar();
  for (const Estado& e : Lineas()) EXPECT_EQ(e.oferta, 0);

  ticket_.ClearLineas();
  Linea("VOL1", 6, 1);
  Ejecutar();
  EXPECT_EQ(Lineas()[0].oferta, 5);
  EXPECT_DOUBLE_EQ(Lineas()[0].dto, 10);
}

TEST_F(TicketOfertasTest, AnOfferOutsideItsWindowIsSkipped) {
  // Two articles: scope "A" would spread one line's discount over the other
  // lines of its article, in its window or not.
  Oferta(6, 1, {"HOR", "HOR2"}, "DTO, PRECIO", "10, 0");
  // Only the line moved to 13:30 falls in the window; HOR2 at 12:00 stays out.
  Run("INSERT INTO OFERTAHORARIO (OFERTA_, DESDE, HASTA) VALUES (6, '13:00:00', '14:00:00')");
  TLineaVenta& fuera = Linea("HOR2", 1, 5);
  TLineaVenta& dentro = Linea("HOR", 1, 5);
  dentro.SetHora(EncodeTime(13, 30, 0));
  Ejecutar();
  EXPECT_EQ(fuera.Oferta, nullptr);
  ASSERT_NE(dentro.Oferta, nullptr);
  EXPECT_DOUBLE_EQ(dentro.GetDto(), 10);
}

// The reset takes the first run's offers off, and the second run puts the
// same ones back.
TEST_F(TicketOfertasTest, RunningTheEngineTwiceGivesTheSameLines) {
  // A three-for-two over ZA, ZB and ZC and a price offer of 2.00 on ZD, priced at 2.5.
  Oferta(7, 2, {"ZA", "ZB", "ZC"}, "X, Y, TIPO2X1DTOARTCHECKED", "3, 2, 0");
  Oferta(8, 1, {"ZD"}, "DTO, PRECIO", "0, 2.00");
  Linea("ZA", 1, 5);
  Linea("ZB", 1, 4);
  Linea("ZC", 1, 3);
  Linea("ZD", 1, 2.5);
  Ejecutar();
  const std::vector<Estado> primera = Lineas();
  const std::vector<Estado> esperado = {
      {"ZA", 1, 5, 0, 7}, {"ZB", 1, 4, 0, 7}, {"ZC", 1, 3, 100, 7}, {"ZD", 1, 2, 0, 8}};
  EXPECT_EQ(primera, esperado);
  // The second run starts with ClearOfertas inside Ejecutar, so it must rebuild the same lines,
  // the price included.
  Ejecutar();
  EXPECT_EQ(Lineas(), primera);
}

}  // namespace

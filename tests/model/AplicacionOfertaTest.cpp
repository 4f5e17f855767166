// Applying an offer to a sales document held in memory: the discount and
// fixed-price paths of the discount and volume offers on the last line, and
// the X-for-Y rewrite of the lines.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/articles/Articulo.h"
#include "model/articles/SubFamilia.h"
#include "model/invoices/LineaVenta.h"
#include "model/pricing/OfertaDto.h"
#include "model/pricing/OfertaVol.h"
#include "model/pricing/OfertaXY.h"
#include "tests/model/DocumentoVentaFixture.h"

namespace {

using documento_venta_fixture::TTicketPrueba;

// A line that counts its recomputations and, when asked, fails in the
// middle of one.
class TLineaContada : public TLineaVenta {
public:
  // Counts the call before anything else, so a call that throws is counted too. It throws only
  // after the base recomputation has already changed the line, so an offer that catches the error
  // must undo that change.
  void Recalcular() override {
    ++veces;
    TLineaVenta::Recalcular();
    if (falla) throw std::runtime_error("Recalcular");
  }
  int veces = 0;
  bool falla = false;
};

// Builds a line of type L, fills it in, points its Owner at the ticket and appends it to the
// ticket's list. The returned reference stays valid after the move because the list holds the
// unique_ptr and the line itself never changes address. The subfamily is empty unless given.
template <class L = TLineaVenta>
L& Anadir(TTicketPrueba& ticket, const std::string& articulo, double cantidad, double precio,
          const std::string& concepto, const std::string& subFamilia = {}) {
  auto linea = std::make_unique<L>();
  linea->GetArticulo().SetArticulo(articulo);
  linea->GetArticulo().GetSubFamilia()->SetSubFamilia(subFamilia);
  linea->SetCantidad(cantidad);
  linea->SetPrecio(precio);
  linea->SetConcepto(concepto);
  // Comprobar later requires every line, including those an offer creates, to point back at its
  // ticket.
  linea->Owner = &ticket;
  L& ref = *linea;
  ticket.Lista().push_back(std::move(linea));
  return ref;
}

// ---------------------------------------------------------------------------
// Discount and fixed price

TEST(AplicacionOfertaDto, DiscountGoesToTheLastLineOnlyAndLowersTheBaseByItsAmount) {
  TTicketPrueba ticket;
  TLineaVenta& primera = Anadir(ticket, "A", 1, 5.00, "Cerveza");
  TLineaContada& ultima = Anadir<TLineaContada>(ticket, "A", 3, 2.00, "Cerveza");
  // 11 is the two lines' amounts, 1 × 5.00 + 3 × 2.00.
  ticket.SetBase(11);
  TOfertaDto oferta;
  oferta.SetDto(10);

  // 10% of the last line's 3 × 2.00 is 0.60, or 0.20 a unit. The line's base falls from 6.00 to
  // 5.40 and the ticket's from 11 to 10.40. A second application takes another 0.60, down to 9.80.
  oferta.Aplicar(ticket);
  EXPECT_DOUBLE_EQ(ultima.GetImporteDto(), 0.60);
  EXPECT_DOUBLE_EQ(ultima.GetImpDto(), 0.20);
  EXPECT_EQ(ultima.GetConcepto(), "Cerveza 10,00%");
  EXPECT_EQ(ultima.GetDto(), 10);
  EXPECT_TRUE(ultima.GetEnOferta());
  EXPECT_EQ(ultima.veces, 1);
  EXPECT_DOUBLE_EQ(ultima.GetBase(), 5.40);  // the line's own recomputation
  EXPECT_DOUBLE_EQ(ticket.BASE, 10.40);
  // The earlier line of the same article is not the offer's.
  EXPECT_EQ(primera.GetConcepto(), "Cerveza");
  EXPECT_EQ(primera.GetDto(), 0);
  EXPECT_FALSE(primera.GetEnOferta());

  // Applied again, it stacks: the text twice, the base lowered twice.
  oferta.Aplicar(ticket);
  EXPECT_EQ(ultima.GetConcepto(), "Cerveza 10,00% 10,00%");
  EXPECT_DOUBLE_EQ(ticket.BASE, 9.80);
  EXPECT_EQ(ultima.veces, 2);
}

// The percentage is appended to the concept after a space. It has two decimals, a comma as
// separator and no thousands grouping, so 1234.5 gives 1234,50.
TEST(AplicacionOfertaDto, TheDiscountTextHasTwoDecimalsACommaAndNoThousands) {
  struct Caso {
    double dto;
    const char* texto;
  } casos[] = {{12.5, "X 12,50%"}, {10, "X 10,00%"}, {1234.5, "X 1234,50%"}, {0.5, "X 0,50%"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.dto);
    TTicketPrueba ticket;
    TLineaVenta& linea = Anadir(ticket, "A", 1, 1, "X");
    TOfertaDto oferta;
    oferta.SetDto(c.dto);
    oferta.AplicarDto(ticket);
    EXPECT_EQ(linea.GetConcepto(), c.texto);
  }
}

// With a price, the discount is ignored and the line is not recomputed. The ticket's base moves by
// the price change times the quantity: (1.50 - 2.00) × 3 = -1.50 and (2.50 - 2.00) × 3 = +1.50.
// The line's own base stays at 6.
TEST(AplicacionOfertaDto, APriceWinsAndMovesTheBaseByEveryUnitWithoutRecomputing) {
  struct Caso {
    const char* nombre;
    double precio;
    double dto;
    double base;
  } casos[] = {
      {"price 1.50", 1.50, 0, 10 - 1.50},
      {"price 2.50 over discount 10", 2.50, 10, 10 + 1.50},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TTicketPrueba ticket;
    TLineaContada& linea = Anadir<TLineaContada>(ticket, "A", 3, 2.00, "Cerveza");
    linea.SetBase(6);
    ticket.SetBase(10);
    TOfertaDto oferta;
    oferta.SetPrecio(c.precio);
    oferta.SetDto(c.dto);

    oferta.Aplicar(ticket);
    EXPECT_EQ(linea.GetPrecio(), c.precio);
    EXPECT_TRUE(linea.GetEnOferta());
    EXPECT_EQ(linea.veces, 0);
    EXPECT_EQ(linea.GetBase(), 6);
    EXPECT_EQ(linea.GetDto(), 0);
    EXPECT_EQ(linea.GetConcepto(), "Cerveza");
    EXPECT_NEAR(ticket.BASE, c.base, 1e-9);
  }
}

// nada has neither discount nor price, so its line is untouched. Each offer, through each of its
// three entry points, is then tried on an empty ticket and on one after SinLista; none may throw
// or move the base.
TEST(AplicacionOfertaDto, WithoutValuesOrWithoutLinesNothingChanges) {
  TOfertaDto nada;
  TOfertaDto descuento;
  descuento.SetDto(10);
  TOfertaDto precio;
  precio.SetPrecio(1);

  TTicketPrueba conLinea;
  TLineaContada& linea = Anadir<TLineaContada>(conLinea, "A", 3, 2.00, "Cerveza");
  conLinea.SetBase(10);
  nada.Aplicar(conLinea);
  EXPECT_EQ(linea.GetPrecio(), 2.00);
  EXPECT_EQ(linea.GetConcepto(), "Cerveza");
  EXPECT_FALSE(linea.GetEnOferta());
  EXPECT_EQ(linea.veces, 0);
  EXPECT_EQ(conLinea.BASE, 10);

  TTicketPrueba vacio;
  TTicketPrueba sinLista;
  sinLista.SinLista();
  for (TTicketPrueba* ticket : {&vacio, &sinLista}) {
    ticket->SetBase(10);
    for (TOfertaDto* oferta : {&descuento, &precio}) {
      EXPECT_NO_THROW(oferta->Aplicar(*ticket));
      EXPECT_NO_THROW(oferta->AplicarDto(*ticket));
      EXPECT_NO_THROW(oferta->AplicarPrecio(*ticket));
    }
    EXPECT_EQ(ticket->BASE, 10);
  }
  EXPECT_TRUE(vacio.GetLineas()->empty());
}

// With 0 units the discount amount is 0, and the base must stay finite, so no division by the zero
// quantity may reach it. The line is still marked as on offer.
TEST(AplicacionOfertaDto, ALineOfNoUnitsGetsNoPerUnitDiscount) {
  TTicketPrueba ticket;
  TLineaVenta& linea = Anadir(ticket, "A", 0, 2.00, "Cerveza");
  ticket.SetBase(10);
  TOfertaDto oferta;
  oferta.SetDto(10);
  oferta.Aplicar(ticket);
  EXPECT_EQ(linea.GetImpDto(), 0);
  EXPECT_EQ(linea.GetImporteDto(), 0);
  EXPECT_TRUE(std::isfinite(linea.GetBase()));
  EXPECT_EQ(ticket.BASE, 10);
  EXPECT_TRUE(linea.GetEnOferta());
}

// Recalcular throws once the base has run. The offer must catch it and put back every value it
// touched on the line, and leave the ticket's base at 10. veces of 1 shows it does not retry.
TEST(AplicacionOfertaDto, ALineThatFailsToRecomputeIsLeftAsItWas) {
  TTicketPrueba ticket;
  TLineaContada& linea = Anadir<TLineaContada>(ticket, "A", 3, 2.00, "Cerveza");
  linea.SetBase(6);
  linea.SetImporteTotal(6);
  linea.falla = true;
  ticket.SetBase(10);
  TOfertaDto oferta;
  oferta.SetDto(10);

  EXPECT_NO_THROW(oferta.Aplicar(ticket));
  EXPECT_EQ(linea.veces, 1);
  EXPECT_EQ(linea.GetConcepto(), "Cerveza");
  EXPECT_EQ(linea.GetDto(), 0);
  EXPECT_EQ(linea.GetImpDto(), 0);
  EXPECT_EQ(linea.GetImporteDto(), 0);
  EXPECT_FALSE(linea.GetEnOferta());
  EXPECT_EQ(linea.GetBase(), 6);
  EXPECT_EQ(linea.GetImporteTotal(), 6);
  EXPECT_EQ(ticket.BASE, 10);
}

// A minimum of 6 and a maximum of 0 against a single unit do not stop the price: 0.90 replaces
// 1.00 and the base drops 0.10, to 4.90. In the second ticket, whose base is never set, 12.5% of 3
// × 2.00 is 0.75, and the base ends at -0.75.
TEST(AplicacionOfertaVol, ItsOwnPriceOrDiscountGoesOnWhateverTheRange) {
  TTicketPrueba ticket;
  TLineaVenta& linea = Anadir(ticket, "A", 1, 1.00, "Agua");
  ticket.SetBase(5);
  TOfertaVol volumen;
  volumen.SetVolVentaMin(6);
  volumen.SetVolVentaMax(0);
  volumen.SetPrecio(0.90);
  volumen.Aplicar(ticket);
  EXPECT_EQ(linea.GetPrecio(), 0.90);
  EXPECT_TRUE(linea.GetEnOferta());
  EXPECT_NEAR(ticket.BASE, 4.90, 1e-9);

  TTicketPrueba otro;
  TLineaContada& contada = Anadir<TLineaContada>(otro, "A", 3, 2.00, "Agua");
  TOfertaVol descuento;
  descuento.SetDto(12.5);
  descuento.Aplicar(otro);
  EXPECT_DOUBLE_EQ(contada.GetImporteDto(), 0.75);
  EXPECT_EQ(contada.GetConcepto(), "Agua 12,50%");
  EXPECT_EQ(contada.veces, 1);
  EXPECT_DOUBLE_EQ(otro.BASE, -0.75);
}

// ---------------------------------------------------------------------------
// Buy X pay Y

struct Esperada {
  // Expected article code, quantity, price and concept of one line, in document order.
  std::string articulo;
  double cantidad;
  double precio;
  std::string concepto;
};

void Comprobar(const TTicketPrueba& ticket, const std::vector<Esperada>& esperadas) {
  const auto& lineas = *ticket.GetLineas();
  ASSERT_EQ(lineas.size(), esperadas.size());
  for (size_t i = 0; i < lineas.size(); ++i) {
    SCOPED_TRACE(i);
    const TLineaVenta& linea = *lineas[i];
    EXPECT_EQ(linea.GetArticulo().GetArticulo(), esperadas[i].articulo);
    EXPECT_EQ(linea.GetCantidad(), esperadas[i].cantidad);
    EXPECT_EQ(linea.GetPrecio(), esperadas[i].precio);
    EXPECT_EQ(linea.GetConcepto(), esperadas[i].concepto);
    EXPECT_EQ(linea.Owner, &ticket);
  }
}

// The lines as they stand: to see that a document is left as it was.
std::vector<const TLineaVenta*> Entradas(const TTicketPrueba& ticket) {
  // Holds pointers, not values: equal vectors mean the same line objects in the same order, so
  // replacing lines with identical copies counts as a change.
  std::vector<const TLineaVenta*> entradas;
  for (const auto& linea : *ticket.GetLineas()) entradas.push_back(linea.get());
  return entradas;
}

// Every test starts with a 3x2 offer and an article A and subfamily S to target; each test picks
// its own target.
class OfertaXYAplicar : public testing::Test {
protected:
  OfertaXYAplicar() {
    oferta_.SetX(3);
    oferta_.SetY(2);
    articulo_.SetArticulo("A");
    subFamilia_.SetSubFamilia("S");
  }
  TOfertaXY oferta_;
  TArticulo articulo_;
  TSubFamilia subFamilia_;
  TTicketPrueba ticket_;
};

// The A lines hold 2 + 5 = 7 units, and two whole groups of 3 free one unit each. After the
// untouched B they give way to a paid line of 5 at the last A line's price and concept, and a free
// line of 2 at price 0 whose concept adds 3x2.
TEST_F(OfertaXYAplicar, ByArticleThePaidLineCopiesTheLastLineAndTheFreeOneFollows) {
  Anadir(ticket_, "A", 2, 1.20, "A uno");
  const TLineaVenta& b = Anadir(ticket_, "B", 1, 3.00, "B");
  Anadir(ticket_, "A", 5, 1.10, "A dos");
  oferta_.SetArticuloDestino(&articulo_);

  oferta_.Aplicar(ticket_);
  Comprobar(ticket_, {{"B", 1, 3.00, "B"}, {"A", 5, 1.10, "A dos"}, {"A", 2, 0, "A dos 3x2"}});
  // The other lines stay themselves, not copies.
  EXPECT_EQ(ticket_.GetLineas()->front().get(), &b);
}

// 1 + 1 = 2 units make no group of 3, yet the two A lines are still merged into one line of 2 at
// the last line's price and concept.
TEST_F(OfertaXYAplicar, ByArticleWithoutAWholeGroupTheLinesMergeWithoutAFreeLine) {
  Anadir(ticket_, "A", 1, 1.20, "A uno");
  Anadir(ticket_, "B", 1, 3.00, "B");
  Anadir(ticket_, "A", 1, 1.10, "A dos");
  oferta_.SetArticuloDestino(&articulo_);

  oferta_.Aplicar(ticket_);
  Comprobar(ticket_, {{"B", 1, 3.00, "B"}, {"A", 2, 1.10, "A dos"}});
}

// Grouped per article within S, A has 2 + 1 = 3 units and C has 3. Each becomes a paid line of 2
// at its first line's price and concept, plus a free line of 1. X, in subfamily T, stays first
// even when it is the target article.
TEST_F(OfertaXYAplicar, BySubFamilyEachArticleCopiesItsFirstLineAndTheSubFamilyWins) {
  for (bool conArticulo : {false, true}) {
    SCOPED_TRACE(conArticulo ? "both targets" : "subfamily only");
    TTicketPrueba ticket;
    Anadir(ticket, "A", 2, 1.20, "A uno", "S");
    Anadir(ticket, "X", 4, 0.50, "X", "T");
    Anadir(ticket, "C", 3, 2.00, "C", "S");
    Anadir(ticket, "A", 1, 1.10, "A dos", "S");
    TArticulo fuera;
    fuera.SetArticulo("X");
    oferta_.SetArticuloDestino(conArticulo ? &fuera : nullptr);
    oferta_.SetSubFamiliaDestino(&subFamilia_);

    oferta_.Aplicar(ticket);
    Comprobar(ticket, {{"X", 4, 0.50, "X"},
                       {"A", 2, 1.20, "A uno"},
                       {"A", 1, 0, "A uno 3x2"},
                       {"C", 2, 2.00, "C"},
                       {"C", 1, 0, "C 3x2"}});
  }
}

// Each case must not throw and must leave the same line objects with the same values: no target, a
// target with no line, X of 0, Y above X, and a negative Y. Then a ticket after SinLista is tried
// with an article target and with both.
TEST_F(OfertaXYAplicar, WithNothingToApplyTheDocumentIsLeftAsItWas) {
  Anadir(ticket_, "A", 4, 1.20, "A uno", "T");
  Anadir(ticket_, "B", 6, 3.00, "B", "T");
  const auto antes = Entradas(ticket_);
  TArticulo otro;
  otro.SetArticulo("Z");

  struct Caso {
    const char* nombre;
    TArticulo* articulo;
    TSubFamilia* subFamilia;
    int32_t x, y;
  } casos[] = {
      {"no target", nullptr, nullptr, 3, 2},
      {"no line of the article", &otro, nullptr, 3, 2},
      {"no line of the subfamily", nullptr, &subFamilia_, 3, 2},
      {"X 0", &articulo_, nullptr, 0, 0},
      {"Y above X", &articulo_, nullptr, 2, 3},
      {"Y below 0", &articulo_, nullptr, 2, -1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    oferta_.SetArticuloDestino(c.articulo);
    oferta_.SetSubFamiliaDestino(c.subFamilia);
    oferta_.SetX(c.x);
    oferta_.SetY(c.y);
    EXPECT_NO_THROW(oferta_.Aplicar(ticket_));
    EXPECT_EQ(Entradas(ticket_), antes);
    Comprobar(ticket_, {{"A", 4, 1.20, "A uno"}, {"B", 6, 3.00, "B"}});
  }

  TTicketPrueba sinLista;
  sinLista.SinLista();
  oferta_.SetX(3);
  oferta_.SetY(2);
  oferta_.SetArticuloDestino(&articulo_);
  EXPECT_NO_THROW(oferta_.Aplicar(sinLista));
  oferta_.SetSubFamiliaDestino(&subFamilia_);
  EXPECT_NO_THROW(oferta_.Aplicar(sinLista));
}

// An offer whose second new line cannot be made.
class TOfertaXYFallida : public TOfertaXY {
protected:
  // Lets the first new line through and throws on the second. hechas_ is mutable because the
  // override is const, and each TOfertaXYFallida starts its count at 0.
  std::unique_ptr<TLineaVenta> NuevaLinea() const override {
    if (++hechas_ > 1) throw std::runtime_error("NuevaLinea");
    return TOfertaXY::NuevaLinea();
  }

private:
  mutable int hechas_ = 0;
};

// Both paths need two new lines, the paid one and the free one for 7 A units, so creation fails
// halfway. The offer must catch it and keep the original objects in their original order. B has no
// subfamily, so only the A lines fall in S.
TEST_F(OfertaXYAplicar, AFailureHalfwayLeavesTheDocumentAsItWas) {
  Anadir(ticket_, "A", 2, 1.20, "A uno", "S");
  Anadir(ticket_, "B", 1, 3.00, "B");
  Anadir(ticket_, "A", 5, 1.10, "A dos", "S");
  const auto antes = Entradas(ticket_);

  for (bool porSubFamilia : {false, true}) {
    SCOPED_TRACE(porSubFamilia ? "by subfamily" : "by article");
    TOfertaXYFallida oferta;
    oferta.SetX(3);
    oferta.SetY(2);
    if (porSubFamilia)
      oferta.SetSubFamiliaDestino(&subFamilia_);
    else
      oferta.SetArticuloDestino(&articulo_);
    EXPECT_NO_THROW(oferta.Aplicar(ticket_));
    EXPECT_EQ(Entradas(ticket_), antes);
    Comprobar(ticket_, {{"A", 2, 1.20, "A uno"}, {"B", 1, 3.00, "B"}, {"A", 5, 1.10, "A dos"}});
  }
}

}  // namespace

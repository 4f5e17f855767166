// The ticket's promotion engine: the offers in force applied to its lines in
// memory before the totals are recomputed.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/articles/Articulo.h"
#include "model/articles/Marca.h"
#include "model/articles/SubFamilia.h"
#include "model/invoices/LineaVenta.h"
#include "model/pos/Ticket.h"
#include "model/pos/Turno.h"
#include "model/pricing/OfertaDto.h"
#include "model/pricing/OfertaVol.h"
#include "model/pricing/OfertaXY.h"
#include "platform/db/Query.h"

namespace {

// What the offers look a line up by.
struct Claves {
  std::string articulo;
  std::string marca;
  std::string subFamilia;
};

Claves ClavesDe(const TLineaVenta& linea) {
  const TArticulo& a = linea.GetArticulo();
  return {a.GetArticulo(), a.GetMarca().GetCodigoMarca(),
          a.GetSubFamilia() ? a.GetSubFamilia()->GetSubFamilia() : std::string()};
}

// A line the engine may touch: not reached in this run, no manual discount,
// no loyalty points redeemed on it.
bool Elegible(const TLineaVenta* linea) {
  return linea && !linea->OfertaAplicada && linea->GetDto() == 0 &&
         linea->GetTfidePuntosCanjeados() == 0;
}

// Builds a fresh offer of the same kind carrying only the offer code, kind and promotion code; an
// unknown kind yields null, so the line is still marked applied but holds no offer.
std::unique_ptr<TOferta> CopiaOferta(const TOferta& origen) {
  std::unique_ptr<TOferta> copia;
  switch (origen.GetTipo()) {
    case TOferta::kTipoDto:
      copia = std::make_unique<TOfertaDto>();
      break;
    case TOferta::kTipoXY:
      copia = std::make_unique<TOfertaXY>();
      break;
    case TOferta::kTipoVol:
      copia = std::make_unique<TOfertaVol>();
      break;
    default:
      return nullptr;
  }
  copia->SetOferta(origen.GetOferta());
  copia->SetTipo(origen.GetTipo());
  copia->SetCodigoPromocion(origen.GetCodigoPromocion());
  return copia;
}

// The offer reaches the line: it recomputes itself, keeps a copy of the offer
// and is marked for the rest of the run.
void Aplicar(TLineaVenta& linea, const TOferta& oferta) {
  // The line recomputes first; the copy and the mark follow, and the mark is what makes Elegible
  // and the inner loop of Ejecutar pass over it afterwards.
  linea.Recalcular();
  linea.Oferta = CopiaOferta(oferta);
  linea.OfertaAplicada = true;
}

void AplicarDto(TLineaVenta& linea, const TOferta& oferta, double dto) {
  linea.SetDto(dto);
  // The discount amount is per unit: a price of 12 with 25 gives 3.
  linea.SetImpDto(linea.GetPrecio() * dto / 100);
  Aplicar(linea, oferta);
}

// A free unit: the whole price is its discount.
void Gratis(TLineaVenta& linea, const TOferta& oferta) {
  linea.SetDto(100);
  linea.SetImpDto(linea.GetPrecio());
  Aplicar(linea, oferta);
}

// The fraction of the day in a date-time value, taken as positive: 10.75 gives 0.75.
double TimeOfDay(TDateTime valor) { return std::fabs(valor - std::trunc(valor)); }

// One run of the engine over the ticket's lines.
class Motor {
public:
  Motor(TTicket& ticket, TTicket::TListaLineas& lineas) : ticket_(ticket), lineas_(lineas) {}

  void Ejecutar(db::Query& query) {
    const TTurno& turno = ticket_.GetTurno();
    // Offers are loaded for the shift's opening date at the time of day held in Valor1, not for
    // the current clock.
    const TDateTime momento = DateOf(turno.FECHA_APERTURA) + TimeOfDay(turno.Valor1);
    // By position: a split inserts its remainder after its origin, and the
    // walk reaches it in turn.
    for (size_t i = 0; i < lineas_.size(); ++i) {
      // The size is read again on each pass because Partir can grow the list during the walk.
      TLineaVenta* l = lineas_[i].get();
      if (!Elegible(l)) continue;
      // The owner is set before the article loads its offers, so each line walked points to this
      // ticket.
      l->Owner = &ticket_;
      TArticulo& articulo = l->GetArticulo();
      articulo.LoadOfertas(query, momento);
      for (int k = 0; k < articulo.GetOfertasCount(); ++k) {
        // Stops at the first offer that reaches the line, including one applied by another line's
        // offer earlier in this walk.
        if (l->OfertaAplicada || l->GetTfidePuntosCanjeados() != 0) break;
        const TOferta& oferta = *articulo.GetOferta(k);
        if (!oferta.IsEnHorario(l->GetHora())) continue;
        const Claves c = ClavesDe(*l);
        // The scope is the first match in the order article, brand, subfamily, and stays 0 when
        // none matches; Tipo1 still applies its offer to the line itself with scope 0, and the
        // scope only widens who else is counted or changed.
        char ambito = 0;
        if (oferta.HasArticulo(c.articulo))
          ambito = 'A';
        else if (oferta.HasMarca(c.marca))
          ambito = 'M';
        else if (oferta.HasSubFamilia(c.subFamilia))
          ambito = 'S';
        // The handler follows the offer's dynamic type; an offer of any other type changes
        // nothing.
        if (const auto* dto = dynamic_cast<const TOfertaDto*>(&oferta))
          Tipo1(*l, *dto, ambito);
        else if (const auto* xy = dynamic_cast<const TOfertaXY*>(&oferta))
          Tipo2(*l, *xy, ambito);
        else if (const auto* vol = dynamic_cast<const TOfertaVol*>(&oferta))
          Tipo3(*l, *vol, ambito);
      }
    }
  }

private:
  // The other eligible lines of the same article.
  template <class F>
  void MismoArticulo(const TLineaVenta& l, F&& f) {
    // Matches by article code and skips lines that already carry an offer.
    const std::string& articulo = l.GetArticulo().GetArticulo();
    for (auto& otra : lineas_)
      if (otra.get() != &l && Elegible(otra.get()) && otra->GetArticulo().GetArticulo() == articulo)
        f(*otra);
  }

  void Tipo1(TLineaVenta& l, const TOfertaDto& o, char ambito) {
    // A fixed price lowers a line only: offer 8 on a line at 10 gives 8, offer 12 on a line at 10
    // is skipped, but the article's other lines take 8 or 12 whatever they held.
    if (o.GetPrecio() > 0) {
      if (o.GetPrecio() > l.GetPrecio()) return;
      l.SetPrecio(o.GetPrecio());
      Aplicar(l, o);
      // The article's other lines take the price whatever they held.
      if (ambito == 'A')
        MismoArticulo(l, [&](TLineaVenta& otra) {
          otra.SetPrecio(o.GetPrecio());
          Aplicar(otra, o);
        });
    } else if (o.GetDto() > 0) {
      AplicarDto(l, o, o.GetDto());
      if (ambito == 'A')
        MismoArticulo(l, [&](TLineaVenta& otra) { AplicarDto(otra, o, o.GetDto()); });
    }
  }

  static bool EnAmbitoDto(const TOfertaXY& o, const Claves& c) {
    return o.MatchSubFamilia(c.subFamilia, true) || o.MatchMarca(c.marca, true) ||
           o.MatchArticulo(c.articulo, true);
  }

  // A copy of line `pos` with all but `cantidad` of its units, inserted after
  // it; the line keeps `cantidad`. The new line's position.
  size_t Partir(size_t pos, double cantidad) {
    TLineaVenta& c = *lineas_[pos];
    auto resto = std::make_unique<TLineaVenta>();
    resto->Assign(c);
    resto->SetCantidad(c.GetCantidad() - cantidad);
    resto->Recalcular();
    c.SetCantidad(cantidad);
    lineas_.insert(lineas_.begin() + static_cast<std::ptrdiff_t>(pos + 1), std::move(resto));
    return pos + 1;
  }

  void Tipo2(TLineaVenta& l, const TOfertaXY& o, char ambito) {
    const bool p = o.GetTipo2x1DtoArtChecked();
    const Claves cl = ClavesDe(l);
    double total = 0;
    double qtyDto = 0;
    double qtyPaid = 0;
    // Insertion sort that steps past equal prices, so lines of the same price stay in list order.
    std::vector<size_t> orden;  // positions by ascending price
    for (size_t i = 0; i < lineas_.size(); ++i) {
      TLineaVenta* c = lineas_[i].get();
      if (!Elegible(c)) continue;
      const Claves cc = ClavesDe(*c);
      const bool cuenta = o.GetAcumulaPorArt()
                              ? cc.articulo == cl.articulo
                              : (ambito == 'A' && o.HasArticulo(cc.articulo)) ||
                                    (ambito == 'M' && o.HasMarca(cc.marca)) ||
                                    (ambito == 'S' && o.HasSubFamilia(cc.subFamilia));
      if (!cuenta) continue;
      total += c->GetCantidad();
      // With the 2x1 discount-article option, units are split into those matching the discount
      // side and those that are paid.
      if (p) (EnAmbitoDto(o, cc) ? qtyDto : qtyPaid) += c->GetCantidad();
      auto it = orden.begin();
      while (it != orden.end() && lineas_[*it]->GetPrecio() <= c->GetPrecio()) ++it;
      orden.insert(it, i);
    }
    bool todasDto = true;
    for (size_t pos : orden)
      if (!EnAmbitoDto(o, ClavesDe(*lineas_[pos])) ||
          lineas_[pos]->MarcaXY == TLineaVenta::kMarcaXY)
        todasDto = false;
    // Nothing happens when every counted line is on the discount side or was already marked by an
    // X/Y offer, or when fewer than X units are counted.
    if ((p && todasDto) || o.GetX() > total) return;
    // Without a set size there is no set to count.
    if (!p && o.GetX() <= 0) return;

    double sets = 0;
    if (p) {
      // One set per paid unit while discount units remain: 3 paid and 2 discount units give 2
      // sets.
      for (double k = 0; k < qtyPaid; ++k)
        if (qtyDto > 0) {
          ++sets;
          qtyDto -= 1;
        }
    } else {
      // Otherwise whole sets of X: 7 units with X 3 give 2 sets after the truncation below.
      sets = total / o.GetX();
    }
    sets = std::trunc(sets);
    // With X 3, Y 2 and 2 sets: 2 free units and 6 units covered by the offer, free ones included.
    double gratis = (o.GetX() - o.GetY()) * sets;
    double pagadas = o.GetX() * sets;

    // Free units from the cheapest lines first.
    for (size_t j = 0; j < orden.size() && gratis > 0; ++j) {
      const size_t pos = orden[j];
      TLineaVenta& c = *lineas_[pos];
      if (p && !EnAmbitoDto(o, ClavesDe(c))) continue;
      // A line no larger than the free units left becomes wholly free; otherwise it is split so
      // exactly the free units stay on it.
      if (gratis >= c.GetCantidad()) {
        Gratis(c, o);
        c.MarcaXY = TLineaVenta::kMarcaXY;
        gratis = std::trunc(gratis - c.GetCantidad());
      } else {
        // Partir keeps `gratis` units on this line and puts the rest right after it: later saved
        // positions move up by one, and the remainder goes to the end of the order so the paid
        // pass reaches it last.
        const size_t nueva = Partir(pos, gratis);
        for (size_t& otra : orden)
          if (otra >= nueva) ++otra;
        orden.push_back(nueva);
        Gratis(c, o);
        gratis = 0;
      }
      // Free units count towards the covered units; a line skipped above for being off the
      // discount side reduces nothing.
      pagadas = std::trunc(pagadas - c.GetCantidad());
    }

    // Then the units paid for, again from the cheapest.
    for (size_t j = 0; j < orden.size() && pagadas > 0; ++j) {
      const size_t pos = orden[j];
      TLineaVenta& c = *lineas_[pos];
      // Lines made free above are passed over here.
      if (c.OfertaAplicada) continue;
      if (p && EnAmbitoDto(o, ClavesDe(c))) continue;
      if (pagadas >= c.GetCantidad()) {
        Aplicar(c, o);
        c.MarcaXY = TLineaVenta::kMarcaXY;
        pagadas = std::trunc(pagadas - c.GetCantidad());
      } else {
        // The loop ends at once after this split, so the saved positions need no shift.
        Partir(pos, pagadas);
        Aplicar(c, o);
        pagadas = 0;
      }
    }
  }

  void Tipo3(TLineaVenta& l, const TOfertaVol& o, char ambito) {
    const Claves cl = ClavesDe(l);
    std::vector<TLineaVenta*> cuentan;
    for (auto& puntero : lineas_) {
      if (!Elegible(puntero.get())) continue;
      const Claves cc = ClavesDe(*puntero);
      const bool cuenta = o.GetAcumulaPorArt() ? cc.articulo == cl.articulo
                          : ambito == 'A'      ? cc.articulo == cl.articulo
                          : ambito == 'M'      ? cc.marca == cl.marca
                          : ambito == 'S'      ? cc.subFamilia == cl.subFamilia
                                               : false;
      if (cuenta) cuentan.push_back(puntero.get());
    }
    // Each addition is truncated: 2.5 and 3.5 count as 2 + 3.
    double vol = 0;
    for (const TLineaVenta* c : cuentan) vol = std::trunc(vol + c->GetCantidad());
    // A maximum of 0 or less sets no upper bound.
    if (vol < o.GetVolVentaMin()) return;
    if (o.GetVolVentaMax() > 0 && vol > o.GetVolVentaMax()) return;
    if (o.GetPrecio() > 0) {
      for (TLineaVenta* c : cuentan)
        if (c->GetPrecio() >= o.GetPrecio()) {
          c->SetPrecio(o.GetPrecio());
          Aplicar(*c, o);
        }
    } else if (o.GetDto() > 0) {
      for (TLineaVenta* c : cuentan) AplicarDto(*c, o, o.GetDto());
    }
  }

  TTicket& ticket_;
  TTicket::TListaLineas& lineas_;
};

}  // namespace

// Lines that have the mark or hold an offer lose both and their discounts and are recomputed;
// prices set by offers and lines split by Partir stay as they are. The count of lines reset.
int TTicket::ClearOfertas() {
  int reseteadas = 0;
  for (auto& puntero : *lineas_) {
    if (!puntero || (!puntero->OfertaAplicada && !puntero->Oferta)) continue;
    TLineaVenta& linea = *puntero;
    linea.Oferta.reset();
    linea.SetDto(0);
    linea.SetImpDto(0);
    linea.SetImporteDto(0);
    linea.Owner = this;
    linea.Recalcular();
    linea.OfertaAplicada = false;
    ++reseteadas;
  }
  return reseteadas;
}

int TTicket::ApplyOfertas(db::Query& query) {
  // Lines still marked from an earlier run are not eligible until ClearOfertas resets them; the
  // result is always 0.
  Motor(*this, *lineas_).Ejecutar(query);
  return 0;
}

/*
 * The stock movement shared by both note sides. kVenta and kCompra hold each side's factors, row
 * creation and sign, and Mover walks the lines in order. For each line it skips articles that do
 * not affect stock, picks the warehouse, and creates missing rows when purchase goods come in. It
 * then moves the article's or fixed variant's stock, each kit component's stock, and finally the
 * variant's own stock.
 */
#include "model/documents/StockAlbaran.h"

#include <optional>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/Desglose.h"
#include "model/articles/Kit.h"
#include "model/articles/Stock.h"
#include "model/invoices/LineaAlmacen.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace stockalbaran {

namespace {

// An article or variant stored without a purchase factor (NULL reads 0)
// counts its units one by one: a factor of 0 would take the goods in and
// count none of them.
double FactorCompra(double factor) { return factor != 0 ? factor : 1; }

}  // namespace

const TLadoStock kVenta{
    [](const TArticulo& a) { return a.GetFactor(); },
    [](const TDesglose& d) { return d.GetFactor(); },
    false,
    1,
};

// Only purchase factors pass through FactorCompra. A sale factor stored as 0 makes a sales line
// move 0 units.
const TLadoStock kCompra{
    [](const TArticulo& a) { return FactorCompra(a.GetFactorCompra()); },
    [](const TDesglose& d) { return FactorCompra(d.GetFactorCompra()); },
    true,
    -1,
};

void Mover(TListaPropia<TLineaAlmacen>& lineas, const TAlmacen& almacenDocumento,
           db::Statement& sql, double signo, const TLadoStock& lado) {
  // Rows are created only on the purchase side when goods come in. Applying a purchase note passes
  // -1 and creates them; taking it back passes 1 and creates none.
  const bool creaFilas = lado.creaFilas && signo < 0;
  std::optional<db::Query> query;
  // The query is opened only when rows may be created; every use of *query below sits under
  // creaFilas.
  if (creaFilas) query.emplace(*sql.GetDatabase(), *sql.GetTransaction());
  for (TLineaAlmacen& linea : lineas) {
    TArticulo& articulo = linea.GetArticulo();
    if (!articulo.GetAfectaStock()) continue;
    TAlmacen& almacen = linea.GetAlmacen();
    if (almacen.GetCodigoAlmacen().empty()) almacen.Assign(almacenDocumento);
    almacen.SetOwner(&articulo);
    almacen.SetSincronizado(false);
    if (creaFilas && !articulo.ExistsArtAlmacen(*query, almacen.GetCodigoAlmacen())) {
      // The new row starts empty: what comes in is the movement below.
      almacen.SetStock(0);
      almacen.SetExMin(0);
      almacen.SetExMax(0);
      almacen.InsertArtAlmacen(sql);
    }

    TDesglose* desglose = articulo.GetDesgloses().GetDesgloseSeleccionado();
    const double cantidad = linea.GetCantidad();
    if (desglose == nullptr)
      almacen.UpdateStock(sql, cantidad * lado.factorArticulo(articulo) * signo);
    else if (desglose->IsDesgloseFijo())
      almacen.UpdateStock(sql, cantidad * lado.factorDesglose(*desglose) * signo);

    if (linea.Kit) {
      for (int i = 0; i < linea.Kit->GetArticulosCount(); ++i) {
        TArticulo* componente = linea.Kit->GetArticulo(i);
        if (componente == nullptr) continue;
        almacen.SetOwner(componente);
        // Kit components always use their sale factor, on both sides.
        almacen.UpdateStock(sql, componente->GetFactor() * cantidad * signo);
      }
    }
    almacen.SetOwner(nullptr);

    if (desglose == nullptr) continue;
    if (creaFilas) {
      if (!desglose->Exists(*query)) desglose->Insert(sql);
      // A variant that is not fixed, or one that already has its warehouse row, loads its stock
      // instead of inserting a row.
      if (desglose->IsDesgloseFijo() && !desglose->ExistsDesgAlmacen(*query, almacen)) {
        TStock* stock = desglose->AddStock();
        stock->GetAlmacen().SetCodigoAlmacen(almacen.GetCodigoAlmacen());
        stock->Insert(sql);
      } else {
        desglose->LoadStock(*query);
      }
    }
    // Runs for fixed and non-fixed variants alike, with the side's variant factor.
    desglose->UpdateStock(sql, almacen, cantidad * lado.factorDesglose(*desglose) * signo);
  }
}

}  // namespace stockalbaran

#pragma once

#include "model/core/ListaPropia.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

class TAlmacen;
class TArticulo;
class TDesglose;
class TLineaAlmacen;

// The stock a delivery note of either side moves with its lines. The two
// sides move it alike; what tells them apart is named in a TLadoStock.
namespace stockalbaran {

// One side's units and rows: how many units one of a line's article or
// fixed variant counts for, whether goods coming in create the warehouse
// and variant rows they need (the purchase side; the sales side moves only
// the rows there are), and which way applying the note moves the goods (the
// sign Mover takes: 1 out, -1 in).
struct TLadoStock {
  double (*factorArticulo)(const TArticulo& articulo);
  double (*factorDesglose)(const TDesglose& desglose);
  bool creaFilas;
  double signoAplicar;
};

// The sales note's: the sale factors; applying it takes the goods out.
extern const TLadoStock kVenta;
// The purchase note's: the purchase factors, where one stored as 0 (NULL)
// counts one unit, and the rows created as the goods come in; applying it
// brings them in.
extern const TLadoStock kCompra;

// Moves each stock line's units times `signo` (what the warehouse's
// UpdateStock takes off: positive takes goods out, negative brings them in)
// in the line's warehouse, the document's when the line names none: the
// article's or its fixed variant's, each kit component's and the variant's
// own stock.
void Mover(TListaPropia<TLineaAlmacen>& lineas, const TAlmacen& almacenDocumento,
           db::Statement& sql, double signo, const TLadoStock& lado);

// A delivery note's stock applied (`aplicar`) or taken back, as both sides
// do it. Nothing when the note's flag already says so, or when
// `preparar(query)`, the side's read of its stored row (and whatever it
// readies before the goods move), answers false; else the lines' stock
// moves the side's way, the flag is set, notified and stored, and
// `despues()` runs the side's own follow-up. 1 when it moved stock, else 0.
// Database errors reach the caller, with what moved before left in its
// transaction.
template <class Nota, class Preparar, class Despues>
int Cambiar(Nota& nota, db::Statement& sql, bool aplicar, const TLadoStock& lado, Preparar preparar,
            Despues despues) {
  if (nota.GetStock() == aplicar) return 0;
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  if (!preparar(query)) return 0;
  Mover(nota.GetLineas(), nota.GetAlmacen(), sql, aplicar ? lado.signoAplicar : -lado.signoAplicar,
        lado);
  nota.SetStock(aplicar);
  nota.NotificaCambio();
  nota.UpdateStockFlag(sql);
  despues();
  return 1;
}

}  // namespace stockalbaran

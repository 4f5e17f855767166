#pragma once

#include "model/core/ListaPropia.h"

class TAlmacen;
class TArticulo;
class TDesglose;
class TLineaAlmacen;

namespace db {
class Statement;
}  // namespace db

// The stock a delivery note of either side moves with its lines. The two
// sides move it alike; what tells them apart is named in a TLadoStock.
namespace stockalbaran {

// One side's units and rows: how many units one of a line's article or
// fixed variant counts for, and whether goods coming in create the warehouse
// and variant rows they need (the purchase side; the sales side moves only
// the rows there are).
struct TLadoStock {
  double (*factorArticulo)(const TArticulo& articulo);
  double (*factorDesglose)(const TDesglose& desglose);
  bool creaFilas;
};

// The sales note's: the sale factors.
extern const TLadoStock kVenta;
// The purchase note's: the purchase factors, where one stored as 0 (NULL)
// counts one unit, and the rows created as the goods come in.
extern const TLadoStock kCompra;

// Moves each stock line's units times `signo` (what the warehouse's
// UpdateStock takes off: positive takes goods out, negative brings them in)
// in the line's warehouse, the document's when the line names none: the
// article's or its fixed variant's, each kit component's and the variant's
// own stock.
void Mover(TListaPropia<TLineaAlmacen>& lineas, const TAlmacen& almacenDocumento,
           db::Statement& sql, double signo, const TLadoStock& lado);

}  // namespace stockalbaran

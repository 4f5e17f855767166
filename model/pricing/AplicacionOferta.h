#pragma once

class TDocumentoVenta;
class TLineaVenta;

// How a discount offer and a volume offer reach a sales document: both apply
// their price or their discount to the document's last line the same way,
// with their own values. The caller chose the offer for that line: neither
// way looks at dates, weekdays, windows, scope or the volume range, nor
// attaches the offer to the line.
//
// None of them raises. Each works out the new values first and only then
// changes the line and the document, so that an error (a line whose
// Recalcular fails) leaves both exactly as they were.
namespace aplicacion_oferta {

// The document's last line, or null when it has no line list or an empty one.
TLineaVenta* UltimaLinea(const TDocumentoVenta& documento);

// A price above 0 wins: the last line takes it (AplicarPrecio). Otherwise a
// discount above 0 goes to it (AplicarDto). Without lines, or with neither
// value positive, nothing changes.
void Aplicar(TDocumentoVenta& documento, double precio, double dto);

// The last line sells at the price, marked on offer, its amounts left for
// the caller to recompute. The document's base moves by the line's quantity
// times the change of unit price, as the discount path moves it by the
// line's whole discount.
void AplicarPrecio(TDocumentoVenta& documento, double precio);

// The last line gets the percentage: its text gains " <dto as ###0.00>%",
// its unit and line discounts and the on-offer mark are set, it recomputes
// itself, and the document's base falls by the discount amount
// (quantity × price × dto / 100, unrounded).
void AplicarDto(TDocumentoVenta& documento, double dto);

}  // namespace aplicacion_oferta

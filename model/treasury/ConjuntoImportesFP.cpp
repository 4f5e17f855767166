/*
 * Adds and removes payment-method amounts: each method loads from its row before its amount enters
 * the total, and Clear puts the total back to 0.
 */
#include "model/treasury/ConjuntoImportesFP.h"

void TConjuntoImportesFP::AddImporte(db::Command& row, double importe) {
  auto item = std::make_unique<TImporteFP>();
  item->formaPago.SetDatos(row);
  item->importe = importe;
  total_ += importe;
  items_.Add(std::move(item));
}

void TConjuntoImportesFP::Clear() {
  items_.Clear();
  total_ = 0;
}

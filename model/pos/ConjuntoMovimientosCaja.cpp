#include "model/pos/ConjuntoMovimientosCaja.h"

#include "model/pos/MovimientoCaja.h"

TConjuntoMovimientosCaja::TConjuntoMovimientosCaja() = default;

TConjuntoMovimientosCaja::~TConjuntoMovimientosCaja() { Clear(); }

void TConjuntoMovimientosCaja::Clear() {
  // The two referring lists go first: they must never outlive what they
  // point at.
  lista1_.clear();
  lista2_.clear();
  movimientos_.Clear();
}

TMovimientoCaja* TConjuntoMovimientosCaja::Add(std::unique_ptr<TMovimientoCaja> movimiento) {
  movimiento->SetConjunto(this);
  return movimientos_.Add(std::move(movimiento));
}

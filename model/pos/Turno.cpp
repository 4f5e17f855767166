/*
 * Builds a shift with fresh owned parts and links its movement set back to it.
 */
#include "model/pos/Turno.h"

#include "model/parties/Vendedor.h"
#include "model/pos/Caja.h"
#include "model/pos/ConjuntoMovimientosCaja.h"
#include "model/pos/RecuentoSaldoFinal.h"

TTurno::TTurno()
    : vendedor1_(std::make_unique<TVendedor>()),
      vendedor2_(std::make_unique<TVendedor>()),
      caja_(std::make_unique<TCaja>()),
      recuento1_(std::make_unique<TRecuentoSaldoFinal>()),
      movimientos_(std::make_unique<TConjuntoMovimientosCaja>()),
      recuento2_(std::make_unique<TRecuentoSaldoFinal>()) {
  // The set keeps this address; the shift cannot be copied or moved away from it.
  movimientos_->SetTurno(this);
}

TTurno::~TTurno() = default;

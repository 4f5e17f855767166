#include "model/pos/MovimientoCaja.h"

#include "model/pos/Turno.h"

TMovimientoCaja::TMovimientoCaja() : turno_(std::make_unique<TTurno>()) {}

TMovimientoCaja::~TMovimientoCaja() = default;

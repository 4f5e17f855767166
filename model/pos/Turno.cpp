#include "model/pos/Turno.h"

#include "model/pos/Caja.h"

TTurno::TTurno() : caja_(std::make_unique<TCaja>()) {}

TTurno::~TTurno() = default;

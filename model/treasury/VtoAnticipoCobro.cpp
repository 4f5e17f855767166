#include "model/treasury/VtoAnticipoCobro.h"

#include "model/parties/Cliente.h"

TVtoAnticipoCobro::TVtoAnticipoCobro() : tercero_(std::make_unique<TCliente>()) {}

TVtoAnticipoCobro::~TVtoAnticipoCobro() = default;

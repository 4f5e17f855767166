#include "model/treasury/VtoAnticipoPago.h"

#include "model/parties/Proveedor.h"

TVtoAnticipoPago::TVtoAnticipoPago() : tercero_(std::make_unique<TProveedor>()) {}

TVtoAnticipoPago::~TVtoAnticipoPago() = default;

/*
 * Builds the receivable movement on a customer concept object and gives it its caption and object
 * code.
 */
#include "model/treasury/MvtoCarteraCobro.h"

#include "model/treasury/ConceptoCarteraCliente.h"

TMvtoCarteraCobro::TMvtoCarteraCobro()
    : TMovimientoCartera(std::make_unique<TConceptoCarteraCliente>()) {
  titulo_ = "Mvto Cartera Cliente";
  codigoObjeto_ = "CARCLI";
}

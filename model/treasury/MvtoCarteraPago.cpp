/*
 * Builds the payable movement on a supplier concept object and gives it its caption and object
 * code.
 */
#include "model/treasury/MvtoCarteraPago.h"

#include "model/treasury/ConceptoCarteraProveedor.h"

TMvtoCarteraPago::TMvtoCarteraPago()
    : TMovimientoCartera(std::make_unique<TConceptoCarteraProveedor>()) {
  titulo_ = "Mvto Cartera Proveedor";
  codigoObjeto_ = "CARPRV";
}

/*
 * Builds the payable concept with type 'P', side 'D', its title and object code.
 */
#include "model/treasury/ConceptoCarteraProveedor.h"

TConceptoCarteraProveedor::TConceptoCarteraProveedor() : TConceptoCartera('P', 'D') {
  titulo_ = "Concepto Cartera Proveedor";
  codigoObjeto_ = "CCARPR";
}

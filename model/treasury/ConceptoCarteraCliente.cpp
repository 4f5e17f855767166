/*
 * Builds the receivable concept with type 'C', side 'H', its title and object code.
 */
#include "model/treasury/ConceptoCarteraCliente.h"

TConceptoCarteraCliente::TConceptoCarteraCliente() : TConceptoCartera('C', 'H') {
  titulo_ = "Concepto Cartera Cliente";
  codigoObjeto_ = "CCARCL";
}

#pragma once
#include "model/treasury/ConceptoCartera.h"

// A payable (suppliers' dues) portfolio concept: TIPO_ "P", booked on "D" until a row or
// SetPartida says otherwise.
class TConceptoCarteraProveedor : public TConceptoCartera {
public:
  TConceptoCarteraProveedor();
};

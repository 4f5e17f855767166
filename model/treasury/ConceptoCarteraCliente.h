#pragma once
#include "model/treasury/ConceptoCartera.h"

// A receivable (customers' dues) portfolio concept: TIPO_ "C", booked on "H" until a row or
// SetPartida says otherwise.
class TConceptoCarteraCliente : public TConceptoCartera {
public:
  TConceptoCarteraCliente();
};

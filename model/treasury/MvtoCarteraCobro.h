#pragma once
#include "model/treasury/MovimientoCartera.h"

// A receivable movement (customers' dues): side letter 'C', its concept a
// receivable concept booked on the credit side until told otherwise.
class TMvtoCarteraCobro : public TMovimientoCartera {
public:
  TMvtoCarteraCobro();
  char GetTipo() const override { return 'C'; }
};

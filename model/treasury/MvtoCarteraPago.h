#pragma once
#include "model/treasury/MovimientoCartera.h"

// A payable movement (suppliers' dues): side letter 'P', its concept a
// payable concept booked on the debit side until told otherwise.
class TMvtoCarteraPago : public TMovimientoCartera {
public:
  TMvtoCarteraPago();
  char GetTipo() const override { return 'P'; }
};

#pragma once
#include "model/pos/DocumentoTPV.h"

// A point-of-sale invoice (a FACTURA row of a till). Number, customer, till,
// series, the shift's opening and the closing date are the bases'.
class TFacturaTPV : public TDocumentoTPV {
public:
  TFacturaTPV();
};

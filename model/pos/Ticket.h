#pragma once
#include "model/pos/DocumentoTPV.h"

// A point-of-sale ticket (table TICKET, keyed by number, series and till).
// Number, customer, till, series, the shift's opening and the closing date are
// the bases'.
class TTicket : public TDocumentoTPV {
public:
  TTicket();
};

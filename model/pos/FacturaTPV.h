#pragma once
#include <cstdint>

#include "model/pos/DocumentoTPV.h"

// A point-of-sale invoice (a FACTURA row of a till). Number, customer, till,
// series, the shift's opening and the closing date are the bases'.
class TFacturaTPV : public TDocumentoTPV {
public:
  TFacturaTPV();

  // The block and delegation the customer vouchers sold on the invoice take
  // their ids from, as the ticket's.
  int32_t RangoIdCliBono = 0;
  int32_t Delegacion = -1;

protected:
  void EnlazarVencimiento(TVencimientoTPV& vencimiento) override;
};

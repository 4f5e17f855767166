#include "model/pos/FacturaTPV.h"

#include "model/treasury/VencimientoTPV.h"

TFacturaTPV::TFacturaTPV() : TDocumentoTPV("TFacturaTPV", kTablasFacturaTPV) {}

void TFacturaTPV::EnlazarVencimiento(TVencimientoTPV& vencimiento) {
  vencimiento.SetFacturaTPV(this);
}

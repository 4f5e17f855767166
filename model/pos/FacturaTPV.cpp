#include "model/pos/FacturaTPV.h"

TFacturaTPV::TFacturaTPV() : TDocumentoTPV("TFacturaTPV") {}

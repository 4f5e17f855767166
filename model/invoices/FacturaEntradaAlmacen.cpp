#include "model/invoices/FacturaEntradaAlmacen.h"

TFacturaEntradaAlmacen::TFacturaEntradaAlmacen() { SetNombreClase("TFacturaEntradaAlmacen"); }

TFacturaEntradaAlmacen::~TFacturaEntradaAlmacen() = default;

#include "model/invoices/FacturaSalidaAlmacen.h"

TFacturaSalidaAlmacen::TFacturaSalidaAlmacen() { SetNombreClase("TFacturaSalidaAlmacen"); }

TFacturaSalidaAlmacen::~TFacturaSalidaAlmacen() = default;

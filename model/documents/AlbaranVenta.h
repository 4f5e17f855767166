#pragma once
#include "model/core/SalidaAlmacen.h"

// The sales delivery note (TIPO_ 10). So far it is the goods-out document
// under its own type, as the loyalty points recognise it; its statements
// come with the sales documents.
class TAlbaranVenta : public TSalidaAlmacen {
public:
  TAlbaranVenta();
};

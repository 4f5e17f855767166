#pragma once
#include <optional>

#include "model/core/SalidaAlmacen.h"

// The sales delivery note (TIPO_ 10). So far it is the goods-out document
// under its own type, as the loyalty points recognise it; its statements
// come with the sales documents.
class TAlbaranVenta : public TSalidaAlmacen {
public:
  TAlbaranVenta();

protected:
  // A sales delivery note earns over its lines, dated by its own date; a
  // line counts its total with every tax and levy on it.
  std::optional<TDatosPuntos> GetDatosPuntos() const override;
};

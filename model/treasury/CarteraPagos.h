#pragma once

#include "model/treasury/Cartera.h"

class TObjetoGestion;

// A supplier's payables portfolio; the supplier that owns it sets itself as
// the owner right after creating it.
class TCarteraPagos : public TCartera {
public:
  TCarteraPagos() = default;
  ~TCarteraPagos() override { ClearMovimientos(); }

  // Not owned: the supplier owns the portfolio.
  void SetProveedor(TObjetoGestion* proveedor) { proveedor_ = proveedor; }
  TObjetoGestion* GetProveedor() const { return proveedor_; }

private:
  TObjetoGestion* proveedor_ = nullptr;
};

#pragma once

#include "model/treasury/Cartera.h"

class TCliente;

// A customer's receivables portfolio. The customer that owns it sets itself
// as the owner right after creating it; without an owner the loads would
// take every customer's dues.
class TCarteraCobros : public TCartera {
public:
  TCarteraCobros() = default;
  ~TCarteraCobros() override { ClearMovimientos(); }

  // Not owned: the customer owns the portfolio.
  void SetCliente(TCliente* cliente) { cliente_ = cliente; }
  TCliente* GetCliente() const { return cliente_; }

private:
  TCliente* cliente_ = nullptr;
};

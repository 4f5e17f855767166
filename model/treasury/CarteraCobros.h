#pragma once

#include "model/treasury/Cartera.h"

class TCliente;

// A customer's receivables portfolio. The customer that owns it sets itself
// as the owner right after creating it; without an owner the loads take
// every customer's dues.
//
// A full load lists the movements of the invoice dues, then those of the
// advances (after their opening one), then those of the point-of-sale dues,
// each group in its statement's order.
class TCarteraCobros : public TCartera {
public:
  TCarteraCobros() = default;
  ~TCarteraCobros() override { ClearMovimientos(); }

  // With the pending-only flag, only the dues not yet collected.
  int LoadMovimientosVencimientos(db::Query& query, bool pendientes = false) override;
  // With the open-balance flag, only the advances' movements with something
  // left to use.
  int LoadMovimientosAnticipos(db::Query& query, bool conSaldo = false) override;
  int LoadMovimientosTPV(db::Query& query) override;

  // Not owned: the customer owns the portfolio.
  void SetCliente(TCliente* cliente) { cliente_ = cliente; }
  TCliente* GetCliente() const { return cliente_; }

  // The statements as the loads build them.
  std::string TextoVencimientos(bool pendientes) const;
  std::string TextoAnticipos(bool conSaldo) const;
  std::string TextoTPV() const;

private:
  void AsignarCliente(db::Command& sql) const;

  TCliente* cliente_ = nullptr;
};

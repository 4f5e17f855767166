#pragma once

#include "model/treasury/Cartera.h"

class TProveedor;

// A supplier's payables portfolio; the supplier that owns it sets itself as
// the owner right after creating it. A full load lists the movements of the
// invoice dues, then those of the advances after their opening one.
class TCarteraPagos : public TCartera {
public:
  TCarteraPagos() = default;
  ~TCarteraPagos() override { ClearMovimientos(); }

  // Payable dues keep no pending-only selection: the flag is ignored.
  int LoadMovimientosVencimientos(db::Query& query, bool = false) override;
  // Only the payable movements become movements; the other rows are passed
  // over but counted. The flag is ignored.
  int LoadMovimientosAnticipos(db::Query& query, bool = false) override;

  // Not owned: the supplier owns the portfolio.
  void SetProveedor(TProveedor* proveedor) { proveedor_ = proveedor; }
  TProveedor* GetProveedor() const { return proveedor_; }

  // The statements as the loads build them.
  std::string TextoVencimientos() const;
  std::string TextoAnticipos() const;

private:
  void AsignarProveedor(db::Command& sql) const;

  TProveedor* proveedor_ = nullptr;
};

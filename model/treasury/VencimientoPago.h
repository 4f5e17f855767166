#pragma once
#include <memory>

#include "model/treasury/VencimientoFactura.h"

class TProveedor;
class TFacturaEntradaAlmacen;

// A due payable to a supplier on a purchase invoice (VENCIMIENTOPAGO, kind
// 'P'), its flag the paid one.
class TVencimientoPago : public TVencimientoFactura<TProveedor, TFacturaEntradaAlmacen> {
public:
  TVencimientoPago();
  ~TVencimientoPago() override;

  char GetTipo() const override { return 'P'; }

  int UpdatePagado(db::Statement& sql) { return UpdateEstado(sql); }

  char GetPagado() const { return estado_; }
  void SetPagado(char value) { estado_ = value; }
  TProveedor& GetProveedor() { return *tercero_; }
  const TProveedor& GetProveedor() const { return *tercero_; }

protected:
  // The invoice's date and its supplier's reference.
  void LeerFactura(TFacturaEntradaAlmacen& factura, db::Query& row) const override;
};

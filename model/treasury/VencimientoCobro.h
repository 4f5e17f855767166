#pragma once
#include <memory>

#include "model/treasury/VencimientoFactura.h"

class TCliente;
class TFacturaSalidaAlmacen;

// A due receivable from a customer on a sales invoice (VENCIMIENTOCOBRO,
// kind 'C'), its flag the collected one.
class TVencimientoCobro : public TVencimientoFactura<TCliente, TFacturaSalidaAlmacen> {
public:
  TVencimientoCobro();
  ~TVencimientoCobro() override;

  char GetTipo() const override { return 'C'; }

  int UpdateCobrado(db::Statement& sql) { return UpdateEstado(sql); }

  char GetCobrado() const { return estado_; }
  void SetCobrado(char value) { estado_ = value; }
  TCliente& GetCliente() { return *tercero_; }
  const TCliente& GetCliente() const { return *tercero_; }

protected:
  // The closing date and the till.
  void LeerFactura(TFacturaSalidaAlmacen& factura, db::Query& row) const override;
};

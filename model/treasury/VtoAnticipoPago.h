#pragma once

#include "model/treasury/VtoAnticipo.h"

class TProveedor;
class TEntradaAlmacen;

// A supplier advance due (VTOANTIPAGO, kind 'B') paid on a purchase order or
// purchase delivery note.
class TVtoAnticipoPago : public TVtoAnticipoDe<TProveedor, TEntradaAlmacen> {
public:
  TVtoAnticipoPago();
  ~TVtoAnticipoPago() override;

  char GetTipo() const override { return 'B'; }

protected:
  // The advance's own supplier keeps the account as its advances account.
  void LeerTercero(TProveedor& proveedor, const std::string& codigo, const std::string& nombre,
                   const std::string& cuenta) const override;
};

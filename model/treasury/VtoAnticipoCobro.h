#pragma once

#include "model/treasury/VtoAnticipo.h"

class TCliente;
class TSalidaAlmacen;

// A customer advance due (VTOANTICOBRO, kind 'A') paid on a customer order or
// sales delivery note.
class TVtoAnticipoCobro : public TVtoAnticipoDe<TCliente, TSalidaAlmacen> {
public:
  TVtoAnticipoCobro();
  ~TVtoAnticipoCobro() override;

  char GetTipo() const override { return 'A'; }

protected:
  // The advance's own customer books it on the advances account, taken as
  // its accounting account.
  void LeerTercero(TCliente& cliente, const std::string& codigo, const std::string& nombre,
                   const std::string& cuenta) const override;
};

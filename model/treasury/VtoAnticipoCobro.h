#pragma once
#include <memory>

#include "model/treasury/VtoAnticipo.h"

class TCliente;
class TSalidaAlmacen;

// A customer advance due (link table VTOANTICOBRO) as the stock documents hold it in
// their advance and due-reference lists: the reference of the document that
// uses the advance, the party, and the document the advance was paid on
// (not owned). The due itself is completed by the treasury.
class TVtoAnticipoCobro : public TVtoAnticipo {
public:
  TVtoAnticipoCobro();
  ~TVtoAnticipoCobro() override;

  TCliente& GetTercero() { return *tercero_; }
  TSalidaAlmacen* GetDocumento() const { return documento_; }
  void SetDocumento(TSalidaAlmacen* documento) { documento_ = documento; }

private:
  std::unique_ptr<TCliente> tercero_;
  TSalidaAlmacen* documento_ = nullptr;
};

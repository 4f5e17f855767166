#pragma once
#include <memory>

#include "model/treasury/VtoAnticipo.h"

class TProveedor;
class TEntradaAlmacen;

// A supplier advance due (link table VTOANTIPAGO) as the stock documents hold it in
// their advance and due-reference lists: the reference of the document that
// uses the advance, the party, and the document the advance was paid on
// (not owned). The due itself is completed by the treasury.
class TVtoAnticipoPago : public TVtoAnticipo {
public:
  TVtoAnticipoPago();
  ~TVtoAnticipoPago() override;

  TProveedor& GetTercero() { return *tercero_; }
  TEntradaAlmacen* GetDocumento() const { return documento_; }
  void SetDocumento(TEntradaAlmacen* documento) { documento_ = documento; }

private:
  std::unique_ptr<TProveedor> tercero_;
  TEntradaAlmacen* documento_ = nullptr;
};

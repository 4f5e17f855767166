#pragma once
#include <memory>

#include "model/treasury/VtoAnticipo.h"

class TProveedor;
class TEntradaAlmacen;

// A supplier advance due (VTOANTIPAGO, kind 'B') paid on a purchase order or
// purchase delivery note. The document the caller attaches (SetDocumento)
// stays the caller's; the one Select creates is the advance's and goes with
// it.
class TVtoAnticipoPago : public TVtoAnticipo {
public:
  TVtoAnticipoPago();
  ~TVtoAnticipoPago() override;

  char GetTipo() const override { return 'B'; }
  int Select(db::Query& query) override;
  std::unique_ptr<TMovimientoCartera> CreateMovimientoInicial() override {
    return MovimientoInicial(false);
  }
  int DeleteMovimientosPosteriores(db::Statement& sql) override;

  TProveedor& GetTercero() { return *tercero_; }
  TEntradaAlmacen* GetDocumento() const { return documento_; }
  void SetDocumento(TEntradaAlmacen* documento);
  // A document made for the advance alone (the owner of a use its document
  // loaded): the advance keeps it and frees it with itself.
  void SetDocumentoPropio(std::unique_ptr<TEntradaAlmacen> documento);

protected:
  void CheckInsert() const override;
  int InsertFila(db::Statement& sql) override;

private:
  std::unique_ptr<TProveedor> tercero_;
  TEntradaAlmacen* documento_ = nullptr;              // the caller's, unless below
  std::unique_ptr<TEntradaAlmacen> documentoPropio_;  // the one Select made
};

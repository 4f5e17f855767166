#pragma once
#include <memory>

#include "model/treasury/VtoAnticipo.h"

class TCliente;
class TSalidaAlmacen;

// A customer advance due (VTOANTICOBRO, kind 'A') paid on a customer order or
// sales delivery note. The document the caller attaches (SetDocumento) stays
// the caller's; the one Select creates is the advance's and goes with it.
class TVtoAnticipoCobro : public TVtoAnticipo {
public:
  TVtoAnticipoCobro();
  ~TVtoAnticipoCobro() override;

  char GetTipo() const override { return 'A'; }
  // Rows found: one per use of the advance, the reference fields from the
  // first.
  int Select(db::Query& query) override;
  std::unique_ptr<TMovimientoCartera> CreateMovimientoInicial() override {
    return MovimientoInicial(true);
  }
  // Deletes the collection (NUMERO above 1, SUBTIPO 'A'); the opening stays.
  int DeleteMovimientosPosteriores(db::Statement& sql) override;

  TCliente& GetTercero() { return *tercero_; }
  TSalidaAlmacen* GetDocumento() const { return documento_; }
  void SetDocumento(TSalidaAlmacen* documento);
  // A document made for the advance alone (the owner of a use its document
  // loaded): the advance keeps it and frees it with itself.
  void SetDocumentoPropio(std::unique_ptr<TSalidaAlmacen> documento);

protected:
  void CheckInsert() const override;
  int InsertFila(db::Statement& sql) override;

private:
  std::unique_ptr<TCliente> tercero_;
  TSalidaAlmacen* documento_ = nullptr;              // the caller's, unless below
  std::unique_ptr<TSalidaAlmacen> documentoPropio_;  // the one Select made
};

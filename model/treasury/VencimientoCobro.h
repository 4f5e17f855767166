#pragma once
#include <memory>

#include "model/treasury/Vencimiento.h"

class TCliente;
class TFacturaSalidaAlmacen;

// A due receivable from a customer on a sales invoice (VENCIMIENTOCOBRO,
// kind 'C'). The invoice is the caller's when attached with SetFactura; the
// one Select creates is the due's and goes with it.
class TVencimientoCobro : public TVencimiento {
public:
  TVencimientoCobro();
  ~TVencimientoCobro() override;

  char GetTipo() const override { return 'C'; }
  // From VIEW_VENCIMIENTOS with the invoice's closing date and till; the
  // movements are not loaded. Rows found.
  int Select(db::Query& query) override;
  // A collected due, then one with an invoice, are refused before the base's
  // guards.
  int Delete(db::Statement& sql) override;
  int32_t GetNumerosVencimiento(db::Query& query) override;
  std::unique_ptr<TMovimientoCartera> CreateMovimientoInicial() override;
  // Debits less credits, each rounded to the cent.
  double GetSumasDebeHaber(db::Query& query) override;
  int DeleteMovimientosPosteriores(db::Statement& sql) override;
  char GetFlagCobro() const override { return cobrado_; }

  int UpdateCobrado(db::Statement& sql);

  char GetCobrado() const { return cobrado_; }
  void SetCobrado(char value) { cobrado_ = value; }
  TCliente& GetCliente() { return *cliente_; }
  const TCliente& GetCliente() const { return *cliente_; }
  TFacturaSalidaAlmacen* GetFactura() const { return factura_; }
  // Attached by the caller: not freed here.
  void SetFactura(TFacturaSalidaAlmacen* factura);

protected:
  int InsertFila(db::Statement& sql) override;
  void MarcarSaldado(db::Statement& sql) override;

private:
  char cobrado_ = 'N';
  std::unique_ptr<TCliente> cliente_;
  TFacturaSalidaAlmacen* factura_ = nullptr;              // not owned unless below
  std::unique_ptr<TFacturaSalidaAlmacen> facturaPropia_;  // the one Select made
};

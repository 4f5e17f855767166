#pragma once
#include <memory>

#include "model/treasury/Vencimiento.h"

class TProveedor;
class TFacturaEntradaAlmacen;

// A due payable to a supplier on a purchase invoice (VENCIMIENTOPAGO, kind
// 'P'). The invoice is the caller's when attached with SetFactura; the one
// Select creates is the due's and goes with it.
class TVencimientoPago : public TVencimiento {
public:
  TVencimientoPago();
  ~TVencimientoPago() override;

  char GetTipo() const override { return 'P'; }
  int Select(db::Query& query) override;
  int Delete(db::Statement& sql) override;
  int32_t GetNumerosVencimiento(db::Query& query) override;
  std::unique_ptr<TMovimientoCartera> CreateMovimientoInicial() override;
  // Credits less debits, each rounded to the cent.
  double GetSumasDebeHaber(db::Query& query) override;
  int DeleteMovimientosPosteriores(db::Statement& sql) override;
  char GetFlagCobro() const override { return pagado_; }

  int UpdatePagado(db::Statement& sql);

  char GetPagado() const { return pagado_; }
  void SetPagado(char value) { pagado_ = value; }
  TProveedor& GetProveedor() { return *proveedor_; }
  const TProveedor& GetProveedor() const { return *proveedor_; }
  TFacturaEntradaAlmacen* GetFactura() const { return factura_; }
  void SetFactura(TFacturaEntradaAlmacen* factura);

protected:
  int InsertFila(db::Statement& sql) override;
  void MarcarSaldado(db::Statement& sql) override;

private:
  char pagado_ = 'N';
  std::unique_ptr<TProveedor> proveedor_;
  TFacturaEntradaAlmacen* factura_ = nullptr;              // the caller's, unless below
  std::unique_ptr<TFacturaEntradaAlmacen> facturaPropia_;  // the one Select made
};

#pragma once
#include <memory>

#include "model/treasury/Vencimiento.h"

class TCliente;
class TDocumentoVenta;
class TFacturaTPV;
class TTicket;

// A due receivable from a customer on a point-of-sale invoice or ticket
// (VENCIMIENTOTPV, kind 'T'). Documents the caller attaches stay the caller's;
// those Select or Assign create are the due's and go with it.
class TVencimientoTPV : public TVencimiento {
public:
  TVencimientoTPV();
  ~TVencimientoTPV() override;

  char GetTipo() const override { return 'T'; }
  // Only number, date, instalment number, concept and amount: the rest keeps
  // what the due holds.
  void SetDatos(db::Command& row) override;
  // The view's row once joined with FACTURA and once with TICKET: 2 rows for
  // a due that exists, everything read from the first.
  int Select(db::Query& query) override;
  int32_t GetNumerosVencimiento(db::Query& query) override;
  double GetSumasDebeHaber(db::Query& query) override;
  // Only the later movements of the point of sale (SUBTIPO 'T').
  int DeleteMovimientosPosteriores(db::Statement& sql) override;
  char GetFlagCobro() const override { return cobrado_; }

  // A copy of another point-of-sale due into this new one, with documents of
  // its own; not the collected flag, the salesperson nor the movements.
  void Assign(const TVencimientoTPV& origen);

  char GetCobrado() const { return cobrado_; }
  void SetCobrado(char value) { cobrado_ = value; }
  TCliente& GetCliente() { return *cliente_; }
  const TCliente& GetCliente() const { return *cliente_; }
  TFacturaTPV* GetFacturaTPV() const { return facturaTPV_; }
  void SetFacturaTPV(TFacturaTPV* factura);
  TTicket* GetTicket() const { return ticket_; }
  void SetTicket(TTicket* ticket);

protected:
  void CheckInsert() const override;
  int InsertFila(db::Statement& sql) override;

private:
  char cobrado_ = 'N';
  std::unique_ptr<TCliente> cliente_;
  // The caller's, unless they are the ones below.
  TFacturaTPV* facturaTPV_ = nullptr;
  TTicket* ticket_ = nullptr;
  // The ones Select or Assign made.
  std::unique_ptr<TFacturaTPV> facturaPropia_;
  std::unique_ptr<TTicket> ticketPropio_;

  // The document whose till and series the due's row and numbers use.
  const TDocumentoVenta* Documento() const;
};

#pragma once
#include <memory>
#include <string>

#include "model/treasury/Vencimiento.h"

// The statements and words that tell an invoice's receivable due from its
// payable one. Each side keeps its own texts; the steps around them are one.
struct TTextosVencimientoFactura {
  const char* titulo;           // the object's title, also Insert's numbering caption
  const char* codigoObjeto;     // the object's code
  const char* select;           // VIEW_VENCIMIENTOS joined with the side's invoice
  const char* insert;           // the side's own row
  const char* numeros;          // the instalment numbers of one invoice
  const char* saldo;            // the movements' suma_debe and suma_haber
  const char* posteriores;      // deletes the movements after the opening one
  const char* estado;           // rewrites the collected or paid flag
  const char* columnaEstado;    // "COBRADO" or "PAGADO"
  const char* tituloEliminar;   // the caption of Delete's refusals
  const char* eliminarSaldado;  // Delete's refusal of a settled due, up to its number
};

// A due on an invoice of either side (VENCIMIENTOCOBRO or VENCIMIENTOPAGO):
// its party (Tercero) and its invoice (Factura), the flag that tells it
// collected or paid, and the steps both sides run alike over their own
// texts. The party travels through tercerocartera; a side names the rest
// that differs as LeerFactura: which of its invoice's fields the select fills.
//
// The invoice is the caller's when attached with SetFactura; the one Select
// creates is the due's and goes with it.
//
// The steps are defined in VencimientoFactura.cpp and instantiated there for
// both sides.
template <class Tercero, class Factura>
class TVencimientoFactura : public TVencimiento {
public:
  ~TVencimientoFactura() override;

  // From VIEW_VENCIMIENTOS with the invoice's date; the movements are not
  // loaded. Rows found.
  int Select(db::Query& query) override;
  // A settled due, then one with an invoice, are refused before the base's
  // guards.
  int Delete(db::Statement& sql) override;
  int32_t GetNumerosVencimiento(db::Query& query) override;
  // Debits less credits (receivable) or credits less debits (payable), each
  // rounded to the cent.
  double GetSumasDebeHaber(db::Query& query) override;
  int DeleteMovimientosPosteriores(db::Statement& sql) override;
  char GetFlagCobro() const override { return estado_; }

  Factura* GetFactura() const { return factura_; }
  // Attached by the caller: not freed here.
  void SetFactura(Factura* factura);

protected:
  explicit TVencimientoFactura(const TTextosVencimientoFactura& textos);

  int InsertFila(db::Statement& sql) override;
  void MarcarSaldado(db::Statement& sql) override;
  // Writes the collected or paid flag.
  int UpdateEstado(db::Statement& sql);

  // The invoice's own fields of the select's row: its date and what else
  // the side joins.
  virtual void LeerFactura(Factura& factura, db::Query& row) const = 0;

  char estado_ = 'N';
  std::unique_ptr<Tercero> tercero_;

private:
  const TTextosVencimientoFactura& textos_;
  Factura* factura_ = nullptr;              // the caller's, unless below
  std::unique_ptr<Factura> facturaPropia_;  // the one Select made
};

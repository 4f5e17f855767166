#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/pos/DocumentoTPV.h"
#include "platform/core/Variant.h"

class TLineaVenta;
class TTicketBai;
class TVencimientoTPV;

// A point-of-sale invoice: one FACTURA row (TIPO_FACTURA 1, beside the sales
// invoices) keyed by number, series and till, its lines in LINEAFACTURA with
// their variants' values in VAL_PROP_LINEAFACTURA, its payment split in
// FACTURA_FP, at most one receivable due and an optional TicketBAI record.
// The series and till are those of the shift's till; the number is the
// caller's (GetPrimerNumeroLibre helps): the invoice never takes one itself.
//
// The treasury builds one only as a reference holder of a due (number, till,
// series, customer, dates), so everything else stays at its default after
// construction. Every operation works on the query or statement handed in,
// in the caller's transaction, and never commits; nothing is caught.
class TFacturaTPV : public TDocumentoTPV {
public:
  TFacturaTPV();
  ~TFacturaTPV() override;

  // ---- the virtual table, in its order
  // Refused, with a box and nothing changed (0), while a due of the invoice
  // was collected or remitted; else the lines, dues, payment split and
  // header. The header's rows deleted.
  int Delete(db::Statement& sql) override;
  // The header by number and series (CAJA_ rewritten; ID_TERMINAL,
  // HORAIMPCUENTA, ID and TICKETBAI_ID as stored), then lines, payments and
  // the due. The header's rows updated; the flags stay as they are.
  int Update(db::Statement& sql) override;
  // The header, lines, due and payments; clears the new and modified flags
  // and tells of the change. The header's rows inserted.
  int Insert(db::Statement& sql) override;
  // Loads the invoice of the number and series set, appending its lines to
  // those held; the payment split is reloaded in every case. The header's
  // row count.
  int Select(db::Query& query) override;
  // Totals from the lines as they are held, or from the grouped documents
  // when there are any. No callback runs.
  void CalculateTotales(db::Query& query) override;
  int UpdateValidado(db::Statement& sql) override;
  // Fills the header from the current row, then loads the customer, lines,
  // due and TicketBAI record on a query of the row's own.
  void SetDatos(db::Command& row) override;
  // True when exactly one stored header has the number and series; loads
  // nothing.
  bool ReloadCabecera(db::Query& query) override;
  int UpdateTicketBaiId(db::Statement& sql) override;
  // Appends the stored lines; the rows the line statement read.
  int LoadLineas(db::Query& query) override;
  // Every stored line of the number and series, whatever till it was
  // written under; rows deleted.
  int DeleteLineas(db::Statement& sql) override;
  // The first number no invoice of the series holds (every till and every
  // kind of invoice counts); it becomes the invoice's number.
  virtual Variant GetPrimerNumeroLibre(db::Query& query);
  virtual int UpdateContado(db::Statement& sql);
  virtual int UpdateCambioObservaciones(db::Statement& sql);

  // ---- non-virtual members
  // Every line numbered from 0 and written into LINEAFACTURA; the entries.
  int SaveLineas(db::Statement& sql);

  // ---- setters of the invoice's own fields: each stores and nothing else
  void SetNumComanda(int32_t value) { NUMCOMANDA = value; }
  void SetReferencia(std::string value) { REFERENCIA = std::move(value); }
  void SetId(std::string value) { ID = std::move(value); }
  void SetHoraImpCuenta(TDateTime value) { HORAIMPCUENTA = value; }
  void SetTpvpcCecabank(std::string value) { TPVPC_CECABANK = std::move(value); }

  // ---- the invoice's own fields
  int32_t NUMCOMANDA = 0;
  std::string REFERENCIA;
  std::string ID;
  TDateTime HORAIMPCUENTA = 0;
  std::string TPVPC_CECABANK;
  // The sales documents the invoice groups, whose discount, base, VAT and
  // surcharge amounts its totals take in place of its lines'. The caller's:
  // the list only refers to them.
  std::vector<TDocumentoVenta*> DocumentosAgrupados;

protected:
  void EnlazarVencimiento(TVencimientoTPV& vencimiento) override;
  // The rebate marks go to the line of the ticket an invoice line was made
  // from; a line without one has no stored line to mark.
  bool EscribeRapel(const TLineaVenta& linea) const override;
};

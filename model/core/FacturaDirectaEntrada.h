#pragma once
#include <memory>
#include <string>

#include "model/core/FacturaDirecta.h"

class TAlbaranCompra;
class TFacturaEntradaAlmacen;

extern template class TFacturaDirecta<TAlbaranCompra, TFacturaEntradaAlmacen>;

// A purchase invoice recorded together with the one delivery note it
// invoices, both made in one operation: the purchase side of
// TFacturaDirectaSalida. The note and the invoice are stored by their own
// classes; this pair drives them and marks the invoice as direct (FDIRECTA 1)
// before every insert or save of it. Its own series, number and total mirror
// the invoice's.
//
// Everything runs on the caller's statement (and query, where given), in the
// caller's transaction; nothing commits. Only Insert validates. Update,
// Delete, CalculateTotales, ClearFirma and the accessors of the note and the
// invoice are TFacturaDirecta's.
class TFacturaDirectaEntrada : public TFacturaDirecta<TAlbaranCompra, TFacturaEntradaAlmacen> {
public:
  TFacturaDirectaEntrada();
  // The note goes first, then the invoice: the members' order.
  ~TFacturaDirectaEntrada() override;

  // Checks series, supplier and warehouse (raising before anything is
  // written), inserts the note (not finalised) and applies its stock, then
  // inserts the invoice dated as the note, numbered from SIGFACTURACOMPRA
  // when it comes with number 0. The invoice's rows; 0 when the note's own
  // insert stored nothing (it has shown why), with the invoice untouched.
  int Insert(db::Statement& sql) override;
  // Insert without the checks, adding the note with the caller's query; the
  // invoice always takes the series' next number.
  virtual int InsertWithQuery(db::Statement& sql, db::Query& query);
  // A new direct invoice is inserted (Insert); a stored one is saved as
  // Update saves it, adding the note with the caller's query.
  virtual int SaveWithQuery(db::Statement& sql, db::Query& query);
  // Loads the note and then the invoice, each by its own key; the invoice's
  // rows. A pair found is not new: its next save updates it.
  int Select(db::Query& query) override;

private:
  void AnadirAlbaran(db::Query& query) override;
  // The series loaded and the invoice numbered from SIGFACTURACOMPRA.
  void NumerarFactura(db::Statement& sql, db::Query& query);
};

#pragma once
#include <memory>
#include <string>

#include "model/core/FacturaDirecta.h"

class TAlbaranVenta;
class TFacturaSalidaAlmacen;

extern template class TFacturaDirecta<TAlbaranVenta, TFacturaSalidaAlmacen>;

// A sales invoice made out together with the one delivery note it invoices,
// both made in one operation. The note and the invoice are stored in their
// own tables by their own classes; this pair only drives them and marks the
// invoice as direct (FDIRECTA 1) before every insert or save of it. Its own
// series, number and total mirror the invoice's.
//
// Everything runs on the caller's statement (and query, where given), in the
// caller's transaction; nothing commits. Only Insert validates. Update,
// Delete, CalculateTotales, ClearFirma and the accessors of the note and the
// invoice are TFacturaDirecta's.
class TFacturaDirectaSalida : public TFacturaDirecta<TAlbaranVenta, TFacturaSalidaAlmacen> {
public:
  TFacturaDirectaSalida();
  // The note goes first, then the invoice: the members' order.
  ~TFacturaDirectaSalida() override;

  // Checks series, customer and warehouse (raising before anything is
  // written), inserts the note (not finalised) and applies its stock, then
  // inserts the invoice built from it, numbered from SIGUIENTEFACTURA when
  // it comes with number 0. The invoice's rows; 0 when the note's own insert
  // stored nothing (it has shown why), with the invoice untouched.
  int Insert(db::Statement& sql) override;
  // Insert without the checks, adding the note with the caller's query. An
  // invoice that comes with number 0 is numbered as Insert numbers it: none
  // is ever stored with number 0.
  virtual int InsertWithQuery(db::Statement& sql, db::Query& query);
  // Update, adding the note to the invoice with the caller's query.
  virtual int SaveWithQuery(db::Statement& sql, db::Query& query);
  // Loads the invoice by the direct invoice's key and rebuilds the note from
  // the invoice's notes, under the key of the first, so that a later save
  // updates the stored pair; the invoice's rows.
  int Select(db::Query& query) override;

private:
  // No series: the note's.
  void AnadirAlbaran(db::Query& query) override;
  // Numbers the invoice from its series' counter when it has no number.
  void NumerarFactura(db::Statement& sql, db::Query& query);
  // Select's last step for the invoice's first note: the rebuilt note takes
  // that stored note's key, date, stock flag and the header values its
  // update writes back, and is no longer new.
  void TomarNotaGuardada(TAlbaranVenta& nota);
};

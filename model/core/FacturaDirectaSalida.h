#pragma once
#include <memory>
#include <string>

#include "model/core/Documento.h"

class TAlbaranVenta;
class TFacturaSalidaAlmacen;

// A sales invoice made out together with the one delivery note it invoices,
// both made in one operation. The note and the invoice are stored in their
// own tables by their own classes; this pair only drives them and marks the
// invoice as direct (FDIRECTA 1) before every insert or save of it. Its own
// series, number and total mirror the invoice's.
//
// Everything runs on the caller's statement (and query, where given), in the
// caller's transaction; nothing commits. Only Insert validates.
class TFacturaDirectaSalida : public TDocumento {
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
  // Saves the note, gives back the goods the stored note had moved and
  // applies the saved note's, then saves the stored invoice rebuilt from the
  // note. 0 when the note's save stored nothing: then no stock moves and the
  // invoice is left alone.
  int Update(db::Statement& sql) override;
  // Update, adding the note to the invoice with the caller's query.
  virtual int SaveWithQuery(db::Statement& sql, db::Query& query);
  // Reverts the note's stock and deletes note and invoice; the invoice's
  // result. An invoice that refuses its delete (a collected or remitted due)
  // undoes the whole call: 0, with note, lines and stock as they were.
  int Delete(db::Statement& sql) override;
  // Loads the invoice by the direct invoice's key and rebuilds the note from
  // the invoice's notes, under the key of the first, so that a later save
  // updates the stored pair; the invoice's rows.
  int Select(db::Query& query) override;
  // Recomputes the note and the invoice rebuilt from it; the invoice keeps
  // the new flag it had.
  void CalculateTotales(db::Query& query) override;
  void ClearLineas() override {}
  void EmptyHook13() override {}
  // A direct invoice gives no caption of its own.
  std::string GetDescripcion() const override { return {}; }
  // Its own signature, then the invoice's.
  void ClearFirma() override;

  TFacturaSalidaAlmacen& GetFactura() { return *factura_; }
  const TFacturaSalidaAlmacen& GetFactura() const { return *factura_; }
  TAlbaranVenta& GetAlbaran() { return *albaran_; }
  const TAlbaranVenta& GetAlbaran() const { return *albaran_; }

private:
  // Inserts the note and applies its stock; false when the note's insert
  // stored nothing.
  bool InsertarAlbaran(db::Statement& sql);
  // The invoice's note list emptied, its advance 0, the note not invoiced,
  // and the note added again (no series: the note's).
  void RehacerFactura(db::Query& query);
  // Numbers the invoice from its series' counter when it has no number.
  void NumerarFactura(db::Statement& sql, db::Query& query);
  // FDIRECTA 1, the invoice inserted, its series and number taken.
  int InsertarFactura(db::Statement& sql);
  // Update's and SaveWithQuery's steps, with the query that adds the note.
  int Guardar(db::Statement& sql, db::Query& query);
  // Select's last step for the invoice's first note: the rebuilt note takes
  // that stored note's key, date, stock flag and the header values its
  // update writes back, and is no longer new.
  void TomarNotaGuardada(TAlbaranVenta& nota);

  std::unique_ptr<TFacturaSalidaAlmacen> factura_;
  std::unique_ptr<TAlbaranVenta> albaran_;
};

#pragma once
#include <memory>
#include <string>

#include "model/core/Documento.h"

class TAlbaranCompra;
class TFacturaEntradaAlmacen;

// A purchase invoice recorded together with the one delivery note it
// invoices, both made in one operation: the purchase side of
// TFacturaDirectaSalida. The note and the invoice are stored by their own
// classes; this pair drives them and marks the invoice as direct (FDIRECTA 1)
// before every insert or save of it. Its own series, number and total mirror
// the invoice's.
//
// Everything runs on the caller's statement (and query, where given), in the
// caller's transaction; nothing commits. Only Insert validates.
class TFacturaDirectaEntrada : public TDocumento {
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
  // Saves the note, takes back out the goods the stored note had brought in
  // and applies the saved note's, then saves the stored invoice rebuilt from
  // the note. 0 when the note's save stored nothing: then no stock moves and
  // the invoice is left alone.
  int Update(db::Statement& sql) override;
  // A new direct invoice is inserted (Insert); a stored one is saved as
  // Update saves it, adding the note with the caller's query.
  virtual int SaveWithQuery(db::Statement& sql, db::Query& query);
  // Reverts the note's stock and deletes note and invoice; the invoice's
  // result. An invoice that refuses its delete (a paid or remitted due)
  // undoes the whole call: 0, with note, lines and stock as they were.
  int Delete(db::Statement& sql) override;
  // Loads the note and then the invoice, each by its own key; the invoice's
  // rows. A pair found is not new: its next save updates it.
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

  TFacturaEntradaAlmacen& GetFactura() { return *factura_; }
  const TFacturaEntradaAlmacen& GetFactura() const { return *factura_; }
  TAlbaranCompra& GetAlbaran() { return *albaran_; }
  const TAlbaranCompra& GetAlbaran() const { return *albaran_; }

private:
  // Inserts the note and applies its stock; false when the note's insert
  // stored nothing.
  bool InsertarAlbaran(db::Statement& sql);
  // The invoice's note list emptied, its advance 0, the note not invoiced,
  // and the note added again.
  void RehacerFactura(db::Query& query);
  // The series loaded and the invoice numbered from SIGFACTURACOMPRA.
  void NumerarFactura(db::Statement& sql, db::Query& query);
  // FDIRECTA 1, the invoice inserted, its series and number taken.
  int InsertarFactura(db::Statement& sql);
  // Update's steps, with the query that adds the note.
  int Guardar(db::Statement& sql, db::Query& query);

  std::unique_ptr<TFacturaEntradaAlmacen> factura_;
  std::unique_ptr<TAlbaranCompra> albaran_;
};

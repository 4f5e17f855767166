#pragma once
#include <memory>
#include <string>

#include "model/core/Documento.h"

// What the purchase and the sales direct invoice do alike: an invoice and the
// one delivery note it invoices, owned here, saved, deleted and recomputed
// together. Albaran is the note's class, Factura the invoice's. Each side
// keeps what tells it apart: its checks on insert, how its invoice is
// numbered and how a stored pair is loaded.
//
// The steps are defined in FacturaDirectaPasos.h and instantiated once, by
// each side's .cpp, for its own pair of classes.
template <class Albaran, class Factura>
class TFacturaDirecta : public TDocumento {
public:
  // The note goes first, then the invoice: the members' order.
  ~TFacturaDirecta() override;

  // Saves the note, takes back the goods the stored note had moved and
  // applies the saved note's, then saves the stored invoice rebuilt from the
  // note. 0 when the note's save stored nothing: then no stock moves and the
  // invoice is left alone.
  int Update(db::Statement& sql) override;
  // Reverts the note's stock and deletes note and invoice; the invoice's
  // result. An invoice that refuses its delete (a settled or remitted due)
  // undoes the whole call: 0, with note, lines and stock as they were.
  int Delete(db::Statement& sql) override;
  // Recomputes the note and the invoice rebuilt from it; the invoice keeps
  // the new flag it had.
  void CalculateTotales(db::Query& query) override;
  void ClearLineas() override {}
  void EmptyHook13() override {}
  // A direct invoice gives no caption of its own.
  std::string GetDescripcion() const override { return {}; }
  // Its own signature, then the invoice's.
  void ClearFirma() override;

  Factura& GetFactura() { return *factura_; }
  const Factura& GetFactura() const { return *factura_; }
  Albaran& GetAlbaran() { return *albaran_; }
  const Albaran& GetAlbaran() const { return *albaran_; }

protected:
  TFacturaDirecta();

  // Inserts the note and applies its stock; false when the note's insert
  // stored nothing.
  bool InsertarAlbaran(db::Statement& sql);
  // The invoice's note list emptied, its advance 0, the note not invoiced,
  // and the note added again (AnadirAlbaran).
  void RehacerFactura(db::Query& query);
  // Adds the note to the invoice: each invoice class takes it its own way.
  virtual void AnadirAlbaran(db::Query& query) = 0;
  // FDIRECTA 1, the invoice inserted, its series and number taken.
  int InsertarFactura(db::Statement& sql);
  // Update's steps, with the query that adds the note.
  int Guardar(db::Statement& sql, db::Query& query);

  std::unique_ptr<Factura> factura_;
  std::unique_ptr<Albaran> albaran_;
};

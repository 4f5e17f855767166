#pragma once
#include <cstdint>
#include <string>

#include "model/core/EntradaAlmacen.h"

class TLineaAlmacen;
class TPosibleProveedor;

// The purchase delivery note (ENTRADAALMACEN with TIPO_ 10): goods a
// supplier brought into one of our warehouses. The purchase proposal (8)
// and the purchase order (9) build on it and save their header through its
// insert and update, which branch on the type where the kinds differ.
//
// The importers build a note from a partner's lines and save it as every
// document is saved here:
//
//   albaran.CalculateTotales(query);
//   if (albaran.Insert(sql) > 0) albaran.ApplyStock(sql);
//   ... commit
//
// Insert answers 0 with nothing of the call left in the transaction (its
// savepoint undone, the number it took handed back); stock moves only after
// an insert that wrote the note, in the same transaction.
class TAlbaranCompra : public TEntradaAlmacen {
public:
  static constexpr int32_t kTipo = 10;

  TAlbaranCompra();
  ~TAlbaranCompra() override;

  // The kind is fixed by the constructor: a loaded row or a caller cannot
  // turn a note into an order.
  void SetTipo(int32_t value) override;

  // ---- loading
  // Loads the header of the key held (joined with its payment method and
  // its Intrastat declaration) and its lines; the header rows found (0 or
  // 1). The new and modified flags are cleared even when nothing was found.
  int Select(db::Query& query) override;
  // The header from the current row of Select's statement. A failed read is
  // shown ("SetDatos - Albarán de Compra: \n\n"); the fields read before it
  // keep their new values.
  void SetDatos(db::Command& row) override;
  // Re-reads the stored header's figures, states and codes without loading
  // any of its objects; the rows found.
  int ReloadCabecera(db::Query& query) override;
  // Replaces the lines with the stored ones, each with its article, VAT
  // types, unit, pack, variant and texts; the quantity by the kind (a note
  // its served quantity when above 0, an order its ordered one, a proposal
  // its own). The statement's rows, one per stored property value. An
  // order's query is left open for it to read on.
  virtual int LoadLineas(db::Query& query);

  // ---- saving (nothing escapes: a failure is shown and answered with 0,
  // everything the call wrote undone, the number and counters put back)
  // DoInsert with the supplier check on.
  int Insert(db::Statement& sql) override;
  // Checks the advance (a note only), the series, payment method, party and
  // warehouse; numbers an order or a note that comes with number 0; writes
  // the header, the lines and (a note) the advance dues. OnChange runs at
  // the end, after a failure too. The header's rows (1), or 0.
  virtual int DoInsert(db::Statement& sql, bool comprobarProveedor);
  // The advance check, then the checks and the header's update, the lines
  // and (a note) the advance dues. A header that is not stored is a
  // failure: no line or due is written for it. The header's rows (1), or 0.
  int Update(db::Statement& sql) override;
  // The links in both directions, the lines, the advance dues and their
  // references, then the header; the header's rows. Errors reach the
  // caller; no stock is reverted and nothing is given back to the
  // documents the lines came from.
  int Delete(db::Statement& sql) override;
  // The links from and to the note, then its lines; the links deleted.
  virtual int DeleteReferencias(db::Statement& sql);

  // ---- lines, totals and stock
  // Renumbers the lines, lets each recompute its amounts and adds them up
  // into the header's totals. Runs no statement.
  void CalculateTotales(db::Query& query) override;
  // Only a stored note whose stock is not applied moves it: the lines of
  // articles that move stock enter the line's warehouse (the note's where
  // the line has none), creating the stock rows and variants they lack;
  // then the flag is set and stored. 1 when it moved stock, else 0.
  int ApplyStock(db::Statement& sql) override;
  // The same taken back out, only while the flag is set; nothing is
  // created. The flag is cleared and stored. 1 when it moved stock, else 0.
  int RevertStock(db::Statement& sql) override;
  // Whether exactly one row holds the note's key.
  bool ExisteNumero(db::Query& query);
  // Writes the held stock flag ("S"/"N") to the stored row; rows affected.
  int UpdateStockFlag(db::Statement& sql);
  // The line's four discount amounts, each on what the ones before left.
  // Rounds nothing and changes no other field.
  void CalculateDescuentosLinea(TLineaAlmacen& linea) const;

  // Moves the stored document from the old series and number to the ones it
  // holds now, with every row that carries its key. A failure is shown
  // ("UpdateNumeración - Albarán de Compra: \n\n") and undone whole. The
  // header's rows affected, or 0.
  int UpdateNumeracion(db::Statement& sql, int32_t serieAntes, int32_t numeroAntes);

  // ---- links to other purchase documents
  // Takes the pending lines of a purchase document (an order, loaded with
  // its lines) into this note. An empty note first takes its header and a
  // number that moves no counter from it; an order's prospect supplier
  // becomes a supplier on the way (its code asked for while the one it
  // would take is in use; cancelling raises with an empty text). A note
  // with lines takes them only from a document of its series and supplier.
  // Each line taken is served whole on the source's stored row and linked
  // both ways; a line of an article with dynamic property values is split
  // per chosen variant. 1 when lines were taken, else 0. Catches nothing:
  // what ran stays in the caller's transaction.
  int TraspasarPosibleProveedor(TAlbaranCompra* origen, db::Query& query, db::Statement& sql);
  // One unloaded purchase order (proposal) per distinct order (proposal)
  // the note's lines are linked to, appended to the list; the rows the
  // statement delivered. A failure is shown and the list keeps what it got.
  int GetReferencias(db::Statement& sql, TListaDocumentos& documentos) override;
  int GetReferenciasPropuestas(db::Statement& sql, TListaDocumentos& documentos);
  // Loads each listed order and stores its served state; the rows of the
  // last update. A failure is shown.
  int UpdateServido(db::Statement& sql, TListaDocumentos& documentos) override;

  // The prospect supplier of a proposal or an order; a note has none.
  virtual TPosibleProveedor* GetPosibleProveedor() { return nullptr; }

  void EmptyHook13() override {}
  void EmptyHook30() {}
  void EmptyHook31() {}
  void EmptyHook34() {}

protected:
  // The prospect supplier's code of a proposal or an order; a note has
  // none.
  virtual std::string GetCodigoPosibleProveedor() const { return {}; }
  // Whether the prospect supplier of that code is stored.
  virtual bool ExistePosibleProveedor(db::Query&) { return false; }

private:
  // DoInsert's and Update's steps after the advance check; raise on a
  // failure.
  int InsertarDocumento(db::Statement& sql, bool comprobarProveedor);
  int ActualizarDocumento(db::Statement& sql);
  // The series, payment method, party and warehouse checks, in that order.
  void CheckCabecera(db::Query& query, bool comprobarTercero);
  void CheckTercero(db::Query& query);
  // Binds every header parameter the statement holds.
  void BindCabecera(db::Command& sql) const;
  // A note's advance above its rounded total is refused; one that reaches
  // it marks the note paid.
  void CheckAnticipo();
  // Shows a save's failure as the kind shows it.
  void MostrarError(const char* operacion, const std::string& texto) const;
  // Whether the document's stock moves at all.
  bool MueveStockAhora() const;
  // TraspasarPosibleProveedor's split: a line of an article with dynamic
  // property values becomes one line per variant with a chosen quantity.
  void DesglosarLineas();
  // ApplyStock's and RevertStock's walk; s is -1 to bring goods in, 1 to
  // take them back out.
  void MoverStock(db::Statement& sql, double s);
};

#pragma once
#include <cstdint>

#include "model/core/EntradaAlmacen.h"

// The purchase delivery note (ENTRADAALMACEN with TIPO_ 10): goods a
// supplier brought into one of our warehouses. The importers build one from
// a partner's lines and save it as every document is saved here:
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

  // The kind is fixed: whatever a loaded row or a caller says, it stays 10.
  int GetTipo() const override { return kTipo; }
  void SetTipo(int32_t value) override;

  // Bases, VAT and totals from the lines' own amounts (each line has done
  // its RecalcularImportes); no query is needed yet, the signature is the
  // documents' one.
  void CalculateTotales(db::Query& query) override;
  // Checks the note (series, supplier, warehouse: a note without one of them
  // raises with its text before anything runs), keeps a number already set
  // or takes the next one of the series and moves the counter, then writes
  // the ENTRADAALMACEN row and its lines. Everything runs inside a savepoint:
  // a database error undoes the call and passes to the caller; a header that
  // was not written (0 rows) undoes it and answers 0. The lines written
  // otherwise. Stock is not touched.
  int Insert(db::Statement& sql) override;
  // Adds each line's quantity to the stock row of its article in the note's
  // warehouse; an article that has no row there gets one holding the
  // quantity, so goods that came in are never lost from the count. Articles
  // that do not move stock are left alone. The lines whose stock moved.
  int ApplyStock(db::Statement& sql) override;
};

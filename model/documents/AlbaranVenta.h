#pragma once
#include <optional>

#include "model/core/SalidaAlmacen.h"

class TLineaAlmacen;

// The sales delivery note (TIPO_ 10) on the goods-out document: its totals,
// the discounts of a line and its stock movement. The customer order and
// the quote build on it.
class TAlbaranVenta : public TSalidaAlmacen {
public:
  TAlbaranVenta();

  // Renumbers the lines 0, 1, 2 ..., lets each recompute its amounts and
  // adds them up into the header's totals; OnBeforeCalculate at the start,
  // OnChange at the end. Runs no statement.
  void CalculateTotales(db::Query& query) override;
  // Only a stored note moves stock: the lines of articles that move it
  // (their kits' components and selected variants too) leave the line's
  // warehouse, or the note's where the line has none, and every stock row
  // moved is marked not synchronised; then the flag is set and stored.
  // 1 when it moved stock and stored the flag, 0 when it did nothing (the
  // flag already set, or the note not stored). Database errors are raised;
  // what moved before one stays for the caller to roll back.
  int ApplyStock(db::Statement& sql) override;
  // The same with the quantities added back, only while the flag is set;
  // the flag is cleared and stored.
  int RevertStock(db::Statement& sql) override;

  // Whether exactly one row holds the note's key.
  bool ExisteNumero(db::Query& query);
  // Writes the held stock flag ("S"/"N") to the stored row; rows affected.
  int UpdateStockFlag(db::Statement& sql);
  // The line's four discount amounts from its price, quantity and the
  // percentages, each on what the ones before left. Rounds nothing and
  // changes no other field.
  void CalculateDescuentosLinea(TLineaAlmacen& linea) const;

protected:
  // A sales delivery note earns over its lines, dated by its own date; a
  // line counts its total with every tax and levy on it.
  std::optional<TDatosPuntos> GetDatosPuntos() const override;

private:
  // ApplyStock's and RevertStock's movement; s is 1 to take the goods out,
  // -1 to put them back.
  void MoverStock(db::Statement& sql, double s);
};

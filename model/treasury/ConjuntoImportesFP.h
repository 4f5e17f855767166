#pragma once
#include <memory>

#include "model/core/ListaPropia.h"
#include "model/treasury/FormaPago.h"

namespace db {
class Command;
}

// One payment method of a point-of-sale document and the amount paid by it.
struct TImporteFP {
  TFormaPago formaPago;  // owned by the item
  double importe = 0;
};

// The split of a point-of-sale document's payment among payment methods, with
// the running total that the document stores as its OTRASFP column. The set
// owns its items.
class TConjuntoImportesFP {
public:
  TConjuntoImportesFP() = default;
  TConjuntoImportesFP(const TConjuntoImportesFP&) = delete;
  TConjuntoImportesFP& operator=(const TConjuntoImportesFP&) = delete;

  // A method loaded from the row (its SetDatos) with the amount; the amount
  // goes to the total. A row the method cannot load leaves the set as it was.
  void AddImporte(db::Command& row, double importe);
  // No items, total 0.
  void Clear();
  // The item at the position; raises the list-index error outside the list.
  TImporteFP* GetItem(int index) const { return items_.Get(index); }
  int Count() const { return items_.Count(); }

  // Sets the total without touching the items.
  void SetTotal(double value) { total_ = value; }
  double GetTotal() const { return total_; }

private:
  TListaPropia<TImporteFP> items_;
  double total_ = 0;
};

#pragma once
#include <memory>

#include "platform/core/DateTime.h"

class TAlmacen;
class TDesglose;

namespace db {
class Statement;
}  // namespace db

// The stock of one article variant in one warehouse: a row of DESG_ALMACEN,
// found by warehouse, article and variant number together.
//
// The variant owns its stock entries and is borrowed here: the article code
// and the variant number of every statement come from it. Without a variant
// the three statements run nothing and return 0. None of them changes a field
// in memory, and stock moves by one relative statement evaluated by the
// database, so two workstations moving the same row never overwrite each
// other's result. Database errors reach the caller, which rolls back.
class TStock {
public:
  TStock();
  ~TStock();
  TStock(const TStock&) = delete;
  TStock& operator=(const TStock&) = delete;

  // Copies the figures, the registration date and the warehouse, and takes
  // the other's variant (the variant that copies its entries points them at
  // itself).
  void Assign(const TStock& other);

  // Inserts the row; a registration date of 0 stores the current moment.
  int Insert(db::Statement& sql);
  // Writes minimum and maximum only: the stored stock and date stay.
  int UpdateExMinMax(db::Statement& sql);
  // Takes the quantity off the stored stock (a negative one adds to it).
  int DecrementStock(db::Statement& sql, double cantidad);

  void SetStock(double value) { stock_ = value; }
  void SetExMin(double value) { exMin_ = value; }
  void SetExMax(double value) { exMax_ = value; }
  double GetStock() const { return stock_; }
  double GetExMin() const { return exMin_; }
  double GetExMax() const { return exMax_; }
  // Set only by Assign: a stock read from its row leaves it 0.
  TDateTime GetFechaAlta() const { return fechaAlta_; }

  TAlmacen& GetAlmacen() { return *almacen_; }
  const TAlmacen& GetAlmacen() const { return *almacen_; }

  void SetDesglose(TDesglose* desglose) { desglose_ = desglose; }
  TDesglose* GetDesglose() const { return desglose_; }

private:
  // Binds :almacen_, :articulo_ and :desglose_; false when a code is longer
  // than its column, so that no row can be meant.
  bool BindClave(db::Statement& sql) const;

  std::unique_ptr<TAlmacen> almacen_;
  double stock_ = 0;
  double exMin_ = 0;
  double exMax_ = 0;
  TDateTime fechaAlta_ = 0;
  TDesglose* desglose_ = nullptr;
};

#pragma once
#include <memory>

#include "platform/core/DateTime.h"

class TAlmacen;
class TDesglose;

namespace db {
class Command;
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

  // Warehouse code, stock, minimum and maximum from a DESG_ALMACEN row;
  // the registration date stays.
  void SetDatos(db::Command& row);
  // Inserts the row; a registration date of 0 stores the current moment.
  int Insert(db::Statement& sql);
  // Inserts the row with no registration date, as the variant's own insert
  // of its list has always done. The caller checks the codes.
  int InsertSinFechaAlta(db::Statement& sql);
  // Writes minimum and maximum only: the stored stock and date stay.
  int UpdateExMinMax(db::Statement& sql);
  // Takes the quantity off the stored stock (a negative one adds to it).
  int DecrementStock(db::Statement& sql, double cantidad);

  void SetStock(double value) { d_.stock = value; }
  void SetExMin(double value) { d_.exMin = value; }
  void SetExMax(double value) { d_.exMax = value; }
  double GetStock() const { return d_.stock; }
  double GetExMin() const { return d_.exMin; }
  double GetExMax() const { return d_.exMax; }
  // Set only by Assign: a stock read from its row leaves it 0.
  TDateTime GetFechaAlta() const { return d_.fechaAlta; }

  TAlmacen& GetAlmacen() { return *almacen_; }
  const TAlmacen& GetAlmacen() const { return *almacen_; }

  void SetDesglose(TDesglose* desglose) { desglose_ = desglose; }
  TDesglose* GetDesglose() const { return desglose_; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    double stock = 0;
    double exMin = 0;
    double exMax = 0;
    TDateTime fechaAlta = 0;
  };

  // Binds what the statement's text names from the table, its key among
  // it; false, with nothing bound, when a code of the key is longer than its
  // column, so that no row can be meant.
  bool BindClave(db::Statement& sql) const;

  Datos d_;
  std::unique_ptr<TAlmacen> almacen_;
  // Borrowed: the variant whose list owns this entry.
  TDesglose* desglose_ = nullptr;
};

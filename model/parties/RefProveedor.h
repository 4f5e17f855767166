#pragma once
#include <string>

#include "model/articles/ArticuloDeSatelites.h"

namespace db {
class Query;
class Statement;
}  // namespace db

// The code under which one supplier knows one of our articles (table
// REFSPROVEEDOR). It belongs to the article's list of references, which owns
// it; the article it points back to (its owner) lends the unit, VAT type,
// subfamily, family and usual supplier that the row repeats.
class TRefProveedor {
public:
  TRefProveedor() = default;

  // Writes the row with the reference's own three codes and the owner's
  // classification. Nothing is written, and 0 returned, without a reference
  // text or without an owner. A code longer than its column raises; database
  // errors reach the caller.
  int Insert(db::Statement& sql);
  // True when a row holds all three codes.
  bool Exists(db::Query& query);

  void SetArticulo(std::string codigo) { d_.articulo = std::move(codigo); }
  void SetProveedor(std::string codigo) { d_.proveedor = std::move(codigo); }
  void SetRefArticulo(std::string referencia) { d_.refArticulo = std::move(referencia); }
  void SetOwner(TArticuloDeSatelites* articulo) { owner_ = articulo; }
  const std::string& GetArticulo() const { return d_.articulo; }
  const std::string& GetProveedor() const { return d_.proveedor; }
  const std::string& GetRefArticulo() const { return d_.refArticulo; }
  TArticuloDeSatelites* GetOwner() const { return owner_; }

  // The widths of the three key columns.
  static constexpr size_t kAnchoArticulo = 14;
  static constexpr size_t kAnchoProveedor = 10;
  static constexpr size_t kAnchoRefArticulo = 30;

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    std::string articulo;
    std::string proveedor;
    std::string refArticulo;
  };

  Datos d_;
  // Borrowed: the article whose list owns this reference.
  TArticuloDeSatelites* owner_ = nullptr;
};

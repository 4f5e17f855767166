#pragma once
#include <string>

class TArticulo;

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

  void SetArticulo(std::string codigo) { articulo_ = std::move(codigo); }
  void SetProveedor(std::string codigo) { proveedor_ = std::move(codigo); }
  void SetRefArticulo(std::string referencia) { refArticulo_ = std::move(referencia); }
  void SetOwner(TArticulo* articulo) { owner_ = articulo; }
  const std::string& GetArticulo() const { return articulo_; }
  const std::string& GetProveedor() const { return proveedor_; }
  const std::string& GetRefArticulo() const { return refArticulo_; }
  TArticulo* GetOwner() const { return owner_; }

  // The widths of the three key columns.
  static constexpr size_t kAnchoArticulo = 14;
  static constexpr size_t kAnchoProveedor = 10;
  static constexpr size_t kAnchoRefArticulo = 30;

private:
  std::string articulo_;
  std::string proveedor_;
  std::string refArticulo_;
  TArticulo* owner_ = nullptr;
};

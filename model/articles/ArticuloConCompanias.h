#pragma once
#include <memory>

class TArticulo;

// An article created together with the five objects it borrows: a unit, a
// sale VAT type, a subfamily holding a family of its own, a family and a
// supplier, all new and empty. Destroying the holder frees them in the order
// the article's users rely on: the subfamily's family, the subfamily, the
// family (unless it is the subfamily's, which a load may have made it), the
// unit, the VAT type and the supplier, then the article.
//
// Kits, extras and tariff lines hold their articles this way; a subfamily's
// article list takes them with Release.
class TArticuloConCompanias {
public:
  // The pointer that frees an article with its companions.
  using Ptr = std::unique_ptr<TArticulo, void (*)(TArticulo*)>;

  TArticuloConCompanias();
  ~TArticuloConCompanias();
  TArticuloConCompanias(TArticuloConCompanias&&) noexcept = default;
  TArticuloConCompanias& operator=(TArticuloConCompanias&&) noexcept = default;

  TArticulo& operator*() const { return *articulo_; }
  TArticulo* operator->() const { return articulo_.get(); }
  TArticulo* Get() const { return articulo_.get(); }

  // Hands the article over with its companions; the holder is empty after.
  Ptr Release() { return std::move(articulo_); }

  // A new article with five new companions attached.
  static Ptr Crear();
  // Frees the companions attached to the article (those present), then the
  // article. Null does nothing.
  static void Liberar(TArticulo* articulo);

private:
  Ptr articulo_;
};

#pragma once
#include <memory>

class TArticulo;

// An article created together with its five companions: a unit, a sale VAT
// type, a subfamily holding a family of its own, a family and a supplier, all
// new and empty, handed to the article in one TArticulo::Companias. The
// article owns them and frees them first when it goes, in the order its users
// rely on: the subfamily's family, the subfamily, the family, the unit, the
// VAT type and the supplier.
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

  // What the new subfamily holds as its family.
  enum class FamiliaDeSubFamilia {
    Propia,         // a new family of its own
    LaDelArticulo,  // the article's family object (kits store their
                    // family's code through the subfamily)
    Ninguna,        // none: an article about to copy another (Assign) then
                    // gives it one of its own, a copy of the other's family
  };

  // A new article with five new companions attached.
  static Ptr Crear(FamiliaDeSubFamilia familia = FamiliaDeSubFamilia::Propia);
  // Frees the article, and with it the companions it owns. Null does
  // nothing.
  static void Liberar(TArticulo* articulo);

private:
  Ptr articulo_;
};

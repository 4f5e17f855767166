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

  // The article is made with its companions when first asked for: a
  // document line that is loaded or given an article by its caller never
  // builds one of its own.
  TArticulo& operator*() const { return *Get(); }
  TArticulo* operator->() const { return Get(); }
  TArticulo* Get() const {
    if (!articulo_ && !entregado_) articulo_ = Crear();
    return articulo_.get();
  }

  // Hands the article over with its companions; the holder is empty after.
  Ptr Release() {
    Get();
    entregado_ = true;
    return std::move(articulo_);
  }

  // From now on the holder shows the caller's article, which it never
  // frees: the lines of a run that saves many documents take the run's
  // loaded article instead of a copy each. The caller keeps the article
  // alive, and as it is, while the holder is used; an article the holder
  // made before is freed.
  void TomaPrestado(TArticulo& articulo) {
    articulo_ = Ptr(&articulo, &NoLiberar);
    entregado_ = false;
  }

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
  static void NoLiberar(TArticulo*) {}

  mutable Ptr articulo_{nullptr, &Liberar};
  bool entregado_ = false;  // Release handed it over: no other is made
};

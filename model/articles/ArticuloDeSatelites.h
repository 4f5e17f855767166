#pragma once
#include <string>

class TAlmacen;
namespace db {
class Command;
}  // namespace db

// An article as its satellite rows see it. A stock row in a warehouse
// (TAlmacen) and a supplier reference (TRefProveedor) write the article's
// code and classification beside their own columns, and a stock row's copy
// copies its article too. The article (TArticulo) is one; the satellites
// know it only through this, so that they never include the header of the
// article that holds them.
class TArticuloDeSatelites {
public:
  virtual const std::string& GetArticulo() const = 0;
  // Whether the code fits its column; CheckLongitudCodigo raises when it
  // does not: a cut code would write to another article.
  virtual bool CabeCodigo() const = 0;
  virtual void CheckLongitudCodigo() const = 0;
  // Binds :magnitud_, :iva_, :subfamilia_ and :familia_ from the article's
  // classification, each NULL when empty (the VAT type when not above 0).
  virtual void BindClasificacion(db::Command& command) const = 0;
  // The usual supplier's code.
  virtual const std::string& GetCodigoProveedor() const = 0;
  virtual bool GetAfectaStock() const = 0;
  // The other's article copied into this one (TArticulo::Assign).
  virtual void AsignarArticulo(const TArticuloDeSatelites& otro) = 0;
  // Whether the stock row is one of this article's own list.
  virtual bool EsAlmacenPropio(const TAlmacen* almacen) const = 0;

protected:
  ~TArticuloDeSatelites() = default;
};

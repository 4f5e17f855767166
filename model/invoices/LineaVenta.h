#pragma once
#include <string>

// A line of a point-of-sale ticket or invoice. So far it carries what the
// loyalty points read of it: the codes of its article, of the article's
// subfamily and brand, and its amounts. The rest of the line comes with the
// point-of-sale documents.
class TLineaVenta {
public:
  TLineaVenta() = default;
  virtual ~TLineaVenta() = default;
  TLineaVenta(const TLineaVenta&) = delete;
  TLineaVenta& operator=(const TLineaVenta&) = delete;

  void SetArticulo(std::string value) { articulo_ = std::move(value); }
  const std::string& GetArticulo() const { return articulo_; }
  void SetSubFamilia(std::string value) { subFamilia_ = std::move(value); }
  const std::string& GetSubFamilia() const { return subFamilia_; }
  void SetMarca(std::string value) { marca_ = std::move(value); }
  const std::string& GetMarca() const { return marca_; }

  void SetImporteTotal(double value) { IMPORTETOTAL = value; }
  double GetImporteTotal() const { return IMPORTETOTAL; }
  void SetImporteIva(double value) { IMPORTEIVA = value; }
  double GetImporteIva() const { return IMPORTEIVA; }
  void SetImporteRecargo(double value) { IMPORTERECARGO = value; }
  double GetImporteRecargo() const { return IMPORTERECARGO; }

private:
  std::string articulo_;
  std::string subFamilia_;
  std::string marca_;
  double IMPORTETOTAL = 0;
  double IMPORTEIVA = 0;
  double IMPORTERECARGO = 0;
};

#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TAlmacen;
class TConjuntoTextos;
class TEntradaAlmacen;
class TSalidaAlmacen;

namespace db {
class Query;
class Statement;
}  // namespace db

// The key of a stored line: its document's type, series and number, its own
// NUM_LIN, and the side (LINEASALIDA for a goods-out owner, LINEAENTRADA for
// a goods-in one).
struct TClaveLinea {
  bool salida = true;
  int32_t tipo = 0;
  int32_t serie = 0;
  int32_t numero = 0;
  int32_t numLin = 0;
};

// One line of a stock document: a quote, customer order or sales delivery
// note (LINEASALIDA), or a purchase proposal, supplier order or purchase
// delivery note (LINEAENTRADA). The line belongs to at most one document,
// held in Salida or Entrada (never owned); it owns its warehouse and its free
// texts.
//
// So far it stores its key, article code, warehouse, the tax amounts and the
// served, ordered and bought states; the rest of the row comes with the
// delivery notes.
class TLineaAlmacen {
public:
  TLineaAlmacen();
  virtual ~TLineaAlmacen();
  TLineaAlmacen(const TLineaAlmacen&) = delete;
  TLineaAlmacen& operator=(const TLineaAlmacen&) = delete;

  // Copies every field, the owner references included (the caller then sets
  // them); the warehouse into this line's own, the texts re-owned by this line.
  void Assign(const TLineaAlmacen& other);

  // The stored key, or none while the line has no document.
  std::optional<TClaveLinea> GetClave() const;

  // True when the line's row is stored. Raises without an owner document.
  bool Exists(db::Query& query);
  // The line's row, then its texts; rows affected by the line's own
  // statement. Database errors reach the caller.
  virtual int Insert(db::Statement& sql);
  // The line's row, then its texts rewritten; rows affected by the line's
  // own statement.
  virtual int Update(db::Statement& sql);

  TSalidaAlmacen* Salida = nullptr;
  TEntradaAlmacen* Entrada = nullptr;

  TAlmacen& GetAlmacen() { return *almacen_; }
  const TAlmacen& GetAlmacen() const { return *almacen_; }
  TConjuntoTextos& GetTextos() { return *textos_; }
  const TConjuntoTextos& GetTextos() const { return *textos_; }

  // -1 until the document numbers it.
  void SetNumLin(int32_t value) { numLin_ = value; }
  int32_t GetNumLin() const { return numLin_; }
  void SetArticulo(std::string value) { articulo_ = std::move(value); }
  const std::string& GetArticulo() const { return articulo_; }
  // The codes of the article's subfamily and brand, as the loyalty rules
  // match them.
  void SetSubFamilia(std::string value) { subFamilia_ = std::move(value); }
  const std::string& GetSubFamilia() const { return subFamilia_; }
  void SetMarca(std::string value) { marca_ = std::move(value); }
  const std::string& GetMarca() const { return marca_; }
  void SetServido(int32_t value) { servido_ = value; }
  int32_t GetServido() const { return servido_; }
  void SetPedido(int32_t value) { pedido_ = value; }
  int32_t GetPedido() const { return pedido_; }
  void SetComprado(int32_t value) { comprado_ = value; }
  int32_t GetComprado() const { return comprado_; }
  void SetImporteTotal(double value) { importeTotal_ = value; }
  double GetImporteTotal() const { return importeTotal_; }
  void SetImporteIva(double value) { importeIva_ = value; }
  double GetImporteIva() const { return importeIva_; }
  void SetImporteRecargo(double value) { importeRecargo_ = value; }
  double GetImporteRecargo() const { return importeRecargo_; }
  void SetImpIvaTasas(double value) { impIvaTasas_ = value; }
  double GetImpIvaTasas() const { return impIvaTasas_; }
  void SetImpRecargoTasas(double value) { impRecargoTasas_ = value; }
  double GetImpRecargoTasas() const { return impRecargoTasas_; }

private:
  // The owner's key; raises without an owner document.
  TClaveLinea Clave(const char* operacion) const;
  void BindFila(db::Statement& sql, const TClaveLinea& clave) const;

  std::string articulo_;
  std::string subFamilia_;
  std::string marca_;
  int32_t numLin_ = -1;
  double importeTotal_ = 0;
  double importeIva_ = 0;
  double importeRecargo_ = 0;
  double impIvaTasas_ = 0;
  double impRecargoTasas_ = 0;
  std::unique_ptr<TAlmacen> almacen_;
  std::unique_ptr<TConjuntoTextos> textos_;
  int32_t servido_ = 0;
  int32_t pedido_ = 0;
  int32_t comprado_ = 0;
};

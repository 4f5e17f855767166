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
  void SetNumLin(int32_t value) { d_.numLin = value; }
  int32_t GetNumLin() const { return d_.numLin; }
  void SetArticulo(std::string value) { d_.articulo = std::move(value); }
  const std::string& GetArticulo() const { return d_.articulo; }
  // The codes of the article's subfamily and brand, as the loyalty rules
  // match them.
  void SetSubFamilia(std::string value) { d_.subFamilia = std::move(value); }
  const std::string& GetSubFamilia() const { return d_.subFamilia; }
  void SetMarca(std::string value) { d_.marca = std::move(value); }
  const std::string& GetMarca() const { return d_.marca; }
  void SetServido(int32_t value) { d_.servido = value; }
  int32_t GetServido() const { return d_.servido; }
  void SetPedido(int32_t value) { d_.pedido = value; }
  int32_t GetPedido() const { return d_.pedido; }
  void SetComprado(int32_t value) { d_.comprado = value; }
  int32_t GetComprado() const { return d_.comprado; }
  void SetImporteTotal(double value) { d_.importeTotal = value; }
  double GetImporteTotal() const { return d_.importeTotal; }
  void SetImporteIva(double value) { d_.importeIva = value; }
  double GetImporteIva() const { return d_.importeIva; }
  void SetImporteRecargo(double value) { d_.importeRecargo = value; }
  double GetImporteRecargo() const { return d_.importeRecargo; }
  void SetImpIvaTasas(double value) { d_.impIvaTasas = value; }
  double GetImpIvaTasas() const { return d_.impIvaTasas; }
  void SetImpRecargoTasas(double value) { d_.impRecargoTasas = value; }
  double GetImpRecargoTasas() const { return d_.impRecargoTasas; }

private:
  struct Columnas;  // the column table, in the source

  // The line's own values; the key's other columns are its document's.
  struct Datos {
    std::string articulo;
    std::string subFamilia;  // not stored: the loyalty rules read it
    std::string marca;       // likewise
    int32_t numLin = -1;
    double importeTotal = 0;
    double importeIva = 0;
    double importeRecargo = 0;
    double impIvaTasas = 0;
    double impRecargoTasas = 0;
    int32_t servido = 0;
    int32_t pedido = 0;
    int32_t comprado = 0;
  };

  // The owner's key; raises without an owner document.
  TClaveLinea Clave(const char* operacion) const;
  int Escribir(db::Statement& sql, const TClaveLinea& clave, bool insertar);

  Datos d_;
  std::unique_ptr<TAlmacen> almacen_;
  std::unique_ptr<TConjuntoTextos> textos_;
};

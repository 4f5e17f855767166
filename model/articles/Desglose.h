#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/core/ListaPropia.h"
#include "model/core/ObjetoGestion.h"
#include "platform/core/DateTime.h"

class TAlmacen;
class TArticulo;
class TCodigoBarras;
class TPropiedad;
class TStock;
class TValorPropiedad;

// A variant of an article (table DESGLOSE, keyed by article code and variant
// number): one combination of the article's property values with prices,
// margins, factors, costs, levy, purchase discount, expiry date and image of
// its own, its stock per warehouse (DESG_ALMACEN) and its bar codes
// (CODIGOBARRAS under its number).
//
// The values are held in the order of the owner article's properties; each
// points to this variant and to a property copy that the variant owns and
// frees with the value. A variant whose properties all have fixed values is
// a fixed variant: only those are stored and keep stock of their own. One
// with a variable-valued property lives on a document line only, and its
// stock movements go to the article's ARTALMACEN row.
//
// The owner article is borrowed: it gives the article code, the factors, the
// levy kind, AFECTA_STOCK, the properties and the subfamily. Statements run
// on the caller's query or statement and transaction; nothing commits and
// database errors reach the caller, which rolls back.
class TDesglose : public TObjetoGestion {
public:
  TDesglose();
  ~TDesglose() override;
  TDesglose(const TDesglose&) = delete;
  TDesglose& operator=(const TDesglose&) = delete;

  // Frees the bar codes and resets the margins and the expiry date; number,
  // prices, factors, costs, levy, image, values and stock stay.
  void Clear() override;
  // Reads the variant from the rows of the variant set's query, consuming
  // every consecutive row of its number: its values from the rows of the
  // first warehouse, one stock entry per warehouse. Leaves the data set on
  // the next variant's first row, or at its end.
  void SetDatos(db::Command& row) override;
  // True when the owner article has a stored variant of this number.
  bool Exists(db::Query& query) override;
  // Writes a fixed variant with its values, stock rows and the bar codes no
  // row holds yet; a variable-valued one writes nothing. Either way the
  // variant is no longer new. Returns the DESGLOSE rows written.
  int Insert(db::Statement& sql) override;
  // Variants load through their set: there is nothing to look up here.
  int Select(db::Query& query) override;
  // Variants are not deleted one by one: nothing is run and the result is 0.
  int Delete(db::Statement& sql) override;
  // Rewrites the row, then brings the stock rows and bar codes in line with
  // the lists. The property values are not touched.
  int Update(db::Statement& sql) override;
  // As Update; the stored stock rows (bar codes) missing from the list are
  // deleted only when asked, so that a list that was never loaded does not
  // take the stored ones away.
  int Update(db::Statement& sql, bool purgarStock, bool purgarCodigos);
  // Writes the six prices only.
  int UpdateTarifas(db::Statement& sql);

  // Copies every field, the owner article and the state flags, the values
  // (without property copies: the caller attaches them) and the stock
  // entries; not the bar codes.
  void Assign(const TDesglose& other);

  // --- Values ---------------------------------------------------------------
  // Appends a value pointing to this variant, without property copy.
  TValorPropiedad* AddValor();
  // Gives the value at the position a new property copy of its own (the old
  // one is freed) and returns it, empty, for the caller to fill.
  TPropiedad* NuevaPropiedadCopia(int index);
  int GetValoresCount() const { return valores_.Count(); }
  TValorPropiedad* GetValor(int index) const;
  void ClearValores();
  // One DESG_PROP_VAL row per value, from the last to the first; values
  // without property are skipped. Returns the rows written.
  int InsertValores(db::Statement& sql);

  // --- Stock ----------------------------------------------------------------
  // Appends an empty stock entry (or the one given) pointing to this variant.
  TStock* AddStock();
  TStock* AddStock(std::unique_ptr<TStock> stock);
  int GetStockCount() const { return stock_.Count(); }
  TStock* GetStock(int index) const;
  void ClearStock();
  // Replaces the list by the stored rows; returns how many.
  int LoadStock(db::Query& query);
  // Inserts every entry without registration date; returns the rows written.
  int InsertStock(db::Statement& sql);
  // Deletes the stored rows of warehouses missing from the list (only when
  // asked), then updates minimum and maximum of the listed rows that exist
  // and inserts the others. The stored stock itself is never overwritten.
  int SaveStock(db::Statement& sql, bool purgar = true);
  // Deletes the stored rows of warehouses missing from the list; returns how
  // many.
  int PurgeStock(db::Statement& sql);
  bool ExistsDesgAlmacen(db::Query& query, const TAlmacen& almacen);
  // The first entry with exactly the warehouse's code; -1 when none.
  int IndexOfAlmacen(const TAlmacen& almacen) const;
  // Takes the quantity off the stock of the warehouse (a negative quantity
  // adds to it). A fixed variant moves its own DESG_ALMACEN row, which must
  // be in its list; a variable-valued one the article's ARTALMACEN row, by
  // the quantity times GetFactorStock. True when the row moved, or when the
  // article does not move stock at all; false when there was no row to move.
  bool UpdateStock(db::Statement& sql, TAlmacen& almacen, double cantidad);
  double GetFactorStock() const { return 1.0; }

  // --- Bar codes ------------------------------------------------------------
  // Appends an empty code with this variant and its article as owners.
  TCodigoBarras* AddCodigoBarras();
  int GetCodigosBarrasCount() const { return codigosBarras_.Count(); }
  TCodigoBarras* GetCodigoBarras(int index) const;
  void ClearCodigosBarras();
  // Inserts each code that no row holds yet, for any article; returns the
  // result of the last insert made (0 when none).
  int InsertCodigosBarras(db::Statement& sql);
  // PurgeCodigosBarras (only when asked), then InsertCodigosBarras.
  int SaveCodigosBarras(db::Statement& sql, bool purgar = true);
  // Deletes the variant's stored codes missing from the list; returns how
  // many.
  int PurgeCodigosBarras(db::Statement& sql);

  // True when no value belongs to a property with variable values.
  bool IsDesgloseFijo() const;
  // "Name: description, ..." per value, the name from the owner article's
  // property at the same position (or the value's own copy); then the expiry
  // date as " yyyy/mm/dd" when there is one.
  std::string GetTextoPropiedades() const;
  // The values' descriptions joined by ", ", then the expiry date as above.
  std::string GetTextoValores() const;

  // --- Fields ---------------------------------------------------------------
  void SetOwner(TArticulo* articulo) { owner_ = articulo; }
  TArticulo* GetOwner() const { return owner_; }

  void SetDesglose(int32_t numero) { d_.numero = numero; }
  int32_t GetDesglose() const { return d_.numero; }
  // Tariffs 1 to 3, plain and S prices; outside 1 to 3 raises.
  void SetTarifa(int tarifa, double value) { d_.*kTarifa.at(Idx(tarifa)) = value; }
  void SetTarifaS(int tarifa, double value) { d_.*kTarifaS.at(Idx(tarifa)) = value; }
  double GetTarifa(int tarifa) const { return d_.*kTarifa.at(Idx(tarifa)); }
  double GetTarifaS(int tarifa) const { return d_.*kTarifaS.at(Idx(tarifa)); }
  void SetMargenT(int tarifa, double value) { d_.*kMargenT.at(Idx(tarifa)) = value; }
  void SetMargenTS(int tarifa, double value) { d_.*kMargenTS.at(Idx(tarifa)) = value; }
  void SetMargenComT(int tarifa, double value) { d_.*kMargenComT.at(Idx(tarifa)) = value; }
  void SetMargenComTS(int tarifa, double value) { d_.*kMargenComTS.at(Idx(tarifa)) = value; }
  double GetMargenT(int tarifa) const { return d_.*kMargenT.at(Idx(tarifa)); }
  double GetMargenTS(int tarifa) const { return d_.*kMargenTS.at(Idx(tarifa)); }
  double GetMargenComT(int tarifa) const { return d_.*kMargenComT.at(Idx(tarifa)); }
  double GetMargenComTS(int tarifa) const { return d_.*kMargenComTS.at(Idx(tarifa)); }
  void SetFactor(double value) { d_.factor = value; }
  void SetFactorCompra(double value) { d_.factorCompra = value; }
  double GetFactor() const { return d_.factor; }
  double GetFactorCompra() const { return d_.factorCompra; }
  void SetGenerado(bool value) { d_.generado = value; }
  bool GetGenerado() const { return d_.generado; }
  void SetSeleccionado(bool value) { d_.seleccionado = value; }
  bool GetSeleccionado() const { return d_.seleccionado; }
  void SetCantidadSeleccionada(double value) { d_.cantidadSeleccionada = value; }
  double GetCantidadSeleccionada() const { return d_.cantidadSeleccionada; }
  void SetImagen(std::string value) { d_.imagen = std::move(value); }
  const std::string& GetImagen() const { return d_.imagen; }
  void SetPrecioCoste(double value) { d_.precioCoste = value; }
  double GetPrecioCoste() const { return d_.precioCoste; }
  void SetImpTasa(double value) { d_.impTasa = value; }
  void SetPorTasa(double value) { d_.porTasa = value; }
  double GetImpTasa() const { return d_.impTasa; }
  double GetPorTasa() const { return d_.porTasa; }
  void SetDtoCompra(double value) { d_.dtoCompra = value; }
  void SetCosteBruto(double value) { d_.costeBruto = value; }
  double GetDtoCompra() const { return d_.dtoCompra; }
  double GetCosteBruto() const { return d_.costeBruto; }
  // 0: no expiry date.
  void SetFechaCad(TDateTime value) { d_.fechaCad = value; }
  TDateTime GetFechaCad() const { return d_.fechaCad; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    int32_t numero = 1;
    double tarifa1 = 0, tarifa1s = 0, tarifa2 = 0, tarifa2s = 0, tarifa3 = 0, tarifa3s = 0;
    double margenT1 = 0, margenT2 = 0, margenT3 = 0;
    double margenT1s = 0, margenT2s = 0, margenT3s = 0;
    double margenComT1 = 0, margenComT2 = 0, margenComT3 = 0;
    double margenComT1s = 0, margenComT2s = 0, margenComT3s = 0;
    double factor = 1.0;
    double factorCompra = 1.0;
    std::string imagen;
    double precioCoste = 0;
    double impTasa = 0;
    double porTasa = 0;
    double dtoCompra = 0;
    double costeBruto = 0;
    TDateTime fechaCad = 0;
    // Held for the document line, never stored.
    bool generado = false;
    bool seleccionado = false;
    double cantidadSeleccionada = 0;
  };
  // The fields of each tariff, for the accessors by tariff number.
  using PorTarifa = std::array<double Datos::*, 3>;
  static constexpr PorTarifa kTarifa = {&Datos::tarifa1, &Datos::tarifa2, &Datos::tarifa3};
  static constexpr PorTarifa kTarifaS = {&Datos::tarifa1s, &Datos::tarifa2s, &Datos::tarifa3s};
  static constexpr PorTarifa kMargenT = {&Datos::margenT1, &Datos::margenT2, &Datos::margenT3};
  static constexpr PorTarifa kMargenTS = {&Datos::margenT1s, &Datos::margenT2s, &Datos::margenT3s};
  static constexpr PorTarifa kMargenComT = {&Datos::margenComT1, &Datos::margenComT2,
                                            &Datos::margenComT3};
  static constexpr PorTarifa kMargenComTS = {&Datos::margenComT1s, &Datos::margenComT2s,
                                             &Datos::margenComT3s};

  static size_t Idx(int tarifa) { return static_cast<size_t>(tarifa - 1); }

  // The owner article, or a programming error naming the operation.
  TArticulo& Articulo(const char* operacion) const;
  // Binds the article and the variant number; false when the article code
  // is longer than its column, so that no row can be meant.
  bool BindClave(db::Command& command) const;
  // The expiry date as the texts show it: " yyyy/mm/dd", or empty.
  std::string SufijoFechaCad() const;

  Datos d_;
  // Borrowed: the article whose variant set owns this variant.
  TArticulo* owner_ = nullptr;
  TListaPropia<TValorPropiedad> valores_;
  // The property copy of each value, at the value's position (null when the
  // value has none).
  std::vector<std::unique_ptr<TPropiedad>> copias_;
  TListaPropia<TStock> stock_;
  TListaPropia<TCodigoBarras> codigosBarras_;
};

#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/core/ListaPropia.h"
#include "model/core/ObjetoGestion.h"
#include "model/pos/DetalleTjtaFidelizacion.h"
#include "platform/core/DateTime.h"

// A loyalty-card type (table FIDE_TIPO_TARJETA): how many points a sale
// earns (FIDE_TT_PUNTOS_ACUM points for each FIDE_TT_IMPORTE_ACUM of amount,
// above the minimum sale FIDE_TT_IMP_MIN_VENTA), for every article at the
// type's own rate (FIDE_TT_TODOS_ART) or by the rules of its articles,
// subfamilies and brands (FIDE_DETALLE_TIPO_TARJETA), which the type owns.
// The goal and redemption settings are only loaded, copied and stored here.
//
// The rules have no identity of their own in the database: the type's
// Insert and Update delete every stored rule of the type and insert the
// ones it holds. Deleting a type leaves its rule rows alone; a later insert
// of the same code replaces them.
//
// Nothing here commits or catches a database error: the caller rolls back a
// save that fails half-way.
class TTipoTarjetaFidelizacion : public TObjetoGestion, public TTipoTarjetaDeDetalles {
public:
  using ListaDetalles = TListaPropia<TDetalleTjtaFidelizacion>;

  TTipoTarjetaFidelizacion();
  ~TTipoTarjetaFidelizacion() override;
  TTipoTarjetaFidelizacion(const TTipoTarjetaFidelizacion&) = delete;
  TTipoTarjetaFidelizacion& operator=(const TTipoTarjetaFidelizacion&) = delete;

  // Every field to its default, all articles counting, articles not
  // redeemable (a new type has them redeemable), the rules freed; state new.
  void Clear() override;
  // Each FIDE_TT_ column is read when the row has it; yes/no columns are
  // true only for "S". A reading error reaches the caller.
  void SetDatos(db::Command& row) override;
  // The type by its code with its rules; the row count of the type.
  int Select(db::Query& query) override;
  // The row, then the stored rules replaced by the ones held. A text longer
  // than its column raises naming it before any statement. The rows the
  // type's own statement touched.
  int Insert(db::Statement& sql) override;
  int Update(db::Statement& sql) override;
  // The type's row only: its rules stay stored.
  int Delete(db::Statement& sql) override;
  Variant GetCodigo() const override;
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override;

  // The rule that applies to a line of the article, subfamily and brand at
  // the moment (its date only counts), by rank: the article's rule in force,
  // the brand's in force, the subfamily's in force, then the article's,
  // subfamily's and brand's rules without window. Runs on the caller's
  // query, closed on return; none when no rule applies. The rule carries the
  // names of its article, subfamily and brand, and no owner. Database errors
  // reach the caller.
  std::unique_ptr<TDetalleTjtaFidelizacion> GetDetalle(db::Query& query,
                                                       const std::string& articulo,
                                                       const std::string& subFamilia,
                                                       const std::string& marca, TDateTime momento);

  // The fields and copies of the other's rules, which belong to this type;
  // not the state flags.
  void Assign(const TTipoTarjetaFidelizacion& other);

  // ---- the rules
  // Frees every rule.
  void ClearDetalles();
  // Rebuilds the rule list from the stored rows, in the database's order.
  // Returns the number of rules.
  int LoadDetalles(db::Query& query);
  // Deletes every stored rule of the type; rows affected.
  int DeleteDetalles(db::Statement& sql);
  // Stores each rule of the list, in order; the rows inserted.
  int InsertDetalles(db::Statement& sql);
  // Appends a rule, which now belongs to this type, and returns it.
  TDetalleTjtaFidelizacion* AddDetalle(std::unique_ptr<TDetalleTjtaFidelizacion> detalle);
  const ListaDetalles& GetDetalles() const { return detalles_; }
  ListaDetalles& GetDetalles() { return detalles_; }

  // ---- the fields
  void SetTipo(int32_t value) { d_.tipo = value; }
  int32_t GetTipo() const override { return d_.tipo; }
  void SetDescripcion(std::string value) { d_.descripcion = std::move(value); }
  const std::string& GetDescripcion() const { return d_.descripcion; }
  void SetCtaContable(std::string value) { d_.ctaContable = std::move(value); }
  const std::string& GetCtaContable() const { return d_.ctaContable; }
  void SetPuntosAcum(int32_t value) { d_.puntosAcum = value; }
  int32_t GetPuntosAcum() const { return d_.puntosAcum; }
  void SetImporteAcum(double value) { d_.importeAcum = value; }
  double GetImporteAcum() const { return d_.importeAcum; }
  void SetTodosArt(bool value) { d_.todosArt = value; }
  bool GetTodosArt() const { return d_.todosArt; }
  void SetPuntosMeta(int32_t value) { d_.puntosMeta = value; }
  int32_t GetPuntosMeta() const { return d_.puntosMeta; }
  void SetCanjeDto(bool value) { d_.canjeDto = value; }
  bool GetCanjeDto() const { return d_.canjeDto; }
  void SetImpDto(double value) { d_.impDto = value; }
  double GetImpDto() const { return d_.impDto; }
  void SetPuntosDto(int32_t value) { d_.puntosDto = value; }
  int32_t GetPuntosDto() const { return d_.puntosDto; }
  void SetCanjeArt(bool value) { d_.canjeArt = value; }
  bool GetCanjeArt() const { return d_.canjeArt; }
  void SetEquivPuntos(int32_t value) { d_.equivPuntos = value; }
  int32_t GetEquivPuntos() const { return d_.equivPuntos; }
  void SetEquivImporte(double value) { d_.equivImporte = value; }
  double GetEquivImporte() const { return d_.equivImporte; }
  void SetObservaciones(std::string value) { d_.observaciones = std::move(value); }
  const std::string& GetObservaciones() const { return d_.observaciones; }
  void SetSincronizado(bool value) { d_.sincronizado = value; }
  bool GetSincronizado() const { return d_.sincronizado; }
  void SetTodosArtCanj(bool value) { d_.todosArtCanj = value; }
  bool GetTodosArtCanj() const { return d_.todosArtCanj; }
  void SetApliCosteArt(bool value) { d_.apliCosteArt = value; }
  bool GetApliCosteArt() const { return d_.apliCosteArt; }
  void SetEquivCostePtos(int32_t value) { d_.equivCostePtos = value; }
  int32_t GetEquivCostePtos() const { return d_.equivCostePtos; }
  void SetEquivCosteImp(double value) { d_.equivCosteImp = value; }
  double GetEquivCosteImp() const { return d_.equivCosteImp; }
  void SetSupSaldoCanje(bool value) { d_.supSaldoCanje = value; }
  bool GetSupSaldoCanje() const { return d_.supSaldoCanje; }
  void SetImpMinVenta(double value) { d_.impMinVenta = value; }
  double GetImpMinVenta() const { return d_.impMinVenta; }

private:
  struct Columnas;  // the column table, in the source

  // The defaults of a new type; Clear differs only in FIDE_TT_CANJE_ART.
  struct Datos {
    int32_t tipo = 0;
    std::string descripcion;
    std::string ctaContable;
    int32_t puntosAcum = 0;
    double importeAcum = 0;
    bool todosArt = true;
    int32_t puntosMeta = 0;
    bool canjeDto = true;
    double impDto = 0;
    int32_t puntosDto = 0;
    bool canjeArt = true;
    int32_t equivPuntos = 0;
    double equivImporte = 0;
    std::string observaciones;
    bool sincronizado = false;
    bool todosArtCanj = false;
    bool apliCosteArt = true;
    int32_t equivCostePtos = 0;
    double equivCosteImp = 0;
    bool supSaldoCanje = true;
    double impMinVenta = 0;
  };

  // The type's own statement with its values bound, run and closed; the
  // rules replaced after it.
  int Guardar(db::Statement& sql, const std::string& texto);

  Datos d_;
  ListaDetalles detalles_;
};

#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/core/ObjetoGestion.h"
#include "platform/core/DateTime.h"

class TDetalleTjtaFidelizacion;

// A loyalty-card type (table FIDE_TIPO_TARJETA): how many points a sale
// earns (FIDE_TT_PUNTOS_ACUM points for each FIDE_TT_IMPORTE_ACUM of amount,
// above the minimum sale FIDE_TT_IMP_MIN_VENTA), for every article at the
// type's own rate (FIDE_TT_TODOS_ART) or by the rules of its articles,
// subfamilies and brands (FIDE_DETALLE_TIPO_TARJETA).
//
// So far it carries the earning settings and the rule lookup; the goal and
// redemption settings, the rule list and the type's own statements come with
// the loyalty cards. Select, Exists and Delete are the base's generic ones.
class TTipoTarjetaFidelizacion : public TObjetoGestion {
public:
  TTipoTarjetaFidelizacion();
  ~TTipoTarjetaFidelizacion() override;

  // Every field to its default, all articles counting; state new.
  void Clear() override;
  // Each FIDE_TT_ column is read when the row has it; yes/no columns are
  // true only for "S".
  void SetDatos(db::Command& row) override;
  Variant GetCodigo() const override;
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override;

  // The rule that applies to a line of the article, subfamily and brand at
  // the moment (its date only counts), by rank: the article's rule in force,
  // the brand's in force, the subfamily's in force, then the article's,
  // subfamily's and brand's rules without window. Runs on the caller's
  // query, closed on return; none when no rule applies. Database errors
  // reach the caller.
  std::unique_ptr<TDetalleTjtaFidelizacion> GetDetalle(db::Query& query,
                                                       const std::string& articulo,
                                                       const std::string& subFamilia,
                                                       const std::string& marca, TDateTime momento);

  // The fields; not the state flags.
  void Assign(const TTipoTarjetaFidelizacion& other) { d_ = other.d_; }

  void SetTipo(int32_t value) { d_.tipo = value; }
  int32_t GetTipo() const { return d_.tipo; }
  void SetDescripcion(std::string value) { d_.descripcion = std::move(value); }
  void SetPuntosAcum(int32_t value) { d_.puntosAcum = value; }
  int32_t GetPuntosAcum() const { return d_.puntosAcum; }
  void SetImporteAcum(double value) { d_.importeAcum = value; }
  double GetImporteAcum() const { return d_.importeAcum; }
  void SetTodosArt(bool value) { d_.todosArt = value; }
  bool GetTodosArt() const { return d_.todosArt; }
  void SetImpMinVenta(double value) { d_.impMinVenta = value; }
  double GetImpMinVenta() const { return d_.impMinVenta; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    int32_t tipo = 0;
    std::string descripcion;
    int32_t puntosAcum = 0;
    double importeAcum = 0;
    bool todosArt = true;
    double impMinVenta = 0;
  };

  Datos d_;
};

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
                                                       const std::string& marca,
                                                       TDateTime momento);

  void SetTipo(int32_t value) { FIDE_TT_TIPO_ = value; }
  int32_t GetTipo() const { return FIDE_TT_TIPO_; }
  void SetDescripcion(std::string value) { FIDE_TT_DESCRIPCION = std::move(value); }
  void SetPuntosAcum(int32_t value) { FIDE_TT_PUNTOS_ACUM = value; }
  int32_t GetPuntosAcum() const { return FIDE_TT_PUNTOS_ACUM; }
  void SetImporteAcum(double value) { FIDE_TT_IMPORTE_ACUM = value; }
  double GetImporteAcum() const { return FIDE_TT_IMPORTE_ACUM; }
  void SetTodosArt(bool value) { FIDE_TT_TODOS_ART = value; }
  bool GetTodosArt() const { return FIDE_TT_TODOS_ART; }
  void SetImpMinVenta(double value) { FIDE_TT_IMP_MIN_VENTA = value; }
  double GetImpMinVenta() const { return FIDE_TT_IMP_MIN_VENTA; }

private:
  int32_t FIDE_TT_TIPO_ = 0;
  std::string FIDE_TT_DESCRIPCION;
  int32_t FIDE_TT_PUNTOS_ACUM = 0;
  double FIDE_TT_IMPORTE_ACUM = 0;
  bool FIDE_TT_TODOS_ART = true;
  double FIDE_TT_IMP_MIN_VENTA = 0;
};

#pragma once
#include <cstdint>

#include "model/core/ObjetoGestion.h"
#include "platform/core/DateTime.h"

class TTipoTarjetaFidelizacion;

// One earning rule of a loyalty-card type (table FIDE_DETALLE_TIPO_TARJETA):
// so many points for each so much amount of a line of one article, subfamily
// or brand, optionally within a window of dates. A rule is never selected by
// key: its type loads and stores its rules as a whole, and the lookup of the
// rule that applies to a line hands out a free-standing copy.
//
// So far it carries its points, amount and window.
class TDetalleTjtaFidelizacion : public TObjetoGestion {
public:
  TDetalleTjtaFidelizacion();

  void Clear() override;
  // FIDE_TT_PTOS_ACUM, FIDE_TT_IMP_ACUM, FIDE_TT_INICIO and FIDE_TT_FIN;
  // NULL reads as 0. The state flags are left alone.
  void SetDatos(db::Command& row) override;

  void SetPtosAcum(int32_t value) { d_.ptosAcum = value; }
  void SetImpAcum(double value) { d_.impAcum = value; }
  void SetInicio(TDateTime value) { d_.inicio = value; }
  void SetFin(TDateTime value) { d_.fin = value; }
  int32_t GetPtosAcum() const { return d_.ptosAcum; }
  double GetImpAcum() const { return d_.impAcum; }
  TDateTime GetInicio() const { return d_.inicio; }
  TDateTime GetFin() const { return d_.fin; }

  // The type the rule belongs to; none for a rule handed out by the lookup.
  TTipoTarjetaFidelizacion* Owner = nullptr;

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    TDateTime inicio = 0;
    TDateTime fin = 0;
    int32_t ptosAcum = 0;
    double impAcum = 0;
  };

  Datos d_;
};

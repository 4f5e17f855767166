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

  void SetPtosAcum(int32_t value) { FIDE_TT_PTOS_ACUM = value; }
  void SetImpAcum(double value) { FIDE_TT_IMP_ACUM = value; }
  void SetInicio(TDateTime value) { FIDE_TT_INICIO = value; }
  void SetFin(TDateTime value) { FIDE_TT_FIN = value; }
  int32_t GetPtosAcum() const { return FIDE_TT_PTOS_ACUM; }
  double GetImpAcum() const { return FIDE_TT_IMP_ACUM; }
  TDateTime GetInicio() const { return FIDE_TT_INICIO; }
  TDateTime GetFin() const { return FIDE_TT_FIN; }

  // The type the rule belongs to; none for a rule handed out by the lookup.
  TTipoTarjetaFidelizacion* Owner = nullptr;

private:
  TDateTime FIDE_TT_INICIO = 0;
  TDateTime FIDE_TT_FIN = 0;
  int32_t FIDE_TT_PTOS_ACUM = 0;
  double FIDE_TT_IMP_ACUM = 0;
};

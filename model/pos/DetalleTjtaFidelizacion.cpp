#include "model/pos/DetalleTjtaFidelizacion.h"

#include "model/core/Columnas.h"
#include "platform/db/Command.h"

// What a rule carries of its FIDE_DETALLE_TIPO_TARJETA row so far.
struct TDetalleTjtaFidelizacion::Columnas {
  using T = columnas::Tabla<TDetalleTjtaFidelizacion, &TDetalleTjtaFidelizacion::d_>;
  static constexpr columnas::Columna<TDetalleTjtaFidelizacion> kTabla[] = {
      T::De<&Datos::ptosAcum>("FIDE_TT_PTOS_ACUM"),
      T::De<&Datos::impAcum>("FIDE_TT_IMP_ACUM"),
      T::Fecha<&Datos::inicio>("FIDE_TT_INICIO"),
      T::Fecha<&Datos::fin>("FIDE_TT_FIN"),
  };
};

TDetalleTjtaFidelizacion::TDetalleTjtaFidelizacion() = default;

// A rule has nothing to reset of its own: its type frees and rebuilds it.
void TDetalleTjtaFidelizacion::Clear() {}

void TDetalleTjtaFidelizacion::SetDatos(db::Command& row) {
  columnas::Cargar<TDetalleTjtaFidelizacion>(Columnas::kTabla, *this, row);
}

#include "model/parties/ObservacionSeguimiento.h"

#include "model/core/Columnas.h"

struct TObservacionSeguimiento::Columnas {
  using T = columnas::Tabla<TObservacionSeguimiento, &TObservacionSeguimiento::d_>;
  static constexpr columnas::Columna<TObservacionSeguimiento> kTabla[] = {
      T::Fecha<&Datos::fecha>("FECHA").Opcional(),
      T::De<&Datos::observaciones>("OBSERVACIONES").Opcional(),  // a text blob
  };
};

void TObservacionSeguimiento::SetDatos(db::Command& row) {
  columnas::Cargar<TObservacionSeguimiento>(Columnas::kTabla, *this, row);
}

/*
 * Reads and binds a customer's follow-up note through a column table; it keeps no flags and runs
 * no statement itself.
 */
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

// A time of 18:00 on the 14th binds as the 14th at midnight; the object keeps its full value.
void TObservacionSeguimiento::AsignarParametros(db::Command& sql) const {
  // The notes keep their day only.
  columnas::AsignarParametros<TObservacionSeguimiento>(
      Columnas::kTabla, *this, sql, {{"FECHA", Variant(static_cast<TDateTime>(DateOf(d_.fecha)))}});
}

// Taken from the same column table AsignarParametros uses.
std::vector<std::string> TObservacionSeguimiento::Parametros() {
  return columnas::Parametros(Columnas::kTabla);
}

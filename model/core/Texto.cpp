/*
 * Maps TTexto's single text field to column TEXTO through a one-entry column table, which loading
 * from a row, width checking and parameter binding all read.
 */
#include "model/core/Texto.h"

#include "model/core/Columnas.h"

struct TTexto::Columnas {
  using T = columnas::Tabla<TTexto, &TTexto::d_>;
  // SetDatos and SetParams walk this whole table, so a column added here is loaded and bound
  // alike; CheckAnchos still checks only entry 0.
  static constexpr columnas::Columna<TTexto> kTabla[] = {
      T::De<&Datos::texto>("TEXTO", 255),
  };
};

void TTexto::Assign(const TTexto& other) {
  d_ = other.d_;
  owner_ = other.owner_;
}

void TTexto::SetDatos(db::Command& row) { columnas::Cargar<TTexto>(Columnas::kTabla, *this, row); }

void TTexto::CheckAnchos() const {
  columnas::ValorParametro(Columnas::kTabla[0], *this);  // raises when too long
}

void TTexto::SetParams(db::Command& sql) const {
  columnas::AsignarParametros<TTexto>(Columnas::kTabla, *this, sql);
}

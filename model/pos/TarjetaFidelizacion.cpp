#include "model/pos/TarjetaFidelizacion.h"

#include "model/core/Columnas.h"
#include "model/core/RowFields.h"
#include "model/pos/TipoTarjetaFidelizacion.h"
#include "platform/db/Command.h"

// The card's TFIDE_ columns of the customer's row. TFIDE_TIPO_ is read by
// hand: the type it names reads its own columns from the same row.
struct TTarjetaFidelizacion::Columnas {
  using T = columnas::Tabla<TTarjetaFidelizacion, &TTarjetaFidelizacion::d_>;
  static constexpr columnas::Columna<TTarjetaFidelizacion> kTabla[] = {
      T::De<&Datos::numero>("TFIDE_NUMERO_", 15).Opcional(),
  };
};

TTarjetaFidelizacion::TTarjetaFidelizacion() : tipo_(std::make_unique<TTipoTarjetaFidelizacion>()) {
  tabla_ = "CLIENTE";
  campoClave_ = "TFIDE_NUMERO_";
  longitudCodigo_ = 15;
  titulo_ = "Tarjeta fidelización";
  codigoObjeto_ = "TARFID";
}

TTarjetaFidelizacion::~TTarjetaFidelizacion() = default;

void TTarjetaFidelizacion::Clear() {
  d_ = Datos{};
  tipo_->Clear();
  SetFlags(true, false, false);
}

void TTarjetaFidelizacion::SetDatos(db::Command& row) {
  columnas::Cargar<TTarjetaFidelizacion>(Columnas::kTabla, *this, row);
  int tipo = 0;
  if (rowfields::ReadInteger(row, "TFIDE_TIPO_", tipo)) {
    tipo_->SetTipo(tipo);
    tipo_->SetDatos(row);
  }
  SetFlags(false, false, true);
}

Variant TTarjetaFidelizacion::GetCodigo() const { return Variant(d_.numero); }
void TTarjetaFidelizacion::SetCodigo(const Variant& codigo) { d_.numero = codigo.AsString(); }

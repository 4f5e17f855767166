#include "model/pos/TarjetaFidelizacion.h"

#include "model/core/Columnas.h"
#include "model/core/RowFields.h"
#include "model/pos/TipoTarjetaFidelizacion.h"
#include "platform/core/Exception.h"
#include "platform/db/Command.h"

// The card's TFIDE_ columns of the customer's row. TFIDE_TIPO_ is read by
// hand: the type it names reads its own columns from the same row.
struct TTarjetaFidelizacion::Columnas {
  using T = columnas::Tabla<TTarjetaFidelizacion, &TTarjetaFidelizacion::d_>;
  static constexpr columnas::Columna<TTarjetaFidelizacion> kTabla[] = {
      T::De<&Datos::numero>("TFIDE_NUMERO_", 15).Opcional(),
      T::De<&Datos::saldo>("TFIDE_SALDO").Opcional(),
      T::De<&Datos::saldoConsol>("TFIDE_SALDO_CONSOL").Opcional(),
      T::Fecha<&Datos::fechaConsol>("TFIDE_FECHA_CONSOL").Opcional(),
      // NULL reads as not active, like any text but "S".
      T::De<&Datos::activa>("TFIDE_ACTIVA", columnas::Regla::SiNo).Opcional().Inicial(1),
      T::De<&Datos::cliente>("CLIENTE_").Opcional(),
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

int TTarjetaFidelizacion::SetDatosConResultado(db::Command& row) {
  try {
    columnas::Cargar<TTarjetaFidelizacion>(Columnas::kTabla, *this, row);
    int tipo = 0;
    if (rowfields::ReadInteger(row, "TFIDE_TIPO_", tipo)) {
      tipo_->SetTipo(tipo);
      tipo_->SetDatos(row);
    }
  } catch (const Exception&) {
    return 0;
  }
  SetFlags(false, false, true);
  return 1;
}

void TTarjetaFidelizacion::Assign(const TTarjetaFidelizacion& other) {
  d_ = other.d_;
  tipo_->Assign(*other.tipo_);
}

Variant TTarjetaFidelizacion::GetCodigo() const { return Variant(d_.numero); }
void TTarjetaFidelizacion::SetCodigo(const Variant& codigo) { d_.numero = codigo.AsString(); }

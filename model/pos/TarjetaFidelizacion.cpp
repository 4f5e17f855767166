#include "model/pos/TarjetaFidelizacion.h"

#include "model/core/RowFields.h"
#include "model/pos/TipoTarjetaFidelizacion.h"
#include "platform/db/Command.h"

TTarjetaFidelizacion::TTarjetaFidelizacion()
    : tipo_(std::make_unique<TTipoTarjetaFidelizacion>()) {
  tabla_ = "CLIENTE";
  campoClave_ = "TFIDE_NUMERO_";
  longitudCodigo_ = 15;
  titulo_ = "Tarjeta fidelización";
  codigoObjeto_ = "TARFID";
}

TTarjetaFidelizacion::~TTarjetaFidelizacion() = default;

void TTarjetaFidelizacion::Clear() {
  numero_.clear();
  tipo_->Clear();
  SetFlags(true, false, false);
}

void TTarjetaFidelizacion::SetDatos(db::Command& row) {
  rowfields::ReadText(row, "TFIDE_NUMERO_", numero_);
  int tipo = 0;
  if (rowfields::ReadInteger(row, "TFIDE_TIPO_", tipo)) {
    tipo_->SetTipo(tipo);
    tipo_->SetDatos(row);
  }
  SetFlags(false, false, true);
}

Variant TTarjetaFidelizacion::GetCodigo() const { return Variant(numero_); }
void TTarjetaFidelizacion::SetCodigo(const Variant& codigo) { numero_ = codigo.AsString(); }

#include "model/treasury/FormaPago.h"

#include "model/core/RowFields.h"
#include "platform/db/Command.h"

TFormaPago::TFormaPago() {
  tabla_ = "FORMAPAGO";
  campoClave_ = "FORMAPAGO_";
  claveNumerica_ = true;
  titulo_ = "Forma Pago";
  codigoObjeto_ = "FRMPAG";
}

void TFormaPago::Clear() {
  formaPago_ = 0;
  descripcion_.clear();
  SetFlags(true, false, false);
}

void TFormaPago::SetDatos(db::Command& row) {
  formaPago_ = static_cast<int16_t>(row.FieldByName("FORMAPAGO_").AsInteger());
  rowfields::ReadText(row, "DESCRIPCION", descripcion_);
  SetFlags(false, false, true);
}

void TFormaPago::Assign(const TFormaPago& other) {
  formaPago_ = other.formaPago_;
  descripcion_ = other.descripcion_;
}

Variant TFormaPago::GetCodigo() const { return Variant(static_cast<int>(formaPago_)); }
void TFormaPago::SetCodigo(const Variant& codigo) {
  formaPago_ = static_cast<int16_t>(codigo.AsInteger());
}
std::string TFormaPago::GetNombre() const { return descripcion_; }
std::string TFormaPago::GetNombreSecundario() const { return {}; }

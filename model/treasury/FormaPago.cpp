#include "model/treasury/FormaPago.h"

#include "model/core/Columnas.h"
#include "platform/db/Command.h"

struct TFormaPago::Columnas {
  using T = columnas::Tabla<TFormaPago, &TFormaPago::d_>;
  static constexpr columnas::Columna<TFormaPago> kTabla[] = {
      T::De<&Datos::formaPago>("FORMAPAGO_"),
      T::De<&Datos::descripcion>("DESCRIPCION", 40).Opcional(),
  };
};

TFormaPago::TFormaPago() {
  tabla_ = "FORMAPAGO";
  campoClave_ = "FORMAPAGO_";
  claveNumerica_ = true;
  titulo_ = "Forma Pago";
  codigoObjeto_ = "FRMPAG";
}

void TFormaPago::Clear() {
  d_ = Datos{};
  SetFlags(true, false, false);
}

void TFormaPago::SetDatos(db::Command& row) {
  columnas::Cargar<TFormaPago>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

void TFormaPago::Assign(const TFormaPago& other) { d_ = other.d_; }

Variant TFormaPago::GetCodigo() const { return Variant(static_cast<int>(d_.formaPago)); }
void TFormaPago::SetCodigo(const Variant& codigo) {
  d_.formaPago = static_cast<int16_t>(codigo.AsInteger());
}
std::string TFormaPago::GetNombre() const { return d_.descripcion; }
std::string TFormaPago::GetNombreSecundario() const { return {}; }

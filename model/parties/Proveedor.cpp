#include "model/parties/Proveedor.h"

#include "model/core/Columnas.h"
#include "platform/db/Command.h"

struct TProveedor::Columnas {
  using T = columnas::Tabla<TProveedor, &TProveedor::d_>;
  static constexpr const char* kClave = "PROVEEDOR_";
  // Rows of other objects' selects may carry the code alone.
  static constexpr columnas::Columna<TProveedor> kTabla[] = {
      T::De<&Datos::proveedor>(kClave, 10),
      T::De<&Datos::nombre>("NOMBRE", 80).Opcional(),
  };
};

TProveedor::TProveedor() {
  tabla_ = "PROVEEDOR";
  campoClave_ = Columnas::kClave;
  longitudCodigo_ = 8;
  titulo_ = "Proveedor";
  codigoObjeto_ = "PROV";
}

void TProveedor::Clear() {
  d_ = Datos{};
  SetFlags(true, false, false);
}

void TProveedor::SetDatos(db::Command& row) {
  columnas::Cargar<TProveedor>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

void TProveedor::Assign(const TProveedor& other) { d_ = other.d_; }

Variant TProveedor::GetCodigo() const { return Variant(d_.proveedor); }
void TProveedor::SetCodigo(const Variant& codigo) { d_.proveedor = codigo.AsString(); }
std::string TProveedor::GetNombre() const { return d_.nombre; }
std::string TProveedor::GetNombreSecundario() const { return {}; }

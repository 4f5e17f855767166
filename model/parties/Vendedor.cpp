#include "model/parties/Vendedor.h"

TVendedor::TVendedor() {
  tabla_ = "VENDEDOR";
  campoClave_ = "VENDEDOR_";
  claveNumerica_ = false;
  longitudCodigo_ = 4;
  titulo_ = "Vendedor";
  codigoObjeto_ = "VEND";
}

void TVendedor::Clear() {
  TUsuario::Clear();
  d_ = Datos{};
}

void TVendedor::Assign(const TVendedor& other) {
  TUsuario::Assign(other);
  d_ = other.d_;
}

Variant TVendedor::GetCodigo() const { return Variant(Vendedor); }
void TVendedor::SetCodigo(const Variant& codigo) { Vendedor = codigo.AsString(); }
std::string TVendedor::GetNombre() const { return d_.nombre; }

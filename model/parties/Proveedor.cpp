#include "model/parties/Proveedor.h"

#include "model/core/RowFields.h"
#include "platform/db/Command.h"

TProveedor::TProveedor() {
  tabla_ = "PROVEEDOR";
  campoClave_ = "PROVEEDOR_";
  longitudCodigo_ = 8;
  titulo_ = "Proveedor";
  codigoObjeto_ = "PROV";
}

void TProveedor::Clear() {
  proveedor_.clear();
  nombre_.clear();
  SetFlags(true, false, false);
}

void TProveedor::SetDatos(db::Command& row) {
  proveedor_ = row.FieldByName("PROVEEDOR_").AsString();
  rowfields::ReadText(row, "NOMBRE", nombre_);
  SetFlags(false, false, true);
}

void TProveedor::Assign(const TProveedor& other) {
  proveedor_ = other.proveedor_;
  nombre_ = other.nombre_;
}

Variant TProveedor::GetCodigo() const { return Variant(proveedor_); }
void TProveedor::SetCodigo(const Variant& codigo) { proveedor_ = codigo.AsString(); }
std::string TProveedor::GetNombre() const { return nombre_; }
std::string TProveedor::GetNombreSecundario() const { return {}; }

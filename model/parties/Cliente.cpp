#include "model/parties/Cliente.h"

#include "model/core/RowFields.h"
#include "platform/db/Command.h"

TCliente::TCliente() {
  tabla_ = "CLIENTE";
  campoClave_ = "CLIENTE_";
  claveNumerica_ = true;
  titulo_ = "Cliente";
  codigoObjeto_ = "CLIEN";
}

void TCliente::Clear() {
  cliente_ = 0;
  nombre_.clear();
  SetFlags(true, false, false);
}

void TCliente::SetDatos(db::Command& row) {
  cliente_ = row.FieldByName("CLIENTE_").AsInteger();
  rowfields::ReadText(row, "NOMBRE", nombre_);
  SetFlags(false, false, true);
}

void TCliente::Assign(const TCliente& other) {
  cliente_ = other.cliente_;
  nombre_ = other.nombre_;
}

Variant TCliente::GetCodigo() const { return Variant(cliente_); }
void TCliente::SetCodigo(const Variant& codigo) { cliente_ = codigo.AsInteger(); }
std::string TCliente::GetNombre() const { return nombre_; }
std::string TCliente::GetNombreSecundario() const { return {}; }

#include "model/pos/DispositivoSalida.h"

TDispositivoSalida::TDispositivoSalida() {
  claveNumerica_ = false;
  longitudCodigo_ = kLongitudCodigo;
}

TDispositivoSalida::~TDispositivoSalida() = default;

void TDispositivoSalida::Clear() {
  codigo_.clear();
  descripcion_.clear();
  SetFlags(true, false, false);
}

Variant TDispositivoSalida::GetCodigo() const { return Variant(codigo_); }
void TDispositivoSalida::SetCodigo(const Variant& codigo) { codigo_ = codigo.AsString(); }
std::string TDispositivoSalida::GetNombre() const { return descripcion_; }

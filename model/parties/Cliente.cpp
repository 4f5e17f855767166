#include "model/parties/Cliente.h"

#include "model/core/Columnas.h"
#include "platform/db/Command.h"

struct TCliente::Columnas {
  using T = columnas::Tabla<TCliente, &TCliente::d_>;
  static constexpr const char* kClave = "CLIENTE_";
  // Rows of other objects' selects may carry the code alone.
  static constexpr columnas::Columna<TCliente> kTabla[] = {
      T::De<&Datos::cliente>(kClave),
      T::De<&Datos::nombre>("NOMBRE", 80).Opcional(),
  };
};

TCliente::TCliente() {
  tabla_ = "CLIENTE";
  campoClave_ = Columnas::kClave;
  claveNumerica_ = true;
  titulo_ = "Cliente";
  codigoObjeto_ = "CLIEN";
}

void TCliente::Clear() {
  d_ = Datos{};
  SetFlags(true, false, false);
}

void TCliente::SetDatos(db::Command& row) {
  columnas::Cargar<TCliente>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

void TCliente::Assign(const TCliente& other) { d_ = other.d_; }

Variant TCliente::GetCodigo() const { return Variant(d_.cliente); }
void TCliente::SetCodigo(const Variant& codigo) { d_.cliente = codigo.AsInteger(); }
std::string TCliente::GetNombre() const { return d_.nombre; }
std::string TCliente::GetNombreSecundario() const { return {}; }

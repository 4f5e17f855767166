#include "model/pos/Localizador.h"

#include "model/core/Columnas.h"
#include "model/core/ConjuntoDocsVenta.h"
#include "platform/db/Command.h"

struct TLocalizador::Columnas {
  using T = columnas::Tabla<TLocalizador, &TLocalizador::d_>;
  static constexpr columnas::Columna<TLocalizador> kTabla[] = {
      T::De<&Datos::localizador>("LOCALIZADOR_"),
      T::De<&Datos::tipo>("TIPO").Opcional(),
      T::De<&Datos::descLoc>("DESCLOC").Opcional(),
      T::De<&Datos::tarifa>("TARIFA").Opcional(),
      T::De<&Datos::nComensales>("NCOMENSALES").Opcional(),
  };
};

TLocalizador::TLocalizador() : documentos_(std::make_unique<TConjuntoDocsVenta>()) {
  tabla_ = "LOCALIZADOR";
  campoClave_ = "LOCALIZADOR_";
  longitudCodigo_ = 3;
  titulo_ = "Localizador";
  codigoObjeto_ = "LOCAL";
}

TLocalizador::~TLocalizador() = default;

void TLocalizador::Clear() {
  // The code and the type name the place itself: they stay.
  d_.tarifa = "1";
  d_.nComensales = 0;
  d_.descLoc.clear();
  documentos_->Clear();
  SetFlags(true, false, false);
}

void TLocalizador::SetDatos(db::Command& row) {
  columnas::Cargar<TLocalizador>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

Variant TLocalizador::GetCodigo() const { return Variant(d_.localizador); }
void TLocalizador::SetCodigo(const Variant& codigo) { d_.localizador = codigo.AsString(); }

std::string TLocalizador::GetNombre() const {
  return d_.descLoc.empty() ? d_.localizador : d_.descLoc;
}

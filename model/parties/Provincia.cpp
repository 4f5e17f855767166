#include "model/parties/Provincia.h"

#include "model/core/Columnas.h"
#include "platform/db/Command.h"

struct TProvincia::Columnas {
  using T = columnas::Tabla<TProvincia, &TProvincia::d_>;

  // The province's rows carry its country's code, and the joined country's
  // name: both go to the province's own country.
  static Variant CodigoPais(const TProvincia& p) { return Variant(p.pais_.GetPais()); }
  static void SetCodigoPais(TProvincia& p, const Variant& v) {
    p.pais_.SetPais(static_cast<int32_t>(v.AsInt64()));
  }
  static Variant NombrePais(const TProvincia& p) { return Variant(p.pais_.GetNombrePais()); }
  static void SetNombrePais(TProvincia& p, const Variant& v) { p.pais_.SetNombre(v.AsString()); }

  static constexpr columnas::Columna<TProvincia> kTabla[] = {
      T::De<&Datos::codigo>("PROVINCIA_"),
      T::De<&Datos::nombre>("PROVINCIA", 50),
      T::De<&Datos::nutIII>("NUT_III", 10),
      T::De<&Datos::autonomia>("AUTONOMIA_"),
      T::Propia("PAIS_", columnas::Tipo::Entero, CodigoPais, SetCodigoPais),
      T::Propia("PAIS", columnas::Tipo::Texto, NombrePais, SetNombrePais),
  };
};

TProvincia::TProvincia() = default;

TProvincia::~TProvincia() = default;

void TProvincia::Clear() {
  d_ = Datos{};
  pais_.Clear();
}

void TProvincia::Assign(const TProvincia& other) { d_ = other.d_; }

void TProvincia::SetDatos(db::Command& row) {
  Clear();
  columnas::Cargar<TProvincia>(Columnas::kTabla, *this, row);
}

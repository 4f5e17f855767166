#include "model/parties/Contacto.h"

#include "model/core/Columnas.h"

struct TContacto::Columnas {
  using T = columnas::Tabla<TContacto, &TContacto::d_>;
  using Tipo = columnas::Tipo;
  static Variant LeerProvincia(const TContacto& o) { return Variant(o.provincia_.GetProvincia()); }
  static void EscribirProvincia(TContacto& o, const Variant& v) {
    o.provincia_.SetProvincia(v.IsNull() ? 0 : v.AsInteger());
  }
  static Variant LeerPais(const TContacto& o) { return Variant(o.pais_.GetPais()); }
  static void EscribirPais(TContacto& o, const Variant& v) {
    const int32_t codigo = v.IsNull() ? 0 : v.AsInteger();
    o.provincia_.GetPais().SetPais(codigo);
    o.pais_.SetPais(codigo);
  }
  // In the order the contact has always read them.
  static constexpr columnas::Columna<TContacto> kTabla[] = {
      T::De<&Datos::numero>("NUMEROCONT_").Opcional(),
      T::De<&Datos::nombre>("CONTACTO_NOMBRE", 80).Opcional(),
      T::De<&Datos::nif>("CONTACTO_NIF", 20).Opcional(),
      T::De<&Datos::direccion>("CONTACTO_DIRECCION", 100).Opcional(),
      T::De<&Datos::cPostal>("CONTACTO_CPOSTAL", 10).Opcional(),
      T::De<&Datos::poblacion>("CONTACTO_POBLACION", 50).Opcional(),
      T::De<&Datos::provincia>("CONTACTO_PROVINCIA", 50).Opcional(),
      T::De<&Datos::pais>("CONTACTO_PAIS", 50).Opcional(),
      T::De<&Datos::telefono1>("CONTACTO_TELEFONO1", 20).Opcional(),
      T::De<&Datos::telefono2>("CONTACTO_TELEFONO2", 20).Opcional(),
      T::De<&Datos::fax>("CONTACTO_FAX", 20).Opcional(),
      T::De<&Datos::email>("CONTACTO_EMAIL", 100).Opcional(),
      T::Propia("PROVINCIA_", Tipo::Entero, LeerProvincia, EscribirProvincia).Opcional().Aparte(),
      T::Propia("PAIS_", Tipo::Entero, LeerPais, EscribirPais).Opcional().Aparte(),
  };
};

void TContacto::SetDatos(db::Command& row) {
  columnas::Cargar<TContacto>(Columnas::kTabla, *this, row);
}

TContacto& TContacto::Assign(const TContacto& other) {
  columnas::Copiar<TContacto>(Columnas::kTabla, *this, other);
  provincia_.Assign(other.provincia_);
  pais_.Assign(other.pais_);
  return *this;
}

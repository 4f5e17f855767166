#include "model/parties/DireccionEnvio.h"

#include "model/core/Columnas.h"

struct TDireccionEnvio::Columnas {
  using T = columnas::Tabla<TDireccionEnvio, &TDireccionEnvio::d_>;
  using Tipo = columnas::Tipo;
  static Variant LeerProvincia(const TDireccionEnvio& o) {
    return Variant(o.provincia_.GetProvincia());
  }
  static void EscribirProvincia(TDireccionEnvio& o, const Variant& v) {
    o.provincia_.SetProvincia(v.IsNull() ? 0 : v.AsInteger());
  }
  static Variant LeerPais(const TDireccionEnvio& o) { return Variant(o.pais_.GetPais()); }
  static void EscribirPais(TDireccionEnvio& o, const Variant& v) {
    const int32_t codigo = v.IsNull() ? 0 : v.AsInteger();
    o.provincia_.GetPais().SetPais(codigo);
    o.pais_.SetPais(codigo);
  }
  // In the order the address has always read them.
  static constexpr columnas::Columna<TDireccionEnvio> kTabla[] = {
      T::De<&Datos::direccion>("ENVIO_Direccion", 100).Opcional(),
      T::De<&Datos::poblacion>("ENVIO_Poblacion", 50).Opcional(),
      T::De<&Datos::cPostal>("ENVIO_CPostal", 10).Opcional(),
      T::De<&Datos::provincia>("ENVIO_Provincia", 50).Opcional(),
      T::De<&Datos::pais>("ENVIO_Pais", 50).Opcional(),
      T::Propia("Provincia_", Tipo::Entero, LeerProvincia, EscribirProvincia).Opcional().Aparte(),
      T::Propia("Pais_", Tipo::Entero, LeerPais, EscribirPais).Opcional().Aparte(),
      T::De<&Datos::telefono1>("ENVIO_Telefono1", 20).Opcional(),
      T::De<&Datos::telefono2>("ENVIO_Telefono2", 20).Opcional(),
      T::De<&Datos::fax>("ENVIO_Fax", 20).Opcional(),
      T::De<&Datos::email>("ENVIO_Email", 100).Opcional(),
      T::De<&Datos::obra>("ENVIO_Obra", 100).Opcional(),
  };
};

TDireccionEnvio& TDireccionEnvio::Assign(const TDireccionEnvio& other) {
  columnas::Copiar<TDireccionEnvio>(Columnas::kTabla, *this, other);
  provincia_.Assign(other.provincia_);
  pais_.Assign(other.pais_);
  return *this;
}

void TDireccionEnvio::SetDatos(db::Command& row) {
  columnas::Cargar<TDireccionEnvio>(Columnas::kTabla, *this, row);
}

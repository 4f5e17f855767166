/*
 * Maps a shipping address's ten texts and its province and country codes to columns and parameters
 * through one column table that loading, binding, listing and copying all walk. The province and
 * country objects sit outside Datos, so the table reaches their codes through custom functions,
 * and Assign copies the objects themselves afterwards. The owner calls AsignarParametros on its
 * own statement, supplies the province and country names that replace the texts, and registers the
 * names Parametros returns.
 */
#include "model/parties/DireccionEnvio.h"

#include "model/core/Columnas.h"

struct TDireccionEnvio::Columnas {
  using T = columnas::Tabla<TDireccionEnvio, &TDireccionEnvio::d_>;
  using Tipo = columnas::Tipo;
  using Regla = columnas::Regla;
  static Variant LeerProvincia(const TDireccionEnvio& o) {
    return Variant(o.provincia_.GetProvincia());
  }
  static void EscribirProvincia(TDireccionEnvio& o, const Variant& v) {
    // A NULL code reads as 0, and the NuloSiCero rule on the column goes with the owner's insert
    // storing no code 0.
    o.provincia_.SetProvincia(v.IsNull() ? 0 : v.AsInteger());
  }
  static Variant LeerPais(const TDireccionEnvio& o) { return Variant(o.pais_.GetPais()); }
  // The country is written to both the province's country and the address's, so the two agree
  // after a load.
  static void EscribirPais(TDireccionEnvio& o, const Variant& v) {
    const int32_t codigo = v.IsNull() ? 0 : v.AsInteger();
    o.provincia_.GetPais().SetPais(codigo);
    o.pais_.SetPais(codigo);
  }
  // In the order the address has always read them; the customer's insert
  // names the texts without their ENVIO_ and stores no code 0.
  static constexpr columnas::Columna<TDireccionEnvio> kTabla[] = {
      T::De<&Datos::direccion>("ENVIO_DIRECCION", 100).Opcional().ParametroComo("Direccion"),
      T::De<&Datos::poblacion>("ENVIO_POBLACION", 50).Opcional().ParametroComo("Poblacion"),
      T::De<&Datos::cPostal>("ENVIO_CPOSTAL", 10).Opcional().ParametroComo("CPostal"),
      T::De<&Datos::provincia>("ENVIO_PROVINCIA", 50).Opcional().ParametroComo("Provincia"),
      T::De<&Datos::pais>("ENVIO_PAIS", 50).Opcional().ParametroComo("Pais"),
      T::Propia("PROVINCIA_", Tipo::Entero, LeerProvincia, EscribirProvincia, Regla::NuloSiCero)
          .Opcional()
          .Aparte(),
      T::Propia("PAIS_", Tipo::Entero, LeerPais, EscribirPais, Regla::NuloSiCero)
          .Opcional()
          .Aparte(),
      T::De<&Datos::telefono1>("ENVIO_TELEFONO1", 20).Opcional().ParametroComo("Telefono1"),
      T::De<&Datos::telefono2>("ENVIO_TELEFONO2", 20).Opcional().ParametroComo("Telefono2"),
      T::De<&Datos::fax>("ENVIO_FAX", 20).Opcional().ParametroComo("Fax"),
      T::De<&Datos::email>("ENVIO_EMAIL", 100).Opcional().ParametroComo("Email"),
      T::De<&Datos::obra>("ENVIO_OBRA", 100).Opcional().ParametroComo("Obra"),
  };
};

TDireccionEnvio& TDireccionEnvio::Assign(const TDireccionEnvio& other) {
  // The province and country objects are assigned after the columns, so their names replace
  // whatever copying the codes left.
  columnas::Copiar<TDireccionEnvio>(Columnas::kTabla, *this, other);
  provincia_.Assign(other.provincia_);
  pais_.Assign(other.pais_);
  return *this;
}

void TDireccionEnvio::SetDatos(db::Command& row) {
  columnas::Cargar<TDireccionEnvio>(Columnas::kTabla, *this, row);
}

void TDireccionEnvio::AsignarParametros(db::Command& sql, const std::string& provincia,
                                        const std::string& pais) const {
  // Only the two texts are replaced; unlike the contact, the address is bound without a number.
  columnas::AsignarParametros<TDireccionEnvio>(
      Columnas::kTabla, *this, sql,
      {{"ENVIO_PROVINCIA", Variant(provincia)}, {"ENVIO_PAIS", Variant(pais)}});
}

std::vector<std::string> TDireccionEnvio::Parametros() {
  return columnas::Parametros(Columnas::kTabla);
}

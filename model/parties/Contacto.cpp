/*
 * Maps a contact's number, eleven texts and province and country codes to row columns and
 * statement parameters through one column table, kTabla, which loading, binding, parameter listing
 * and copying all walk. SetDatos reads a row into the object; the owner calls AsignarParametros on
 * its own statement and supplies the number and the province and country names that replace the
 * table's values, and it registers the names Parametros returns. The province and country objects
 * live outside Datos, so the table reaches their codes through the custom read and write functions
 * below, and Assign copies the objects themselves afterwards.
 */
#include "model/parties/Contacto.h"

#include "model/core/Columnas.h"

struct TContacto::Columnas {
  using T = columnas::Tabla<TContacto, &TContacto::d_>;
  using Tipo = columnas::Tipo;
  using Regla = columnas::Regla;
  static Variant LeerProvincia(const TContacto& o) { return Variant(o.provincia_.GetProvincia()); }
  static void EscribirProvincia(TContacto& o, const Variant& v) {
    // A NULL province code reads as 0, so a row with no province clears the code instead of
    // failing.
    o.provincia_.SetProvincia(v.IsNull() ? 0 : v.AsInteger());
  }
  static Variant LeerPais(const TContacto& o) { return Variant(o.pais_.GetPais()); }
  // The country code goes to both the province's own country and the contact's, so the two agree
  // after a load; for example, PAIS_ 34 leaves both country objects holding 34.
  static void EscribirPais(TContacto& o, const Variant& v) {
    const int32_t codigo = v.IsNull() ? 0 : v.AsInteger();
    o.provincia_.GetPais().SetPais(codigo);
    o.pais_.SetPais(codigo);
  }
  // In the order the contact has always read them; the owners' inserts name
  // most texts without their CONTACTO_ and store no code 0.
  static constexpr columnas::Columna<TContacto> kTabla[] = {
      T::De<&Datos::numero>("NUMEROCONT_").Opcional(),
      T::De<&Datos::nombre>("CONTACTO_NOMBRE", 80).Opcional().ParametroComo("Nombre"),
      T::De<&Datos::nif>("CONTACTO_NIF", 20).Opcional(),
      T::De<&Datos::direccion>("CONTACTO_DIRECCION", 100).Opcional().ParametroComo("Direccion"),
      T::De<&Datos::cPostal>("CONTACTO_CPOSTAL", 10).Opcional().ParametroComo("CPostal"),
      T::De<&Datos::poblacion>("CONTACTO_POBLACION", 50).Opcional().ParametroComo("Poblacion"),
      T::De<&Datos::provincia>("CONTACTO_PROVINCIA", 50).Opcional().ParametroComo("Provincia"),
      T::De<&Datos::pais>("CONTACTO_PAIS", 50).Opcional().ParametroComo("Pais"),
      T::De<&Datos::telefono1>("CONTACTO_TELEFONO1", 20).Opcional().ParametroComo("Telefono1"),
      T::De<&Datos::telefono2>("CONTACTO_TELEFONO2", 20).Opcional().ParametroComo("Telefono2"),
      T::De<&Datos::fax>("CONTACTO_FAX", 20).Opcional().ParametroComo("Fax"),
      T::De<&Datos::email>("CONTACTO_EMAIL", 100).Opcional().ParametroComo("Email"),
      T::Propia("PROVINCIA_", Tipo::Entero, LeerProvincia, EscribirProvincia, Regla::NuloSiCero)
          .Opcional()
          .Aparte(),
      T::Propia("PAIS_", Tipo::Entero, LeerPais, EscribirPais, Regla::NuloSiCero)
          .Opcional()
          .Aparte(),
  };
};

void TContacto::SetDatos(db::Command& row) {
  columnas::Cargar<TContacto>(Columnas::kTabla, *this, row);
}

void TContacto::AsignarParametros(db::Command& sql, int32_t numero, const std::string& provincia,
                                  const std::string& pais) const {
  // These values replace what the table would read: the number is the owner's list position, and
  // the stored province and country texts are the names the owner resolved, not the texts the
  // contact holds.
  columnas::AsignarParametros<TContacto>(Columnas::kTabla, *this, sql,
                                         {{"NUMEROCONT_", Variant(numero)},
                                          {"CONTACTO_PROVINCIA", Variant(provincia)},
                                          {"CONTACTO_PAIS", Variant(pais)}});
}

std::vector<std::string> TContacto::Parametros() { return columnas::Parametros(Columnas::kTabla); }

TContacto& TContacto::Assign(const TContacto& other) {
  // The province and country objects are assigned after the columns are copied, so their names
  // come across too, and not only the codes that the PROVINCIA_ and PAIS_ writers set.
  columnas::Copiar<TContacto>(Columnas::kTabla, *this, other);
  provincia_.Assign(other.provincia_);
  pais_.Assign(other.pais_);
  return *this;
}

/*
 * Maps a customer sub-account onto SUBCUENTA through one column table that serves the fill, the
 * copy and the binding of the customer's statement. Plain fields point into Datos. The customer,
 * province, country and route codes go through accessors that read and write the companion
 * objects, which Assign copies by hand. Select binds the key from the customer object and NUMERO,
 * fills from the first row and then lets that customer load itself on the same query.
 */
#include "model/parties/Subcuenta.h"

#include "model/core/Columnas.h"
#include "model/parties/Cliente.h"
#include "model/parties/Ruta.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace {

// NULL reads as 0, so a NULL customer, province or country code leaves the companion with code 0.
int32_t Entero(const Variant& v) { return v.IsNull() ? 0 : v.AsInteger(); }

}  // namespace

struct TSubcuenta::Columnas {
  using T = columnas::Tabla<TSubcuenta, &TSubcuenta::d_>;
  using Tipo = columnas::Tipo;
  using Regla = columnas::Regla;

  // The companions' codes: their objects clear and copy them.
  static Variant LeerCliente(const TSubcuenta& o) { return Variant(o.cliente_->GetCliente()); }
  static void EscribirCliente(TSubcuenta& o, const Variant& v) {
    o.cliente_->SetCliente(Entero(v));
  }
  static Variant LeerProvincia(const TSubcuenta& o) { return Variant(o.provincia_.GetProvincia()); }
  static void EscribirProvincia(TSubcuenta& o, const Variant& v) {
    o.provincia_.SetProvincia(Entero(v));
  }
  static Variant LeerPais(const TSubcuenta& o) { return Variant(o.pais_.GetPais()); }
  // The province's own country takes the code too, so the province is looked up within that
  // country.
  static void EscribirPais(TSubcuenta& o, const Variant& v) {
    const int32_t codigo = Entero(v);
    o.provincia_.GetPais().SetPais(codigo);
    o.pais_.SetPais(codigo);
  }
  static Variant LeerRuta(const TSubcuenta& o) { return Variant(o.ruta_->GetRuta()); }
  static void EscribirRuta(TSubcuenta& o, const Variant& v) {
    o.ruta_->SetRuta(v.IsNull() ? std::string() : v.AsString());
  }

  // In the order the fill reads them; every column is optional. The widths
  // are SUBCUENTA's, for the customer's save.
  static constexpr columnas::Columna<TSubcuenta> kTabla[] = {
      T::Propia("CLIENTE_", Tipo::Entero, LeerCliente, EscribirCliente).Opcional().Aparte(),
      T::De<&Datos::NUMERO>("NUMERO").Opcional(),
      T::De<&Datos::REFERENCIA>("REFERENCIA", 40).Opcional(),
      T::De<&Datos::DESCRIPCION>("DESCRIPCION", 80).Opcional(),
      T::De<&Datos::NIF>("NIF", 20).Opcional(),
      T::De<&Datos::DIRECCION>("DIRECCION", 100).Opcional(),
      T::De<&Datos::POBLACION>("POBLACION", 50).Opcional(),
      T::De<&Datos::CPOSTAL>("CPOSTAL", 10).Opcional(),
      T::De<&Datos::PROVINCIA>("PROVINCIA", 50).Opcional(),
      T::De<&Datos::PAIS>("PAIS", 50).Opcional(),
      T::Propia("PROVINCIA_", Tipo::Entero, LeerProvincia, EscribirProvincia, Regla::NuloSiCero)
          .Opcional()
          .Aparte(),
      T::Propia("PAIS_", Tipo::Entero, LeerPais, EscribirPais, Regla::NuloSiCero)
          .Opcional()
          .Aparte(),
      T::De<&Datos::TLFFIJO>("TLFFIJO", 20).Opcional(),
      T::De<&Datos::TLFMOVIL>("TLFMOVIL", 20).Opcional(),
      T::De<&Datos::FAX>("FAX", 20).Opcional(),
      T::De<&Datos::EMAIL>("EMAIL", 100).Opcional(),
      T::De<&Datos::OBSERVACIONES>("OBSERVACIONES", 2000).Opcional(),
      T::De<&Datos::EAN13>("EAN13", 13).Opcional(),
      // A NULL route keeps the code the sub-account had: read by hand.
      T::Propia("RUTA_", Tipo::Texto, LeerRuta, EscribirRuta, Regla::NuloSiVacio, 5)
          .Opcional()
          .SinCarga()
          .Aparte(),
      // The coordinates live in SCLONGITUD and SCLATITUD, where the
      // customer's save writes them; LONGITUD and LATITUD are the customer's.
      T::De<&Datos::SCLONGITUD>("SCLONGITUD").Opcional(),
      T::De<&Datos::SCLATITUD>("SCLATITUD").Opcional(),
  };

  // SELECT * hands the fill every SUBCUENTA column the table lists.
  static constexpr const char* kSelect =
      "SELECT * FROM SUBCUENTA S\n"
      "WHERE S.CLIENTE_ = :CLIENTE_ AND S.NUMERO=:NUMERO";
};

// Both companions exist from construction on, so the accessors and getters never dereference a
// null pointer.
TSubcuenta::TSubcuenta()
    : cliente_(std::make_unique<TCliente>()), ruta_(std::make_unique<TRuta>()) {
  provincia_.Clear();
  pais_.Clear();
}

TSubcuenta::~TSubcuenta() = default;

void TSubcuenta::Assign(const TSubcuenta& other) {
  columnas::Copiar<TSubcuenta>(Columnas::kTabla, *this, other);
  provincia_.Assign(other.provincia_);
  pais_.Assign(other.pais_);
  // The route by hand, and only its code; its description stays as it was.
  ruta_->SetRuta(other.ruta_->GetRuta());
}

void TSubcuenta::AsignarParametros(db::Command& sql, int32_t cliente, const std::string& provincia,
                                   const std::string& pais) const {
  columnas::AsignarParametros<TSubcuenta>(
      Columnas::kTabla, *this, sql,
      {{"CLIENTE_", Variant(cliente)}, {"PROVINCIA", Variant(provincia)}, {"PAIS", Variant(pais)}});
}

std::vector<std::string> TSubcuenta::Parametros() { return columnas::Parametros(Columnas::kTabla); }

void TSubcuenta::SetDatos(db::Command& row) {
  columnas::Cargar<TSubcuenta>(Columnas::kTabla, *this, row);
  // RUTA_ is marked SinCarga in the table, so it is read here; a row without the column, or with
  // NULL in it, leaves the route's code unchanged.
  if (db::Field* ruta = row.FindField("RUTA_"); ruta && !ruta->IsNull())
    ruta_->SetRuta(ruta->AsString());
}

int TSubcuenta::Select(db::Query& query) {
  query.SetSQL(Columnas::kSelect);
  query.ParamByName("CLIENTE_").SetInteger(cliente_->GetCliente());
  query.ParamByName("NUMERO").SetInteger(d_.NUMERO);
  query.Open();
  // Read before anything is filled; with 0 the object is left untouched and only the close runs.
  const int count = query.RecordCount();
  if (count > 0) {
    query.First();
    SetDatos(query);
    // The customer loads from the same query after this row is read, so the sub-account's fill
    // must come first.
    cliente_->Select(query);
  }
  // Closed on both paths, found or not.
  query.Close();
  return count;
}

/*
 * Loads and resets provinces. The column table maps a row's columns onto the province's fields and
 * routes PAIS_ and PAIS into the country object it owns. SetDatos fills the province from a row
 * through that table. Select and LoadNombre filter on the province code and that country's code.
 */
#include "model/parties/Provincia.h"

#include "model/core/Columnas.h"
#include "model/parties/Pais.h"
#include "platform/db/Query.h"

struct TProvincia::Columnas {
  using T = columnas::Tabla<TProvincia, &TProvincia::d_>;

  // The province's rows carry its country's code, and the joined country's
  // name: both go to the province's own country.
  static Variant CodigoPais(const TProvincia& p) { return Variant(p.pais_->GetPais()); }
  // The code arrives as a 64-bit value and is narrowed to the country's 32-bit code.
  static void SetCodigoPais(TProvincia& p, const Variant& v) {
    p.pais_->SetPais(static_cast<int32_t>(v.AsInt64()));
  }
  static Variant NombrePais(const TProvincia& p) { return Variant(p.pais_->GetNombrePais()); }
  static void SetNombrePais(TProvincia& p, const Variant& v) { p.pais_->SetNombre(v.AsString()); }

  static constexpr columnas::Columna<TProvincia> kTabla[] = {
      T::De<&Datos::codigo>("PROVINCIA_"),
      T::De<&Datos::nombre>("PROVINCIA", 50),
      T::De<&Datos::nutIII>("NUT_III", 10),
      T::De<&Datos::autonomia>("AUTONOMIA_"),
      T::Propia("PAIS_", columnas::Tipo::Entero, CodigoPais, SetCodigoPais),
      T::Propia("PAIS", columnas::Tipo::Texto, NombrePais, SetNombrePais),
  };
};

// The country is allocated here and never reset, so every method dereferences it without a check.
TProvincia::TProvincia() : pais_(std::make_unique<TPais>()) {}

TProvincia::~TProvincia() = default;

void TProvincia::Clear() {
  d_ = Datos{};
  pais_->Clear();
}

void TProvincia::Assign(const TProvincia& other) { d_ = other.d_; }

void TProvincia::SetDatos(db::Command& row) {
  // Clearing first resets the country too, so a row's PAIS_ and PAIS replace the old country
  // rather than mixing with it.
  Clear();
  columnas::Cargar<TProvincia>(Columnas::kTabla, *this, row);
}

int TProvincia::Select(db::Query& query) {
  query.ClearSQL();
  // The filter is the province row's own country; the country shown is the
  // one of the province's region.
  query.AddSQL(
      "SELECT PR.PROVINCIA_, PR.PROVINCIA, A.AUTONOMIA_, A.AUTONOMIA, P.PAIS_, P.PAIS, PR.NUT_III");
  query.AddSQL(
      "FROM PROVINCIA PR LEFT OUTER JOIN AUTONOMIA A ON PR.AUTONOMIA_=A.AUTONOMIA_ LEFT OUTER JOIN "
      "PAIS P ON P.PAIS_=A.PAIS_");
  query.AddSQL("WHERE PR.PROVINCIA_=:PROVINCIA_ AND PR.PAIS_=:PAIS_");
  query.AddSQL("ORDER BY PR.PROVINCIA_ ASC");
  query.ParamByName("PROVINCIA_").SetInteger(d_.codigo);
  // After a hit, SetDatos overwrites this code with the region's country from the join, so a later
  // Select filters on that one.
  query.ParamByName("PAIS_").SetInteger(pais_->GetPais());
  query.Open();
  const int count = query.RecordCount();
  if (count > 0) {
    query.First();
    SetDatos(query);
  } else {
    // The code is saved because resetting d_ would otherwise zero it along with the name, region
    // and NUTS code.
    const int32_t codigo = d_.codigo;
    d_ = Datos{};
    d_.codigo = codigo;
  }
  query.Close();
  return count;
}

bool TProvincia::LoadNombre(db::Query& query) {
  // SetSQL replaces whatever text the caller's query held, so any query can be passed.
  query.SetSQL("SELECT PROVINCIA FROM PROVINCIA WHERE PROVINCIA_ = :PROVINCIA_ AND PAIS_ = :PAIS_");
  query.ParamByName("PROVINCIA_").SetInteger(d_.codigo);
  query.ParamByName("PAIS_").SetInteger(pais_->GetPais());
  query.Open();
  const bool found = !query.IsEmpty();
  if (found) d_.nombre = query.FieldByName("PROVINCIA").AsString();
  query.Close();
  return found;
}

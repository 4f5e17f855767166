/*
 * Loads a country and its provinces from PAIS joined with PROVINCIA, and looks a country up by
 * code or by exact name for owners that store only a code or a text. Select reads every row of one
 * code and hands the query to SetDatos, which fills the country from the first row and adds one
 * province per row while PAIS_ matches. LoadNombre and LoadPorNombre reuse the caller's query and
 * set only code and name.
 */
#include "model/parties/Pais.h"

#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/parties/Provincia.h"
#include "platform/db/Query.h"

struct TPais::Columnas {
  using T = columnas::Tabla<TPais, &TPais::d_>;
  static constexpr const char* kClave = "PAIS_";
  static constexpr columnas::Columna<TPais> kTabla[] = {
      T::De<&Datos::codigo>(kClave),
      T::De<&Datos::nombre>("PAIS", 50),
      T::De<&Datos::iso2>("ISO3166_2", 2),
      T::De<&Datos::iso3>("ISO3166_3", 3),
  };
};

TPais::TPais() = default;

TPais::~TPais() = default;

void TPais::Clear() {
  d_ = Datos{};
  ClearProvincias();
}

void TPais::ClearProvincias() { provincias_.Clear(); }

// Code and name only, so a lookup that found nothing is not mistaken for the copied country's full
// data.
void TPais::Assign(const TPais& other) {
  d_.codigo = other.d_.codigo;
  d_.nombre = other.d_.nombre;
}

TProvincia* TPais::GetProvincia(int index) const { return provincias_.Get(index); }

void TPais::SetDatos(db::Command& row) {
  // Clearing first drops the provinces of any earlier load before this row's are added.
  Clear();
  columnas::Cargar<TPais>(Columnas::kTabla, *this, row);

  // Only a query can be walked; any other row gives its one province.
  auto* query = dynamic_cast<db::Query*>(&row);
  // The code is read after the fill, so the loop stops at the first row of another country or a
  // NULL code; a row that is not a query adds its one province and ends the loop.
  const int32_t codigo = d_.codigo;
  do {
    const db::Field& pais = row.FieldByName(Columnas::kClave);
    if (pais.IsNull() || pais.AsInteger() != codigo) break;
    provincias_.Add()->SetDatos(row);
    if (query) query->Next();
  } while (query && !query->Eof());
}

int TPais::Select(db::Query& query) {
  query.ClearSQL();
  query.AddSQL(
      "SELECT P.PAIS_, P.ISO3166_3, P.ISO3166_2, PAIS, R.PROVINCIA_, R.PROVINCIA, R.AUTONOMIA_, "
      "R.NUT_III");
  query.AddSQL("FROM PAIS P ");
  query.AddSQL("LEFT OUTER JOIN PROVINCIA R ON P.PAIS_=R.PAIS_");
  query.AddSQL("WHERE P.PAIS_=:PAIS_");
  // With one country selected the name order is constant, so the rows come by province code.
  query.AddSQL("ORDER BY P.PAIS ASC, R.PROVINCIA_ ASC;");
  query.ParamByName("PAIS_").SetInteger(d_.codigo);
  query.Open();
  if (query.IsEmpty()) {
    query.Close();
    Clear();
    return 0;
  }
  query.First();
  SetDatos(query);
  // The fill walked every row of the country.
  const int count = query.RecordCount();
  query.Close();
  return count;
}

bool TPais::LoadNombre(db::Query& query) {
  query.SetSQL("SELECT PAIS FROM PAIS WHERE PAIS_ = :PAIS_");
  query.ParamByName("PAIS_").SetInteger(d_.codigo);
  query.Open();
  const bool found = !query.IsEmpty();
  if (found) d_.nombre = query.FieldByName("PAIS").AsString();
  query.Close();
  return found;
}

bool TPais::LoadPorNombre(db::Query& query, const std::string& nombre) {
  // An empty name or one over 50 characters cannot match a stored name, so no query runs.
  if (nombre.empty() || !columnwidth::Fits(nombre, 50)) return false;  // no row holds it
  // The database's comparison ignores trailing blanks; the name must be the
  // same text.
  query.SetSQL("SELECT PAIS_, PAIS FROM PAIS WHERE PAIS = :PAIS");
  query.ParamByName("PAIS").SetString(nombre);
  int32_t codigo = 0;
  int encontrados = 0;
  query.ForEachRow([&](db::Query& q) {
    // A row returned only because trailing blanks were ignored, such as "Perú " for "Perú", is
    // skipped.
    if (q.FieldByName("PAIS").AsString() != nombre) return true;
    codigo = q.FieldByName("PAIS_").AsInteger();
    // Answers false at the second exact match: two rows with the same name leave encontrados at 2
    // and the lookup fails.
    return ++encontrados < 2;
  });
  query.Close();
  if (encontrados != 1) return false;
  d_.codigo = codigo;
  d_.nombre = nombre;
  return true;
}

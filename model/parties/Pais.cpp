#include "model/parties/Pais.h"

#include "model/parties/Provincia.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "model/core/ItemLista.h"

TPais::TPais() { Clear(); }

TPais::~TPais() = default;

void TPais::Clear() {
  codigo_ = kCodigoEspana;
  nombre_ = "España";
  iso2_ = "ES";
  iso3_ = "ESP";
  ClearProvincias();
}

void TPais::ClearProvincias() { provincias_.clear(); }

void TPais::Assign(const TPais& other) {
  codigo_ = other.codigo_;
  nombre_ = other.nombre_;
}

TProvincia* TPais::GetProvincia(int index) const {
  return ItemDeLista(provincias_, index);
}

void TPais::SetDatos(db::Command& row) {
  Clear();
  codigo_ = row.FieldByName("PAIS_").AsInteger();
  nombre_ = row.FieldByName("PAIS").AsString();
  iso2_ = row.FieldByName("ISO3166_2").AsString();
  iso3_ = row.FieldByName("ISO3166_3").AsString();

  // Only a query can be walked; any other row gives its one province.
  auto* query = dynamic_cast<db::Query*>(&row);
  const int32_t codigo = codigo_;
  do {
    const db::Field& pais = row.FieldByName("PAIS_");
    if (pais.IsNull() || pais.AsInteger() != codigo) break;
    auto provincia = std::make_unique<TProvincia>();
    provincia->SetDatos(row);
    provincias_.push_back(std::move(provincia));
    if (query) query->Next();
  } while (query && !query->Eof());
}

int TPais::Select(db::Query& query) {
  query.Close();
  query.ClearSQL();
  query.AddSQL("SELECT P.PAIS_, P.ISO3166_3, P.ISO3166_2, PAIS, R.PROVINCIA_, R.PROVINCIA, R.AUTONOMIA_, R.NUT_III");
  query.AddSQL("FROM PAIS P ");
  query.AddSQL("LEFT OUTER JOIN PROVINCIA R ON P.PAIS_=R.PAIS_");
  query.AddSQL("WHERE P.PAIS_=:PAIS_");
  query.AddSQL("ORDER BY P.PAIS ASC, R.PROVINCIA_ ASC;");
  query.ParamByName("PAIS_").SetInteger(codigo_);
  if (!query.Prepared()) query.Prepare();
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

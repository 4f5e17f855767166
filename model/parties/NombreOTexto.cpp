/*
 * Gives the province or country text an owner writes: the reference table's name for the object's
 * code when there is one, else the owner's text. With no TNombresLugarFijos open each call runs
 * LoadNombre; with one, results are kept in its maps under database and code, and a cached name is
 * copied into the object so it ends as a fresh lookup would leave it. NombresDe and NombresFila
 * run both lookups for one row on one query.
 */
#include "model/parties/NombreOTexto.h"

#include "model/core/ColumnWidth.h"
#include "model/parties/Pais.h"
#include "model/parties/Provincia.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

// The innermost open scope on this thread; each constructor pushes itself and each destructor
// restores the one it replaced, so nested scopes unwind in order.
thread_local TNombresLugarFijos* actual = nullptr;

// The name LoadNombre finds, read once per key while names are held fixed.
template <class Mapa, class Clave, class Cargar>
std::optional<std::string> NombreFijo(Mapa& mapa, const Clave& clave, Cargar cargar) {
  auto it = mapa.find(clave);
  // A missing key runs the load once and stores its result, nullopt included, so a code the table
  // lacks is not queried again.
  if (it == mapa.end()) it = mapa.emplace(clave, cargar()).first;
  return it->second;
}

}  // namespace

TNombresLugarFijos::TNombresLugarFijos() : anterior_(actual) { actual = this; }
TNombresLugarFijos::~TNombresLugarFijos() { actual = anterior_; }
TNombresLugarFijos* TNombresLugarFijos::Actual() { return actual; }

std::string NombreOTexto(TProvincia& provincia, db::Query& query, const std::string& texto) {
  TNombresLugarFijos* fijos = TNombresLugarFijos::Actual();
  if (!fijos) return provincia.LoadNombre(query) ? provincia.GetNombreProvincia() : texto;
  // The country code is part of the key: province 28 of country 724 and province 28 of another
  // country are separate entries.
  const TNombresLugarFijos::ClaveProvincia clave{query.GetDatabase(), provincia.GetProvincia(),
                                                 provincia.GetPais().GetPais()};
  const std::optional<std::string> nombre =
      NombreFijo(fijos->provincias, clave, [&]() -> std::optional<std::string> {
        if (!provincia.LoadNombre(query)) return std::nullopt;
        return provincia.GetNombreProvincia();
      });
  // A cached miss leaves the object untouched and gives the owner's text.
  if (!nombre) return texto;
  provincia.SetNombre(*nombre);
  return *nombre;
}

std::string NombreOTexto(TPais& pais, db::Query& query, const std::string& texto) {
  TNombresLugarFijos* fijos = TNombresLugarFijos::Actual();
  if (!fijos) return pais.LoadNombre(query) ? pais.GetNombrePais() : texto;
  const TNombresLugarFijos::ClavePais clave{query.GetDatabase(), pais.GetPais()};
  const std::optional<std::string> nombre =
      NombreFijo(fijos->paises, clave, [&]() -> std::optional<std::string> {
        if (!pais.LoadNombre(query)) return std::nullopt;
        return pais.GetNombrePais();
      });
  if (!nombre) return texto;
  pais.SetNombre(*nombre);
  return *nombre;
}

NombresLugar NombresDe(db::Statement& sql, TProvincia& provincia, const std::string& textoProvincia,
                       TPais& pais, const std::string& textoPais) {
  // Built on the statement's database and transaction, so both lookups see what that transaction
  // has already written.
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  NombresLugar n;
  n.provincia = NombreOTexto(provincia, query, textoProvincia);
  n.pais = NombreOTexto(pais, query, textoPais);
  return n;
}

NombresLugar NombresFila(db::Statement& sql, TProvincia& provincia,
                         const std::string& textoProvincia, TPais& pais,
                         const std::string& textoPais) {
  NombresLugar n = NombresDe(sql, provincia, textoProvincia, pais, textoPais);
  columnwidth::Check(n.provincia, 50, "PROVINCIA");
  columnwidth::Check(n.pais, 50, "PAIS");
  return n;
}

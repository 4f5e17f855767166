/*
 * Keeps three address groups in one FACE_CENTROS_ADMINISTRATIVOS row, found by their three codes
 * together. A column table built per group from templates reads and writes each group's texts in
 * d_.g and its province and country codes in the parallel provincias_ and paises_ objects. The
 * insert and update texts are generated from one list of column names, and the select and delete
 * share one WHERE on the three codes. Select, Update and Delete skip the database when a code is
 * wider than its column. Browsing moves the browse data set and copies only the three codes back.
 */
#include "model/parties/CentrosAdministrativos.h"

#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/parties/PaisConservado.h"
#include "model/treasury/LocalizarFila.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

struct TCentrosAdministrativos::Columnas {
  using O = TCentrosAdministrativos;
  using Columna = columnas::Columna<O>;
  using Tipo = columnas::Tipo;

  // The group index G and member pointer M pick one text of one group at compile time, so these
  // two functions serve all 15 text columns.
  template <int G, std::string Centro::*M>
  static Variant LeerTexto(const O& o) {
    return Variant(o.d_.g[G].*M);
  }
  template <int G, std::string Centro::*M>
  static void EscribirTexto(O& o, const Variant& v) {
    // NULL reads as an empty text.
    o.d_.g[G].*M = v.IsNull() ? std::string() : v.AsString();
  }
  template <int G>
  static Variant LeerProvincia(const O& o) {
    return Variant(o.provincias_[G].GetProvincia());
  }
  template <int G>
  static void EscribirProvincia(O& o, const Variant& v) {
    // NULL reads as province 0, and the same holds for country 0 below.
    o.provincias_[G].SetProvincia(v.IsNull() ? 0 : v.AsInteger());
  }
  template <int G>
  static Variant LeerPais(const O& o) {
    return Variant(o.paises_[G].GetPais());
  }
  template <int G>
  static void EscribirPais(O& o, const Variant& v) {
    o.paises_[G].SetPais(v.IsNull() ? 0 : v.AsInteger());
  }
  template <int G, std::string Centro::*M>
  static constexpr Columna Texto(const char* nombre, size_t ancho) {
    return columnas::Tabla<O, &O::d_>::Propia(nombre, Tipo::Texto, LeerTexto<G, M>,
                                              EscribirTexto<G, M>, columnas::Regla::Normal, ancho)
        .Opcional();
  }
  // One group's columns, in the order of the fill and of the statements.
  // Province and country are their objects' codes, 0 included: Clear and
  // Assign leave them to those objects.
  template <int G>
  static constexpr std::array<Columna, 7> DeGrupo(const char* codigo, const char* nombre,
                                                  const char* direccion, const char* poblacion,
                                                  const char* codPostal, const char* provincia,
                                                  const char* pais) {
    using T = columnas::Tabla<O, &O::d_>;
    // Seven columns per group; the three groups give the 21 of kTabla, in the same order as the
    // names in kColumnas.
    return {
        Texto<G, &Centro::codigo>(codigo, kAnchoCodigo),
        Texto<G, &Centro::nombre>(nombre, 100),
        Texto<G, &Centro::direccion>(direccion, 100),
        Texto<G, &Centro::poblacion>(poblacion, 50),
        Texto<G, &Centro::codPostal>(codPostal, 10),
        T::Propia(provincia, Tipo::Entero, LeerProvincia<G>, EscribirProvincia<G>)
            .Opcional()
            .Aparte(),
        T::Propia(pais, Tipo::Entero, LeerPais<G>, EscribirPais<G>).Opcional().Aparte(),
    };
  }
  // Defined below: the helpers above are complete only after the struct.
  static const std::array<Columna, 21> kTabla;

  // The 21 names, seven per group in the DeGrupo order; the generated insert and update texts and
  // the registration are built from them.
  static constexpr const char* kColumnas[] = {
      "OC_CODIGO",    "OC_NOMBRE",    "OC_DIRECCION", "OC_POBLACION", "OC_CODPOSTAL",
      "OC_PROVINCIA", "OC_PAIS",      "OG_CODIGO",    "OG_NOMBRE",    "OG_DIRECCION",
      "OG_POBLACION", "OG_CODPOSTAL", "OG_PROVINCIA", "OG_PAIS",      "UT_CODIGO",
      "UT_NOMBRE",    "UT_DIRECCION", "UT_POBLACION", "UT_CODPOSTAL", "UT_PROVINCIA",
      "UT_PAIS"};
  static inline const columnas::Registro kRegistro{"FACE_CENTROS_ADMINISTRATIVOS", "insert, update",
                                                   kColumnas};
  static inline const std::string kInsert =
      columnas::TextoInsert("FACE_CENTROS_ADMINISTRATIVOS", kColumnas);
  // The three code columns are handed in apart from the list, matching the key in campoClave_ and
  // kDonde.
  static inline const std::string kUpdate = columnas::TextoUpdate(
      "FACE_CENTROS_ADMINISTRATIVOS", kColumnas, {"OC_CODIGO", "OG_CODIGO", "UT_CODIGO"});
  static constexpr const char* kDonde =
      "WHERE OC_CODIGO=:OC_CODIGO AND OG_CODIGO=:OG_CODIGO AND UT_CODIGO=:UT_CODIGO";
  static inline const std::string kSelect =
      std::string("SELECT * FROM FACE_CENTROS_ADMINISTRATIVOS\n") + kDonde;
  static inline const std::string kDelete =
      std::string("DELETE FROM FACE_CENTROS_ADMINISTRATIVOS\n") + kDonde;
};

// The groups come in the same order as kColumnas: OC, then OG, then UT.
const std::array<columnas::Columna<TCentrosAdministrativos>, 21>
    TCentrosAdministrativos::Columnas::kTabla = columnas::Juntar<TCentrosAdministrativos>(
        Columnas::DeGrupo<kOficinaContable>("OC_CODIGO", "OC_NOMBRE", "OC_DIRECCION",
                                            "OC_POBLACION", "OC_CODPOSTAL", "OC_PROVINCIA",
                                            "OC_PAIS"),
        Columnas::DeGrupo<kOrganoGestor>("OG_CODIGO", "OG_NOMBRE", "OG_DIRECCION", "OG_POBLACION",
                                         "OG_CODPOSTAL", "OG_PROVINCIA", "OG_PAIS"),
        Columnas::DeGrupo<kUnidadTramitadora>("UT_CODIGO", "UT_NOMBRE", "UT_DIRECCION",
                                              "UT_POBLACION", "UT_CODPOSTAL", "UT_PROVINCIA",
                                              "UT_PAIS"));

// Caption "Banco": the ERP's object always had the bank's.
TCentrosAdministrativos::TCentrosAdministrativos() {
  tabla_ = "FACE_CENTROS_ADMINISTRATIVOS";
  // The key is the three code columns, separated by semicolons.
  campoClave_ = "OC_CODIGO;OG_CODIGO;UT_CODIGO";
  titulo_ = "Banco";
}

void TCentrosAdministrativos::Clear() {
  SetFlags(true, false, false);
  d_ = Datos{};
  // d_ holds only the texts, so each group's province and country objects are cleared on their
  // own.
  for (TProvincia& p : provincias_) p.Clear();
  for (TPais& p : paises_) p.Clear();
}

void TCentrosAdministrativos::SetDatos(db::Command& row) {
  // The fill sets only the province and country codes; their own data waits for Select.
  columnas::Cargar<TCentrosAdministrativos>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

void TCentrosAdministrativos::Assign(const TCentrosAdministrativos& other) {
  // The texts are copied whole, and the province and country go group by group through their own
  // Assign.
  d_ = other.d_;
  for (int g = 0; g < 3; ++g) {
    provincias_[g].Assign(other.provincias_[g]);
    paises_[g].Assign(other.paises_[g]);
  }
}

bool TCentrosAdministrativos::CodigosCaben() const {
  for (const Centro& c : d_.g)
    if (!columnwidth::Fits(c.codigo, kAnchoCodigo)) return false;
  return true;
}

int TCentrosAdministrativos::Select(db::Query& query) {
  query.Close();
  if (!CodigosCaben()) return 0;  // no row has such a code
  query.SetSQL(Columnas::kSelect);
  columnas::AsignarParametros<TCentrosAdministrativos>(Columnas::kTabla, *this, query);
  const int count = OpenAndLoad(query);
  // Without a row, no province or country is looked up and the flags stay as OpenAndLoad left
  // them.
  if (count == 0) return 0;
  for (int g = 0; g < 3; ++g) {
    // Each group's province and country are looked up with the codes the fill has just written,
    // reusing the same query.
    provincias_[g].Select(query);
    SelectPaisConservando(paises_[g], query);
  }
  SetFlags(false, false, true);
  return count;
}

int TCentrosAdministrativos::Insert(db::Statement& sql) {
  sql.SetSQL(Columnas::kInsert);
  columnas::Asignar<TCentrosAdministrativos>(Columnas::kTabla, *this, sql, Columnas::kColumnas);
  const int rows = sql.Execute();
  SetFlags(false, false, false);
  return rows;
}

int TCentrosAdministrativos::Update(db::Statement& sql) {
  sql.Close();
  int rows = 0;
  // With a code that is too wide, 0 rows are returned, yet the flags still mark the object as
  // loaded.
  if (CodigosCaben()) {
    sql.SetSQL(Columnas::kUpdate);
    columnas::Asignar<TCentrosAdministrativos>(Columnas::kTabla, *this, sql, Columnas::kColumnas);
    rows = sql.Execute();
  }
  SetFlags(false, false, true);
  return rows;
}

int TCentrosAdministrativos::Delete(db::Statement& sql) {
  sql.Close();
  int rows = 0;
  // With a code that is too wide, nothing is deleted and 0 is returned, but the flags are still
  // cleared.
  if (CodigosCaben()) {
    sql.SetSQL(Columnas::kDelete);
    columnas::AsignarParametros<TCentrosAdministrativos>(Columnas::kTabla, *this, sql);
    rows = sql.Execute();
  }
  SetFlags(false, false, false);
  return rows;
}

// ---------------------------------------------------------------------------
// Browsing: the browse data set is found by the three codes together.

bool TCentrosAdministrativos::Locate() {
  // Without a browse data set there is nothing to search.
  if (!browse_) return false;
  // The browse set's field names are lowercase; a row matches only when all three codes equal this
  // object's.
  return LocalizarFila(*browse_, [&](db::Query& fila) {
    return fila.FieldByName("oc_codigo").AsString() == d_.g[kOficinaContable].codigo &&
           fila.FieldByName("og_codigo").AsString() == d_.g[kOrganoGestor].codigo &&
           fila.FieldByName("ut_codigo").AsString() == d_.g[kUnidadTramitadora].codigo;
  });
}

bool TCentrosAdministrativos::FindFirst() {
  if (!browse_ || !browse_->FindFirst()) return false;
  // The first row is loaded whole, not just its codes.
  SetDatos(*browse_);
  return true;
}

bool TCentrosAdministrativos::TomarCodigos() {
  // This is reached only after MoveBrowse succeeded; only the codes are taken, so the rest of the
  // object keeps its earlier data until a Select.
  d_.g[kOficinaContable].codigo = browse_->FieldByName("oc_codigo").AsString();
  d_.g[kOrganoGestor].codigo = browse_->FieldByName("og_codigo").AsString();
  d_.g[kUnidadTramitadora].codigo = browse_->FieldByName("ut_codigo").AsString();
  return true;
}

// The && skips taking the codes when the move fails, and the result is then false.
bool TCentrosAdministrativos::Next() { return MoveBrowse(BrowseStep::Next) && TomarCodigos(); }
bool TCentrosAdministrativos::Prior() { return MoveBrowse(BrowseStep::Prior) && TomarCodigos(); }
bool TCentrosAdministrativos::First() { return MoveBrowse(BrowseStep::First) && TomarCodigos(); }
bool TCentrosAdministrativos::Last() { return MoveBrowse(BrowseStep::Last) && TomarCodigos(); }

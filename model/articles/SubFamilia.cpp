/*
 * Maps a subfamily to its SUBFAMILIA row and its property links in SUBF_PROP. A static column
 * table drives both loading and parameter binding, while the attached family supplies the FAMILIA_
 * value and loads itself from the same row. Select reads the subfamily joined to its family;
 * LoadPropiedades does the same per link, fills the property set and marks it as loaded for the
 * current code. Insert writes the row and every link. Update writes the row, then lets
 * satelite::Sincronizar use that mark to choose between rewriting all links and only adding
 * missing ones. Both raise before any statement runs when no family is attached.
 */
#include "model/articles/SubFamilia.h"

#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/core/ItemLista.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

// Each link's property code is checked against this width before its statement runs; a longer one
// raises.
constexpr size_t kAnchoPropiedad = 8;  // SUBF_PROP.PROPIEDAD_

}  // namespace

struct TSubFamilia::Columnas {
  using T = columnas::Tabla<TSubFamilia, &TSubFamilia::d_>;
  // Select, LoadPropiedades and DeletePropiedades return 0 without querying when the code is
  // longer than this. For example, a five-character code can match no stored row.
  static constexpr size_t kAnchoCodigo = 4;
  static constexpr const char* kClave = "SUBFAMILIA_";

  // The family's code is the attached family's; it is loaded with the family.
  static Variant CodigoFamilia(const TSubFamilia& s) {
    // Insert and Update raise before binding when no family is attached, so the empty string never
    // reaches their statements.
    return Variant(s.familia_ ? s.familia_->GetFamilia() : std::string());
  }

  // Rows that carry the subfamily beside its family alias its texts; the
  // subfamily's own rows may not. Rows of other selects may lack the formula.
  static constexpr columnas::Columna<TSubFamilia> kTabla[] = {
      T::De<&Datos::subFamilia>(kClave, kAnchoCodigo),
      T::Propia("FAMILIA_", columnas::Tipo::Texto, CodigoFamilia, nullptr, columnas::Regla::Normal,
                3)
          .SinCarga(),
      T::De<&Datos::nombre>("NOMBRE", 40).CargaComoOPropio("NOMSF"),
      T::De<&Datos::ctaConVentas>("CTACON", 20).CargaComoOPropio("CTACONSF_VENTAS"),
      T::De<&Datos::ctaConCompras>("CTACON_COMPRAS", 20).CargaComoOPropio("CTACONSF_COMPRAS"),
      T::De<&Datos::formulaStock>("FORMULASTOCK", 255).Opcional(),
  };
  static constexpr const char* kInsert[] = {"SUBFAMILIA_", "FAMILIA_",     "NOMBRE",
                                            "CTACON",      "FORMULASTOCK", "CTACON_COMPRAS"};
  // SUBFAMILIA_ is listed with the updated columns and is also passed to TextoUpdate as the key.
  static constexpr const char* kUpdate[] = {"NOMBRE",   "CTACON",       "CTACON_COMPRAS",
                                            "FAMILIA_", "FORMULASTOCK", "SUBFAMILIA_"};
  static inline const columnas::Registro kRegistroInsert{"SUBFAMILIA", "insert", kInsert};
  static inline const columnas::Registro kRegistroUpdate{"SUBFAMILIA", "update", kUpdate};

  // The property links.
  static constexpr const char* kInsertPropiedad[] = {"SUBFAMILIA_", "PROPIEDAD_"};
  static inline const columnas::Registro kRegistroPropiedad{"SUBF_PROP", "insert",
                                                            kInsertPropiedad};
};

// The base class gets its table, key column and code width from the same constants the column
// table uses, so the two agree.
TSubFamilia::TSubFamilia() {
  tabla_ = "SUBFAMILIA";
  campoClave_ = Columnas::kClave;
  longitudCodigo_ = Columnas::kAnchoCodigo;
  titulo_ = "Subfamilia";
  codigoObjeto_ = "SUBFAM";
}

// Only the owned articles are freed here; the borrowed family is left to its owner.
TSubFamilia::~TSubFamilia() { ClearArticulos(); }

void TSubFamilia::Clear() {
  ClearArticulos();
  d_ = Datos{};
  SetFlags(true, false, false);
  if (familia_) familia_->Clear();
  propiedades_.ClearLista();
}

void TSubFamilia::ClearArticulos() {
  // In list order: each deleter frees its article's companions first.
  for (auto& articulo : articulos_) articulo.reset();
  articulos_.clear();
}

void TSubFamilia::AddArticulo(ArticuloPtr articulo) { articulos_.push_back(std::move(articulo)); }

TArticulo* TSubFamilia::GetArticulo(int index) const { return ItemDeLista(articulos_, index); }

// Self-assignment returns at once.
void TSubFamilia::Assign(const TSubFamilia& other) {
  if (&other == this) return;
  const bool cargadas = other.GetPropiedadesCargadas();
  d_ = other.d_;
  propiedades_.Assign(other.propiedades_);
  // The mark is set under the copied code only when the source's set held its stored links. An
  // Update after the copy then rewrites SUBF_PROP in full; otherwise it only adds the missing
  // links.
  if (cargadas) propiedades_.Lista().MarcarCargada(d_.subFamilia);
  // A subfamily without an attached family gets none from the copy.
  if (familia_ && other.familia_) familia_->AsignarFamilia(*other.familia_);
}

Variant TSubFamilia::GetCodigo() const { return Variant(d_.subFamilia); }
void TSubFamilia::SetCodigo(const Variant& codigo) { d_.subFamilia = codigo.AsString(); }
std::string TSubFamilia::GetNombre() const { return d_.nombre; }
std::string TSubFamilia::GetNombreSecundario() const { return {}; }

bool TSubFamilia::GetPropiedadesCargadas() const {
  // The check is made against the current code, so a set loaded under one code does not count as
  // loaded after the code changes.
  return propiedades_.Lista().Cargada(d_.subFamilia);
}

// ---------------------------------------------------------------------------
// Loading

void TSubFamilia::SetDatos(db::Command& row) {
  // FAMILIA_ is marked SinCarga, so the family's code comes only through the family's own SetDatos
  // below.
  columnas::Cargar<TSubFamilia>(Columnas::kTabla, *this, row);
  if (familia_) {
    // Rows that name the subfamily without its family's columns still fill
    // the subfamily; the family keeps what it could read.
    try {
      // Only Exception is swallowed; any other exception type still reaches the caller.
      familia_->SetDatos(row);
    } catch (const Exception&) {
    }
  }
  SetFlags(false, false, true);
}

int TSubFamilia::Select(db::Query& query) {
  query.Close();
  // A code too wide for its column returns 0 with the query closed.
  if (!columnwidth::Fits(d_.subFamilia, Columnas::kAnchoCodigo)) return 0;
  // The family is joined optionally: a subfamily whose family row is gone is
  // still found, and an import that looks it up updates it instead of
  // failing on its key with an insert.
  query.SetSQL(
      "SELECT SF.SUBFAMILIA_, SF.NOMBRE AS NOMSF, SF.CTACON AS CTACONSF_VENTAS, SF.CTACON_COMPRAS "
      "AS CTACONSF_COMPRAS, SF.FAMILIA_, F.NOMBRE AS NOMFAM, F.CTACON AS CTACONF_VENTAS, "
      "F.CTACON_COMPRAS AS CTACONF_COMPRAS, SF.FORMULASTOCK");
  query.AddSQL("FROM SUBFAMILIA SF LEFT OUTER JOIN FAMILIA F ON SF.FAMILIA_=F.FAMILIA_");
  query.AddSQL("WHERE SF.subfamilia_ = :subfamilia_");
  query.ParamByName("subfamilia_").SetString(d_.subFamilia);
  return OpenAndLoad(query);
}

int TSubFamilia::LoadPropiedades(db::Query& query) {
  // Until the load succeeds the empty set stands for nothing: an update must
  // not take it for "no links".
  propiedades_.ClearLista();
  query.Close();
  // This early return leaves the set empty and unmarked, so a later Update only adds links.
  if (!columnwidth::Fits(d_.subFamilia, Columnas::kAnchoCodigo)) return 0;
  // The subfamily's texts come through the NOMSF and CTACONSF_ aliases because P.NOMBRE in the
  // same row is the property's name.
  query.SetSQL(
      "SELECT SF.SUBFAMILIA_, SF.NOMBRE AS NOMSF, SF.FAMILIA_, SF.CTACON AS CTACONSF_VENTAS, "
      "SF.CTACON_COMPRAS AS CTACONSF_COMPRAS, SP.SUBFAMILIA_, P.PROPIEDAD_, P.NOMBRE, "
      "P.DESCRIPCION, P.VALORESVARIABLES, P.VALORESDINAMICOS, P.VALORESNUMERICOS, P.VALORESFECHA, "
      "P.VALORESFECHACAD, P.IMAGEN, P.CONTADOR_GA, P.MASCARA_GA, P.NUMDIGITCONTADOR, "
      "SF.FORMULASTOCK, ");
  query.AddSQL(
      "F.NOMBRE AS NOMFAM, F.CTACON AS CTACONF_VENTAS, F.CTACON_COMPRAS AS CTACONF_COMPRAS ");
  // The inner joins mean a subfamily with no links yields no rows. It is then not refreshed, 0 is
  // returned, and the empty set is still marked as loaded.
  query.AddSQL(
      "FROM SUBFAMILIA SF JOIN SUBF_PROP SP ON SF.SUBFAMILIA_=SP.SUBFAMILIA_ JOIN PROPIEDAD P ON "
      "SP.PROPIEDAD_=P.PROPIEDAD_ ");
  query.AddSQL("LEFT OUTER JOIN FAMILIA F ON SF.FAMILIA_=F.FAMILIA_ ");
  query.AddSQL("WHERE SP.SUBFAMILIA_ = :SUBFAMILIA_");
  query.AddSQL("ORDER BY P.PROPIEDAD_ ASC;");
  query.ParamByName("SUBFAMILIA_").SetString(d_.subFamilia);
  query.Open();
  if (query.RecordCount() > 0) {
    query.First();
    // The subfamily columns repeat on every row, so reading them from the first row is enough.
    SetDatos(query);
    // Each row adds one property, in ascending PROPIEDAD_ order.
    while (!query.Eof()) {
      propiedades_.Add()->SetDatos(query);
      query.Next();
    }
  }
  // The count is taken before Close.
  const int count = query.RecordCount();
  query.Close();
  // This is reached only after every row loaded; an error above leaves the set unmarked.
  propiedades_.Lista().MarcarCargada(d_.subFamilia);
  return count;
}

// ---------------------------------------------------------------------------
// Storing

std::string TSubFamilia::CodigoFamilia(const char* operacion) const {
  if (!familia_)
    throw Exception(std::string("No se puede ") + operacion + " la subfamilia " + d_.subFamilia +
                    ": no tiene familia asignada.");
  return familia_->GetFamilia();
}

int TSubFamilia::Insert(db::Statement& sql) {
  // Called only for its check; the column table reads the code again when it binds.
  CodigoFamilia("guardar");
  // The text is built once, on the first call.
  static const std::string texto = columnas::TextoInsert("SUBFAMILIA", Columnas::kInsert);
  sql.SetSQL(texto);
  columnas::Asignar<TSubFamilia>(Columnas::kTabla, *this, sql, Columnas::kInsert);
  const int rows = sql.Execute();
  // The same statement object is reused for the links. The returned count covers only the
  // SUBFAMILIA row.
  InsertPropiedades(sql);
  // A new subfamily's links are exactly its set.
  propiedades_.Lista().MarcarCargada(d_.subFamilia);
  nuevo_ = false;
  modificado_ = false;
  return rows;
}

int TSubFamilia::Update(db::Statement& sql) {
  CodigoFamilia("actualizar");
  static const std::string texto =
      columnas::TextoUpdate("SUBFAMILIA", Columnas::kUpdate, {Columnas::kClave});
  sql.SetSQL(texto);
  columnas::Asignar<TSubFamilia>(Columnas::kTabla, *this, sql, Columnas::kUpdate);
  const int rows = sql.Execute();
  // Links are rewritten only from a set that holds the stored ones; a set
  // filled by hand adds what is missing, so unloaded links survive.
  satelite::Sincronizar(propiedades_.Lista(), d_.subFamilia, sql,
                        satelite::Reemplazar{[this](db::Statement& s) { DeletePropiedades(s); },
                                             [this](db::Statement& s, bool soloQueFalten) {
                                               // true adds only the missing links; false inserts
                                               // the whole set after the stored links were deleted.
                                               if (soloQueFalten)
                                                 CompletarPropiedades(s);
                                               else
                                                 InsertPropiedades(s);
                                             }});
  nuevo_ = false;
  modificado_ = false;
  return rows;
}

int TSubFamilia::InsertPropiedades(db::Statement& sql) {
  static const std::string texto = columnas::TextoInsert("SUBF_PROP", Columnas::kInsertPropiedad);
  for (const TPropiedad& propiedad : propiedades_.Lista()) {
    // A long code raises after earlier links of this loop have already executed; the caller's
    // rollback undoes them.
    columnwidth::Check(propiedad.GetPropiedad(), kAnchoPropiedad, "SUBF_PROP.PROPIEDAD_");
    sql.SetSQL(texto);
    sql.ParamByName("SUBFAMILIA_").SetString(d_.subFamilia);
    sql.ParamByName("PROPIEDAD_").SetString(propiedad.GetPropiedad());
    sql.Execute();
  }
  // Returns the set's size, not the rows affected.
  return propiedades_.GetCount();
}

void TSubFamilia::CompletarPropiedades(db::Statement& sql) {
  for (const TPropiedad& propiedad : propiedades_.Lista()) {
    columnwidth::Check(propiedad.GetPropiedad(), kAnchoPropiedad, "SUBF_PROP.PROPIEDAD_");
    // UPDATE OR INSERT ... MATCHING leaves an existing link as it is and adds a missing one, so
    // duplicates in the set or links already stored cause no key error.
    sql.SetSQL(
        "UPDATE OR INSERT INTO SUBF_PROP (SUBFAMILIA_, PROPIEDAD_) VALUES (:SUBFAMILIA_, "
        ":PROPIEDAD_) MATCHING (SUBFAMILIA_, PROPIEDAD_)");
    sql.ParamByName("SUBFAMILIA_").SetString(d_.subFamilia);
    sql.ParamByName("PROPIEDAD_").SetString(propiedad.GetPropiedad());
    sql.Execute();
  }
}

int TSubFamilia::DeletePropiedades(db::Statement& sql) {
  sql.Close();
  // A code too wide for its column deletes nothing and returns 0.
  if (!columnwidth::Fits(d_.subFamilia, Columnas::kAnchoCodigo)) return 0;
  sql.SetSQL("DELETE FROM SUBF_PROP WHERE SUBFAMILIA_ = :SUBFAMILIA_");
  sql.ParamByName("SUBFAMILIA_").SetString(d_.subFamilia);
  return sql.Execute();
}

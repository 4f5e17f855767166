/*
 * Reads and writes extras groups with their extras, and fills the same object from rows that link
 * a group to an article. The Columnas tables drive loading and writing: kTabla holds the group's
 * own columns, and kEnlace holds the link's order and limits under the link's column names.
 * kInsert gives the columns whose parameters Guardar fills, for both the insert text and the
 * update text. Select reads the header and then LoadExtras; Insert writes the header and then each
 * extra; Update rewrites the header and replaces the stored extras with the list. Reads and
 * deletes on a code wider than kLongitudCodigo return 0 without asking the database.
 */
#include "model/articles/GrupoExtraArticulo.h"

#include "model/articles/ExtraArticulo.h"
#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

using columnas::Regla;

struct TGrupoExtraArticulo::Columnas {
  using T = columnas::Tabla<TGrupoExtraArticulo, &TGrupoExtraArticulo::d_>;
  using Columna = columnas::Columna<TGrupoExtraArticulo>;
  static constexpr const char* kClave = "GRUPOEXTRA_";

  // Limits of 0 mean none and are stored as NULL.
  static constexpr Columna kMinimo = T::De<&Datos::minimo>("MINIMO", Regla::NuloSiCero);
  static constexpr Columna kMaximo = T::De<&Datos::maximo>("MAXIMO", Regla::NuloSiCero);
  // The code and description columns carry their widths; the limits are optional, so a row without
  // them leaves the current values.
  static constexpr Columna kTabla[] = {
      T::De<&Datos::codigo>(kClave, kLongitudCodigo),
      T::De<&Datos::descripcion>("DESCGRUPOEXTRA", kAnchoDescripcion),
      kMinimo.Opcional(),
      kMaximo.Opcional(),
  };

  // An article's link (ARTGRUPOEXTRA) gives the group's place among the
  // article's groups and may limit it on its own: read after the group's,
  // its limits win.
  static Variant OrdenExtra(const TGrupoExtraArticulo& g) { return Variant(g.ordenExtra_); }
  // ordenExtra_ lies outside Datos, so its column goes through these two functions; the 64-bit
  // value is narrowed to int32_t.
  static void SetOrdenExtra(TGrupoExtraArticulo& g, const Variant& v) {
    g.ordenExtra_ = static_cast<int32_t>(v.AsInt64());
  }
  static constexpr Columna kEnlace[] = {
      T::Propia("ORDENEXTRA", columnas::Tipo::Entero, OrdenExtra, SetOrdenExtra).Opcional(),
      kMinimo.CargaComo("MINEXTRAS").Opcional(),
      kMaximo.CargaComo("MAXEXTRAS").Opcional(),
  };

  // Both lists name the same four columns, with the key last in kUpdate; Guardar fills either
  // text's parameters from kInsert.
  static constexpr const char* kInsert[] = {"GRUPOEXTRA_", "DESCGRUPOEXTRA", "MINIMO", "MAXIMO"};
  static constexpr const char* kUpdate[] = {"DESCGRUPOEXTRA", "MINIMO", "MAXIMO", "GRUPOEXTRA_"};
  static inline const columnas::Registro kRegistroInsert{"GRUPOEXTRA", "insert", kInsert};
  static inline const columnas::Registro kRegistroUpdate{"GRUPOEXTRA", "update", kUpdate};
};

// Tells the base the table, a text key GRUPOEXTRA_ of at most kLongitudCodigo characters, and the
// title and object code.
TGrupoExtraArticulo::TGrupoExtraArticulo() {
  tabla_ = "GRUPOEXTRA";
  campoClave_ = Columnas::kClave;
  claveNumerica_ = false;
  longitudCodigo_ = kLongitudCodigo;
  titulo_ = "Grupo Extras";
  codigoObjeto_ = "GREXTR";
}

TGrupoExtraArticulo::~TGrupoExtraArticulo() = default;

void TGrupoExtraArticulo::Assign(const TGrupoExtraArticulo& other) {
  // Without the self check, ClearExtras would empty the list about to be copied; each extra
  // becomes a new one owned by this group.
  if (&other == this) return;
  ClearExtras();
  d_ = other.d_;
  for (const TExtraArticulo& extra : other.extras_) AddExtra()->Assign(extra);
}

Variant TGrupoExtraArticulo::GetCodigo() const { return Variant(d_.codigo); }
std::string TGrupoExtraArticulo::GetNombre() const { return d_.descripcion; }

// ---------------------------------------------------------------------------
// Browse

bool TGrupoExtraArticulo::TomarCodigoDelBrowse(bool movido) {
  // Only the code moves; the other fields keep their values until Select reads the row.
  if (!movido) return false;
  d_.codigo = browse_->FieldByName(Columnas::kClave).AsString();
  return true;
}

bool TGrupoExtraArticulo::Next() { return TomarCodigoDelBrowse(MoveBrowse(BrowseStep::Next)); }
bool TGrupoExtraArticulo::Prior() { return TomarCodigoDelBrowse(MoveBrowse(BrowseStep::Prior)); }
bool TGrupoExtraArticulo::First() { return TomarCodigoDelBrowse(MoveBrowse(BrowseStep::First)); }
bool TGrupoExtraArticulo::Last() { return TomarCodigoDelBrowse(MoveBrowse(BrowseStep::Last)); }

// ---------------------------------------------------------------------------
// The group

void TGrupoExtraArticulo::Clear() {
  d_ = Datos{};
  // Datos{} does not reach ordenExtra_, so the position is reset on its own.
  ordenExtra_ = 1;
  ClearExtras();
  SetFlags(true, false, false);
}

void TGrupoExtraArticulo::SetDatos(db::Command& row) {
  // The link's columns load second: a row with MINIMO 2 and MINEXTRAS 1 leaves the minimum at 1.
  columnas::Cargar<TGrupoExtraArticulo>(Columnas::kTabla, *this, row);
  columnas::Cargar<TGrupoExtraArticulo>(Columnas::kEnlace, *this, row);
  SetFlags(false, false, true);
}

int TGrupoExtraArticulo::Select(db::Query& query) {
  ClearExtras();
  query.Close();
  if (!columnwidth::Fits(d_.codigo, kLongitudCodigo)) return 0;  // no group has it
  query.SetSQL("SELECT G.GRUPOEXTRA_, G.DESCGRUPOEXTRA, G.MINIMO, G.MAXIMO");
  query.AddSQL("FROM GRUPOEXTRA G");
  query.AddSQL("WHERE G.GRUPOEXTRA_ = :GRUPOEXTRA_");
  query.ParamByName("GRUPOEXTRA_").SetString(d_.codigo);
  query.Open();
  const int count = query.RecordCount();
  if (count > 0) {
    query.First();
    // The header is read before LoadExtras, which closes and reuses the same query.
    SetDatos(query);
    LoadExtras(query);
    nuevo_ = false;
    modificado_ = false;
  }
  query.Close();
  return count;
}

int TGrupoExtraArticulo::Guardar(db::Statement& sql, const std::string& texto) {
  sql.SetSQL(texto);
  columnas::Asignar<TGrupoExtraArticulo>(Columnas::kTabla, *this, sql, Columnas::kInsert);
  return ExecuteAndClose(sql);
}

int TGrupoExtraArticulo::Insert(db::Statement& sql) {
  static const std::string texto = columnas::TextoInsert("GRUPOEXTRA", Columnas::kInsert);
  const int rows = Guardar(sql, texto);
  // The group row goes first, so the extras' rows can refer to it; the count returned is the
  // group's rows only.
  InsertExtras(sql);
  SetFlags(false, false, false);
  return rows;
}

int TGrupoExtraArticulo::Update(db::Statement& sql) {
  static const std::string texto =
      columnas::TextoUpdate("GRUPOEXTRA", Columnas::kUpdate, {Columnas::kClave});
  const int rows = Guardar(sql, texto);
  // The list is the group's extras, whether loaded or not: they replace the
  // stored ones.
  satelite::Sincronizar(
      extras_, sql,
      satelite::ReemplazarTodas{.borrarTodas = [this](db::Statement& s) { DeleteExtras(s); },
                                .insertar = [this](db::Statement& s) { InsertExtras(s); }});
  // Running after the synchronisation, these flags replace the ones DeleteExtras sets.
  SetFlags(false, false, true);
  return rows;
}

int TGrupoExtraArticulo::Delete(db::Statement& sql) {
  sql.Close();
  int rows = 0;
  if (columnwidth::Fits(d_.codigo, kLongitudCodigo)) {
    sql.SetSQL("DELETE FROM GRUPOEXTRA WHERE GRUPOEXTRA_ = :GRUPOEXTRA_");
    sql.ParamByName("GRUPOEXTRA_").SetString(d_.codigo);
    rows = ExecuteAndClose(sql);
  }
  // The flags change even when the code is too wide and nothing is deleted.
  SetFlags(false, false, false);
  return rows;
}

// ---------------------------------------------------------------------------
// The extras

int TGrupoExtraArticulo::LoadExtras(db::Query& query) {
  ClearExtras();
  query.Close();
  if (!columnwidth::Fits(d_.codigo, kLongitudCodigo)) return 0;
  query.SetSQL(
      "SELECT E.ARTICULO_, E.COMENTARIO, E.FACTOREXTRA, E.INCEXTRA, E.ORDENEXTRA, "
      "A.*,I.*,IC.*,M.*,ICT.*,IVT.*");
  query.AddSQL("FROM EXTRAART E");
  // Outer joins keep an extra whose ARTICULO_ matches no article: its joined columns come back
  // NULL.
  query.AddSQL("LEFT OUTER JOIN ARTICULO A ON E.ARTICULO_=A.ARTICULO_ ");
  query.AddSQL("LEFT OUTER JOIN IVA I ON A.IVA_=I.IVA_ ");
  query.AddSQL("LEFT OUTER JOIN IVA IC ON A.IVACOMPRA_=IC.IVA_ ");
  query.AddSQL("LEFT OUTER JOIN magnitud m on a.magnitud_ = m. magnitud_ ");
  query.AddSQL("LEFT OUTER JOIN IVA ICT ON A.IVACOMPRATASAS_=ICT.IVA_ ");
  query.AddSQL("LEFT OUTER JOIN IVA IVT ON A.IVAVENTATASAS_=IVT.IVA_ ");
  query.AddSQL("WHERE E.GRUPOEXTRA_ = :GRUPOEXTRA_");
  // The list's positions follow the stored ORDENEXTRA, smallest first.
  query.AddSQL("ORDER BY E.ORDENEXTRA ASC;");
  query.ParamByName("GRUPOEXTRA_").SetString(d_.codigo);
  query.Open();
  int count = 0;
  for (query.First(); !query.Eof(); query.Next()) {
    extras_.Add()->SetDatos(query);
    ++count;
  }
  query.Close();
  return count;
}

int TGrupoExtraArticulo::InsertExtras(db::Statement& sql) {
  // The width is checked only when there is something to write; the count returned is the list's,
  // not the rows written.
  if (!extras_.Empty()) columnwidth::Check(d_.codigo, kLongitudCodigo, Columnas::kClave);
  for (const TExtraArticulo& extra : extras_) extra.Insert(sql, d_.codigo);
  return GetExtrasCount();
}

int TGrupoExtraArticulo::DeleteExtras(db::Statement& sql) {
  // Returns the rows deleted; a code wider than the column deletes nothing and returns 0.
  sql.Close();
  int rows = 0;
  if (columnwidth::Fits(d_.codigo, kLongitudCodigo)) {
    sql.SetSQL("DELETE FROM EXTRAART WHERE GRUPOEXTRA_ = :GRUPOEXTRA_");
    sql.ParamByName("GRUPOEXTRA_").SetString(d_.codigo);
    rows = ExecuteAndClose(sql);
  }
  SetFlags(false, false, false);
  return rows;
}

int TGrupoExtraArticulo::ClearExtras() { return extras_.Clear(); }

TExtraArticulo* TGrupoExtraArticulo::GetExtra(int index) const { return extras_.Get(index); }

TExtraArticulo* TGrupoExtraArticulo::AddExtra() { return extras_.Add(); }

void TGrupoExtraArticulo::DeleteExtra(int index) { extras_.Delete(index); }

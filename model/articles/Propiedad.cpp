/*
 * Stores properties (PROPIEDAD) and their ordered values (VALOR_PROP) through column tables. Each
 * method that binds a code first checks that it fits its column, and returns 0 or false without
 * running SQL when it does not. Values live in the property's list. AddValor points each value
 * back to the property, and value inserts take the property's code through that pointer. Select
 * loads the row and then the values with the same query. Update rewrites the row, then deletes
 * every stored value and inserts the list.
 */
#include "model/articles/Propiedad.h"

#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

using columnas::Regla;

namespace {

// Width of the article code, checked before it is bound in the dynamic-values query.
constexpr size_t kAnchoArticulo = 14;  // DESG_PROP_VAL.ARTICULO_

}  // namespace

// ---------------------------------------------------------------------------
// TValorPropiedad

struct TValorPropiedad::Columnas {
  using T = columnas::Tabla<TValorPropiedad, &TValorPropiedad::d_>;
  // The property's code is its property's.
  static Variant CodigoPropiedad(const TValorPropiedad& v) {
    // Without a property the code is empty, though Insert returns before binding in that case.
    return Variant(v.propiedad_ ? v.propiedad_->GetPropiedad() : std::string());
  }
  // The value's own rows and the variants' rows carry different columns;
  // each is read only when the row has it.
  static constexpr columnas::Columna<TValorPropiedad> kTabla[] = {
      T::Propia("PROPIEDAD_", columnas::Tipo::Texto, CodigoPropiedad, nullptr, Regla::Normal, 8)
          .SinCarga(),
      T::De<&Datos::valor>("VALOR", 40).Opcional(),
      T::De<&Datos::descripcion>("DESCRIPCION", 100).Opcional(),
      T::De<&Datos::orden>("ORDEN").Opcional(),
      T::De<&Datos::valCombinable>("VALCOMBINABLE", Regla::SoloUno).Opcional(),
  };
  // The variant queries name the value VALOR_, which wins over VALOR.
  static constexpr columnas::Columna<TValorPropiedad> kValorDeVariante[] = {
      kTabla[1].CargaComo("VALOR_"),
  };
  // PROPIEDAD_ comes from CodigoPropiedad, the other four from the value's own fields.
  static constexpr const char* kInsert[] = {"PROPIEDAD_", "VALOR", "DESCRIPCION", "ORDEN",
                                            "VALCOMBINABLE"};
  static inline const columnas::Registro kRegistroInsert{"VALOR_PROP", "insert", kInsert};
};

void TValorPropiedad::SetDatos(db::Command& row) {
  columnas::Cargar<TValorPropiedad>(Columnas::kTabla, *this, row);
  // Runs after the main table, so a row carrying both VALOR and VALOR_ ends with VALOR_.
  columnas::Cargar<TValorPropiedad>(Columnas::kValorDeVariante, *this, row);
}

int TValorPropiedad::Insert(db::Statement& sql) {
  // Without a property there is no code to store under.
  if (!propiedad_) return 0;
  static const std::string texto = columnas::TextoInsert("VALOR_PROP", Columnas::kInsert);
  sql.SetSQL(texto);
  columnas::Asignar<TValorPropiedad>(Columnas::kTabla, *this, sql, Columnas::kInsert);
  return TObjetoGestion::ExecuteAndClose(sql);
}

void TValorPropiedad::Assign(const TValorPropiedad& other) { d_ = other.d_; }

bool TValorPropiedad::operator!=(const TValorPropiedad& other) const {
  // Only VALOR counts: two values that differ only in description, order or combinable flag
  // compare equal.
  return Trim(d_.valor) != Trim(other.d_.valor);
}

// ---------------------------------------------------------------------------
// TPropiedad

struct TPropiedad::Columnas {
  using T = columnas::Tabla<TPropiedad, &TPropiedad::d_>;
  // Key width, used by every check before the code is bound.
  static constexpr size_t kAnchoCodigo = 8;
  static constexpr const char* kClave = "PROPIEDAD_";
  static constexpr columnas::Columna<TPropiedad> kTabla[] = {
      T::De<&Datos::propiedad>(kClave, kAnchoCodigo),
      T::De<&Datos::nombre>("NOMBRE", 40),
      T::De<&Datos::descripcion>("DESCRIPCION", 100),
      T::De<&Datos::valoresVariables>("VALORESVARIABLES", Regla::SoloUno),
      T::De<&Datos::valoresNumericos>("VALORESNUMERICOS", Regla::SoloUno),
      T::De<&Datos::valoresDinamicos>("VALORESDINAMICOS", Regla::SoloUno),
      T::De<&Datos::valoresFecha>("VALORESFECHA", Regla::SoloUno),
      T::De<&Datos::valoresFechaCad>("VALORESFECHACAD", Regla::SoloUno),
      T::De<&Datos::imagen>("IMAGEN", 255),
      T::De<&Datos::contadorGA>("CONTADOR_GA").Inicial(1),
      T::De<&Datos::mascaraGA>("MASCARA_GA", 40),
      T::De<&Datos::numDigitContador>("NUMDIGITCONTADOR").Inicial(4),
  };
  static constexpr const char* kInsert[] = {
      "PROPIEDAD_",       "NOMBRE",           "DESCRIPCION",  "VALORESVARIABLES",
      "VALORESNUMERICOS", "VALORESDINAMICOS", "VALORESFECHA", "VALORESFECHACAD",
      "IMAGEN",           "CONTADOR_GA",      "MASCARA_GA",   "NUMDIGITCONTADOR"};
  // Same twelve columns as kInsert, key last.
  static constexpr const char* kUpdate[] = {
      "NOMBRE",           "DESCRIPCION",  "VALORESVARIABLES", "VALORESNUMERICOS",
      "VALORESDINAMICOS", "VALORESFECHA", "VALORESFECHACAD",  "IMAGEN",
      "CONTADOR_GA",      "MASCARA_GA",   "NUMDIGITCONTADOR", "PROPIEDAD_"};
  static inline const columnas::Registro kRegistroInsert{"PROPIEDAD", "insert", kInsert};
  static inline const columnas::Registro kRegistroUpdate{"PROPIEDAD", "update", kUpdate};
};

TPropiedad::TPropiedad() {
  tabla_ = "PROPIEDAD";
  campoClave_ = Columnas::kClave;
  longitudCodigo_ = Columnas::kAnchoCodigo;
  titulo_ = "Propiedad";
  codigoObjeto_ = "PROPIE";
}

TPropiedad::~TPropiedad() = default;

void TPropiedad::Clear() {
  // The values go first, then every column returns to its default (counter 1, four digits).
  ClearValores();
  d_ = Datos{};
  SetFlags(true, false, false);
}

void TPropiedad::ClearValores() { valores_.Clear(); }

TValorPropiedad* TPropiedad::AddValor() {
  TValorPropiedad* valor = valores_.Add();
  // The back pointer lets the value's Insert find the property's code.
  valor->SetPropiedad(this);
  return valor;
}

TValorPropiedad* TPropiedad::GetValor(int index) const { return valores_.Get(index); }

Variant TPropiedad::GetCodigo() const { return Variant(d_.propiedad); }
void TPropiedad::SetCodigo(const Variant& codigo) { d_.propiedad = codigo.AsString(); }
std::string TPropiedad::GetNombre() const { return d_.descripcion; }
std::string TPropiedad::GetNombreSecundario() const { return d_.imagen; }

void TPropiedad::SetDatos(db::Command& row) {
  columnas::Cargar<TPropiedad>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

bool TPropiedad::Exists(db::Query& query) {
  query.Close();
  // The query was closed first, so this early return also leaves it closed.
  if (!columnwidth::Fits(d_.propiedad, Columnas::kAnchoCodigo)) return false;
  query.SetSQL("SELECT * FROM PROPIEDAD WHERE propiedad_ = :propiedad_");
  query.ParamByName("propiedad_").SetString(d_.propiedad);
  query.Open();
  // When a row exists, only the columns are loaded; the value list stays as it was.
  const bool found = query.RecordCount() > 0;
  if (found) {
    query.First();
    SetDatos(query);
  }
  query.Close();
  return found;
}

// An empty article code makes LoadValores read every value of the property.
int TPropiedad::Select(db::Query& query) { return SelectForArticulo(query, std::string()); }

int TPropiedad::SelectForArticulo(db::Query& query, const std::string& articulo) {
  query.Close();
  if (!columnwidth::Fits(d_.propiedad, Columnas::kAnchoCodigo)) return 0;
  query.SetSQL(
      "SELECT PROPIEDAD_, NOMBRE, DESCRIPCION, VALORESVARIABLES, VALORESNUMERICOS, "
      "VALORESDINAMICOS, VALORESFECHA, VALORESFECHACAD, IMAGEN, CONTADOR_GA, MASCARA_GA, "
      "NUMDIGITCONTADOR");
  query.AddSQL("FROM PROPIEDAD");
  query.AddSQL("WHERE PROPIEDAD_ = :PROPIEDAD_");
  query.ParamByName("PROPIEDAD_").SetString(d_.propiedad);
  query.Open();
  // Returns the row count. With no row the object is left unchanged.
  const int count = query.RecordCount();
  if (count > 0) {
    query.First();
    SetDatos(query);
    // LoadValores closes and reuses this query, so SetDatos has to read the row before it.
    LoadValores(query, articulo);
    nuevo_ = false;
    modificado_ = false;
  }
  query.Close();
  return count;
}

int TPropiedad::LoadValores(db::Query& query, const std::string& articulo) {
  // Cleared first, so every early return below leaves an empty list.
  ClearValores();
  query.Close();
  if (!columnwidth::Fits(d_.propiedad, Columnas::kAnchoCodigo)) return 0;
  // With valoresDinamicos true and article "A1", only values joined to A1's rows in DESG_PROP_VAL
  // are read. With the flag false or the article empty, the else branch reads all values.
  if (d_.valoresDinamicos && !articulo.empty()) {
    // A value used by several variants of the article is listed once: the
    // variant set builds its combinations from this list.
    if (!columnwidth::Fits(articulo, kAnchoArticulo)) return 0;
    query.SetSQL(
        "SELECT DISTINCT VP.PROPIEDAD_, VP.VALOR, VP.DESCRIPCION, VP.ORDEN, VP.VALCOMBINABLE");
    query.AddSQL(
        "FROM VALOR_PROP VP JOIN DESG_PROP_VAL DPV ON VP.PROPIEDAD_=DPV.PROPIEDAD_ AND "
        "VP.VALOR=DPV.VALOR_");
    query.AddSQL("WHERE VP.PROPIEDAD_=:PROPIEDAD_ AND DPV.ARTICULO_=:ARTICULO_");
    query.AddSQL("ORDER BY VP.ORDEN ASC;");
    query.ParamByName("ARTICULO_").SetString(articulo);
  } else {
    query.SetSQL("SELECT PROPIEDAD_, VALOR, DESCRIPCION, ORDEN, VALCOMBINABLE");
    query.AddSQL("FROM VALOR_PROP");
    query.AddSQL("WHERE PROPIEDAD_=:PROPIEDAD_");
    query.AddSQL("ORDER BY ORDEN ASC;");
  }
  // Both texts name :PROPIEDAD_, so it is bound once after either branch; :ARTICULO_ exists only
  // in the first.
  query.ParamByName("PROPIEDAD_").SetString(d_.propiedad);
  query.Open();
  while (!query.Eof()) {
    // AddValor sets the back pointer. The value's SetDatos skips PROPIEDAD_, so the pointer is
    // what ties the value to this property.
    AddValor()->SetDatos(query);
    query.Next();
  }
  query.Close();
  return GetValoresCount();
}

int TPropiedad::Guardar(db::Statement& sql, const std::string& texto) {
  sql.SetSQL(texto);
  // kInsert holds the same columns as kUpdate, so binding it serves both the insert and the update
  // text.
  columnas::Asignar<TPropiedad>(Columnas::kTabla, *this, sql, Columnas::kInsert);
  return ExecuteAndClose(sql);
}

int TPropiedad::Insert(db::Statement& sql) {
  static const std::string texto = columnas::TextoInsert("PROPIEDAD", Columnas::kInsert);
  const int rows = Guardar(sql, texto);
  // The values follow the row. Their own row counts are not added to the result.
  InsertValores(sql);
  SetFlags(false, false, false);
  return rows;
}

int TPropiedad::Update(db::Statement& sql) {
  static const std::string texto =
      columnas::TextoUpdate("PROPIEDAD", Columnas::kUpdate, {Columnas::kClave});
  const int rows = Guardar(sql, texto);
  // The list is the property's values: the stored ones are replaced.
  satelite::Sincronizar(
      valores_, sql,
      satelite::ReemplazarTodas{.borrarTodas = [this](db::Statement& s) { DeleteValores(s); },
                                .insertar = [this](db::Statement& s) { InsertValores(s); }});
  SetFlags(false, false, true);
  return rows;
}

int TPropiedad::Delete(db::Statement& sql) {
  // An over-wide code deletes nothing, but the flags are still reset and 0 is returned.
  sql.Close();
  int rows = 0;
  if (columnwidth::Fits(d_.propiedad, Columnas::kAnchoCodigo)) {
    sql.SetSQL("DELETE FROM PROPIEDAD WHERE propiedad_ = :propiedad_");
    sql.ParamByName("propiedad_").SetString(d_.propiedad);
    rows = ExecuteAndClose(sql);
  }
  SetFlags(false, false, false);
  return rows;
}

int TPropiedad::InsertValores(db::Statement& sql) {
  // Returns the list size whatever each insert did.
  for (TValorPropiedad& valor : valores_) valor.Insert(sql);
  return GetValoresCount();
}

int TPropiedad::DeleteValores(db::Statement& sql) {
  // Both sides trimmed: values stored under a code with stray blanks belong
  // to the property too, and would otherwise block its values' re-insert.
  const std::string codigo = Trim(d_.propiedad);
  sql.Close();
  if (!columnwidth::Fits(codigo, Columnas::kAnchoCodigo)) return 0;
  // For example, a stored " TALLA " matches the code "TALLA".
  sql.SetSQL("DELETE FROM VALOR_PROP WHERE TRIM(propiedad_) = :propiedad_");
  sql.ParamByName("propiedad_").SetString(codigo);
  return ExecuteAndClose(sql);
}

void TPropiedad::Assign(const TPropiedad& other) {
  // Without this check, ClearValores would empty the source list before it is copied.
  if (&other == this) return;
  d_ = other.d_;
  ClearValores();
  for (const TValorPropiedad& valor : other.valores_) AddValor()->Assign(valor);
}

bool TPropiedad::operator!=(const TPropiedad& other) const {
  return Trim(d_.propiedad) != Trim(other.d_.propiedad);
}

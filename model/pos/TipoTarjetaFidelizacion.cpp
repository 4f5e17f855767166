/*
 * Loads, stores and deletes one loyalty-card type row of FIDE_TIPO_TARJETA with the rules it owns
 * in FIDE_DETALLE_TIPO_TARJETA, and picks the one rule that applies to a sale line. The Columnas
 * table links each field of d_ to its column. SetDatos reads through it, and Guardar binds through
 * it, turns blank texts and non-positive quantities into NULL, runs the statement, then hands the
 * same statement to satelite::Sincronizar to delete and reinsert the rules. Select reads the type
 * row before LoadDetalles reuses the caller's query for the rules. GetDetalle builds a six-way
 * UNION text once and keeps only its first row by rank.
 */
#include "model/pos/TipoTarjetaFidelizacion.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "model/core/Columnas.h"
#include "model/pos/DetalleTjtaFidelizacion.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

// One ranked selection of the rule lookup: a rule of the article, brand or
// subfamily, within its window or without one.
struct SeleccionRegla {
  // The literal written as the first column of each branch; ORDER BY 1 sorts on it, so a "1" row
  // comes before a "6" row.
  const char* prioridad;
  // BETWEEN includes both ends, and a NULL bound makes it unknown, so a rule without a window can
  // only come from selections 4 to 6.
  const char* condicion;
};

// Every branch uses :TIPO_ and one of :ART, :MARCA or :SUBF, and the first three also use
// :HORA_LINEA. UNION ALL keeps duplicates, so a rule matching several branches appears once per
// branch. Only the lowest-ranked row is read.
constexpr std::array<SeleccionRegla, 6> kSelecciones{{
    {"1",
     "WHERE D.FIDE_TT_TIPO_=:TIPO_ AND D.FIDE_TT_ARTICULO_=:ART AND :HORA_LINEA BETWEEN "
     "D.FIDE_TT_INICIO AND D.FIDE_TT_FIN "},
    {"2",
     "WHERE D.FIDE_TT_TIPO_=:TIPO_ AND D.FIDE_TT_MARCA_=:MARCA AND :HORA_LINEA BETWEEN "
     "D.FIDE_TT_INICIO AND D.FIDE_TT_FIN "},
    {"3",
     "WHERE D.FIDE_TT_TIPO_=:TIPO_ AND D.FIDE_TT_SUBFAMILIA_=:SUBF AND :HORA_LINEA BETWEEN "
     "D.FIDE_TT_INICIO AND D.FIDE_TT_FIN "},
    {"4",
     "WHERE D.FIDE_TT_TIPO_=:TIPO_ AND D.FIDE_TT_ARTICULO_=:ART AND D.FIDE_TT_INICIO IS NULL "
     "AND D.FIDE_TT_FIN IS NULL "},
    {"5",
     "WHERE D.FIDE_TT_TIPO_=:TIPO_ AND D.FIDE_TT_SUBFAMILIA_=:SUBF AND D.FIDE_TT_INICIO IS "
     "NULL AND D.FIDE_TT_FIN IS NULL "},
    {"6",
     "WHERE D.FIDE_TT_TIPO_=:TIPO_ AND D.FIDE_TT_MARCA_=:MARCA AND D.FIDE_TT_INICIO IS NULL "
     "AND D.FIDE_TT_FIN IS NULL "},
}};

// Widths of the rule's code columns: Firebird refuses a bound text longer
// than the column it is compared with.
constexpr std::size_t kAnchoArticulo = 14;
constexpr std::size_t kAnchoSubFamilia = 4;
constexpr std::size_t kAnchoMarca = 8;

// A code longer than its column names no rule: it is bound as NULL, which
// matches nothing, instead of failing the whole lookup.
void BindCodigo(db::Query& query, std::string_view parametro, const std::string& codigo,
                std::size_t ancho) {
  db::Param& param = query.ParamByName(parametro);
  // Utf8Length counts characters, not bytes. For example, a 15-character article code against
  // width 14 is bound as NULL, so selections 1 and 4 find nothing while the brand and subfamily
  // rules can still match.
  if (Utf8Length(codigo) > ancho)
    param.SetNull();
  else
    param.SetString(codigo);
}

// The six selections united, ranked by their first column.
const std::string& SqlDetalle() {
  // The static is built on the first call only, with initialisation guarded by the language, and
  // every later lookup reuses the same text.
  static const std::string sql = [] {
    std::string texto;
    for (const SeleccionRegla& seleccion : kSelecciones) {
      // The separator goes only between branches, so the text never starts with UNION ALL.
      if (!texto.empty()) texto += "UNION ALL\n";
      // Every branch selects the same column list, as UNION requires.
      texto += std::string("SELECT ") + seleccion.prioridad +
               " AS PRIORIDAD, D.*, A.NOMBRE AS NOMBRE_ART, S.NOMBRE AS NOMBRE_SUBF, "
               "M.MARCA AS NOMBRE_MARCA \n"
               "FROM FIDE_DETALLE_TIPO_TARJETA D \n"
               "LEFT OUTER JOIN ARTICULO A ON A.ARTICULO_=D.FIDE_TT_ARTICULO_\n"
               "LEFT OUTER JOIN MARCA M ON M.MARCA_=D.FIDE_TT_MARCA_\n"
               "LEFT OUTER JOIN SUBFAMILIA S ON S.SUBFAMILIA_=D.FIDE_TT_SUBFAMILIA_\n";
      texto += seleccion.condicion;
      texto += '\n';
    }
    // The whole union is sorted on PRIORIDAD; rows that share a rank come back in no defined
    // order.
    return texto + "ORDER BY 1;";
  }();
  return sql;
}

}  // namespace

// FIDE_TIPO_TARJETA, one column per field in the order of the type's insert;
// each is read when the row has it (a customer's row carries only the joined
// columns of its card's type).
struct TTipoTarjetaFidelizacion::Columnas {
  using T = columnas::Tabla<TTipoTarjetaFidelizacion, &TTipoTarjetaFidelizacion::d_>;
  using R = columnas::Regla;
  // Entries follow kInsert's order; the widths 60, 20 and 255 are the limits the text checks apply
  // before a save.
  static constexpr columnas::Columna<TTipoTarjetaFidelizacion> kTabla[] = {
      T::De<&Datos::tipo>("FIDE_TT_TIPO_").Opcional(),
      T::De<&Datos::descripcion>("FIDE_TT_DESCRIPCION", 60).Opcional(),
      T::De<&Datos::ctaContable>("FIDE_TT_CTA_CONTABLE", 20).Opcional(),
      T::De<&Datos::puntosAcum>("FIDE_TT_PUNTOS_ACUM").Opcional(),
      T::De<&Datos::importeAcum>("FIDE_TT_IMPORTE_ACUM").Opcional(),
      T::De<&Datos::todosArt>("FIDE_TT_TODOS_ART", R::SiNo).Opcional(),
      T::De<&Datos::puntosMeta>("FIDE_TT_PUNTOS_META").Opcional(),
      T::De<&Datos::canjeDto>("FIDE_TT_CANJE_DTO", R::SiNo).Opcional(),
      T::De<&Datos::impDto>("FIDE_TT_IMP_DTO").Opcional(),
      T::De<&Datos::puntosDto>("FIDE_TT_PUNTOS_DTO").Opcional(),
      T::De<&Datos::canjeArt>("FIDE_TT_CANJE_ART", R::SiNo).Opcional(),
      T::De<&Datos::equivPuntos>("FIDE_TT_EQUIV_PUNTOS").Opcional(),
      T::De<&Datos::equivImporte>("FIDE_TT_EQUIV_IMPORTE").Opcional(),
      T::De<&Datos::observaciones>("FIDE_TT_OBSERVACIONES", 255).Opcional(),
      T::De<&Datos::sincronizado>("FIDE_TT_SINCRONIZADO", R::SiNo).Opcional(),
      T::De<&Datos::todosArtCanj>("FIDE_TT_TODOS_ART_CANJ", R::SiNo).Opcional(),
      T::De<&Datos::apliCosteArt>("FIDE_TT_APLI_COSTE_ART", R::SiNo).Opcional(),
      T::De<&Datos::equivCostePtos>("FIDE_TT_EQUIV_COSTE_PTOS").Opcional(),
      T::De<&Datos::equivCosteImp>("FIDE_TT_EQUIV_COSTE_IMP").Opcional(),
      T::De<&Datos::supSaldoCanje>("FIDE_TT_SUP_SALDO_CANJE", R::SiNo).Opcional(),
      T::De<&Datos::impMinVenta>("FIDE_TT_IMP_MIN_VENTA").Opcional(),
  };
  // Both the insert and the update texts are built from this list, and Asignar binds by these
  // names.
  static constexpr const char* kInsert[] = {
      "FIDE_TT_TIPO_",           "FIDE_TT_DESCRIPCION",     "FIDE_TT_CTA_CONTABLE",
      "FIDE_TT_PUNTOS_ACUM",     "FIDE_TT_IMPORTE_ACUM",    "FIDE_TT_TODOS_ART",
      "FIDE_TT_PUNTOS_META",     "FIDE_TT_CANJE_DTO",       "FIDE_TT_IMP_DTO",
      "FIDE_TT_PUNTOS_DTO",      "FIDE_TT_CANJE_ART",       "FIDE_TT_EQUIV_PUNTOS",
      "FIDE_TT_EQUIV_IMPORTE",   "FIDE_TT_OBSERVACIONES",   "FIDE_TT_SINCRONIZADO",
      "FIDE_TT_TODOS_ART_CANJ",  "FIDE_TT_APLI_COSTE_ART",  "FIDE_TT_EQUIV_COSTE_PTOS",
      "FIDE_TT_EQUIV_COSTE_IMP", "FIDE_TT_SUP_SALDO_CANJE", "FIDE_TT_IMP_MIN_VENTA"};
  // A blank text stores nothing: the ERP's other programs test these for NULL.
  static constexpr const char* kTextos[] = {"FIDE_TT_DESCRIPCION", "FIDE_TT_CTA_CONTABLE",
                                            "FIDE_TT_OBSERVACIONES"};
  // Points and amounts of 0 or below mean "not set" and are stored as NULL.
  static constexpr const char* kCantidades[] = {
      "FIDE_TT_PUNTOS_ACUM",  "FIDE_TT_PUNTOS_META",      "FIDE_TT_PUNTOS_DTO",
      "FIDE_TT_EQUIV_PUNTOS", "FIDE_TT_EQUIV_COSTE_PTOS", "FIDE_TT_IMPORTE_ACUM",
      "FIDE_TT_IMP_DTO",      "FIDE_TT_EQUIV_IMPORTE",    "FIDE_TT_EQUIV_COSTE_IMP",
      "FIDE_TT_IMP_MIN_VENTA"};
  static inline const columnas::Registro kRegistroInsert{"FIDE_TIPO_TARJETA", "insert", kInsert};
  // The update assigns the same columns but the key, which selects the row.
  static inline const columnas::Registro kRegistroUpdate{"FIDE_TIPO_TARJETA", "update", kInsert};
};

namespace {

constexpr const char* kSelectTipo =
    "SELECT * FROM FIDE_TIPO_TARJETA \nWHERE FIDE_TT_TIPO_=:FIDE_TT_TIPO_";
// There is no ORDER BY, so LoadDetalles keeps whatever order the database returns.
constexpr const char* kSelectDetalles =
    "SELECT T.*, A.NOMBRE AS NOMBRE_ART, S.NOMBRE AS NOMBRE_SUBF, M.MARCA AS NOMBRE_MARCA FROM "
    "FIDE_DETALLE_TIPO_TARJETA T \n"
    "LEFT OUTER JOIN ARTICULO A ON A.ARTICULO_=T.FIDE_TT_ARTICULO_\n"
    "LEFT OUTER JOIN SUBFAMILIA S ON S.SUBFAMILIA_=T.FIDE_TT_SUBFAMILIA_\n"
    "LEFT OUTER JOIN MARCA M ON M.MARCA_=T.FIDE_TT_MARCA_\n"
    "WHERE T.FIDE_TT_TIPO_=:FIDE_TT_TIPO_";
constexpr const char* kDeleteTipo =
    "DELETE FROM FIDE_TIPO_TARJETA WHERE FIDE_TT_TIPO_=:FIDE_TT_TIPO_";
constexpr const char* kDeleteDetalles =
    "DELETE FROM FIDE_DETALLE_TIPO_TARJETA WHERE FIDE_TT_TIPO_=:FIDE_TT_TIPO_";

}  // namespace

TTipoTarjetaFidelizacion::TTipoTarjetaFidelizacion() {
  tabla_ = "FIDE_TIPO_TARJETA";
  campoClave_ = "FIDE_TT_TIPO_";
  // The key FIDE_TT_TIPO_ is an integer column, bound with SetInteger throughout.
  claveNumerica_ = true;
  titulo_ = "Tipo tarjeta fidelización";
  codigoObjeto_ = "TTFID";
}

TTipoTarjetaFidelizacion::~TTipoTarjetaFidelizacion() = default;

// Clear starts from the Datos defaults and then only clears canjeArt, which is how a cleared type
// differs from a freshly built one.
void TTipoTarjetaFidelizacion::Clear() {
  d_ = Datos{};
  d_.canjeArt = false;
  ClearDetalles();
  SetFlags(true, false, false);
}

// Only the type's own columns are read here; Select loads the rules separately.
void TTipoTarjetaFidelizacion::SetDatos(db::Command& row) {
  columnas::Cargar<TTipoTarjetaFidelizacion>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

Variant TTipoTarjetaFidelizacion::GetCodigo() const { return Variant(d_.tipo); }
void TTipoTarjetaFidelizacion::SetCodigo(const Variant& codigo) { d_.tipo = codigo.AsInteger(); }
std::string TTipoTarjetaFidelizacion::GetNombre() const { return d_.descripcion; }

// The row is read with SetDatos before LoadDetalles replaces the query's text, so the two calls
// cannot swap. A count of 0 leaves the fields and rules as they were. The final Close also closes
// the rule query.
int TTipoTarjetaFidelizacion::Select(db::Query& query) {
  query.SetSQL(kSelectTipo);
  query.ParamByName("FIDE_TT_TIPO_").SetInteger(d_.tipo);
  query.Open();
  const int count = query.RecordCount();
  if (count > 0) {
    query.First();
    SetDatos(query);
    LoadDetalles(query);
    nuevo_ = false;
    modificado_ = false;
  }
  query.Close();
  return count;
}

// Order matters: widths are checked, values bound and normalised, the type's statement runs, and
// only then are the rules replaced.
int TTipoTarjetaFidelizacion::Guardar(db::Statement& sql, const std::string& texto) {
  // Every text is checked before the first statement runs.
  columnas::CheckAnchos<TTipoTarjetaFidelizacion>(Columnas::kTabla, *this, Columnas::kInsert);
  sql.SetSQL(texto);
  columnas::Asignar<TTipoTarjetaFidelizacion>(Columnas::kTabla, *this, sql, Columnas::kInsert);
  for (const char* nombre : Columnas::kTextos) {
    db::Param& param = sql.ParamByName(nombre);
    // A text of only blanks, such as "   ", is stored as NULL.
    if (Trim(param.Value().AsString()).empty()) param.SetNull();
  }
  for (const char* nombre : Columnas::kCantidades) {
    db::Param& param = sql.ParamByName(nombre);
    // For example, puntosAcum 0 or impMinVenta -5 become NULL, while importeAcum 2.5 is stored as
    // is.
    if (param.Value().IsNull() || param.Value().AsDouble() <= 0) param.SetNull();
  }
  const int rows = ExecuteAndClose(sql);
  // The same statement then serves DeleteDetalles and InsertDetalles, and each of them sets its
  // own text.
  sql.SetSQL("");

  // The rule rows changed here are not added to the count returned.
  satelite::Sincronizar(
      detalles_, sql,
      satelite::ReemplazarTodas{.borrarTodas = [this](db::Statement& s) { DeleteDetalles(s); },
                                .insertar = [this](db::Statement& s) { InsertDetalles(s); }});
  return rows;
}

int TTipoTarjetaFidelizacion::Insert(db::Statement& sql) {
  // The text is built once from kInsert and shared by every later insert.
  static const std::string texto = columnas::TextoInsert("FIDE_TIPO_TARJETA", Columnas::kInsert);
  const int rows = Guardar(sql, texto);
  SetFlags(false, false, false);
  return rows;
}

int TTipoTarjetaFidelizacion::Update(db::Statement& sql) {
  // FIDE_TT_TIPO_ goes in the WHERE clause, so the code itself cannot be changed by an update.
  static const std::string texto =
      columnas::TextoUpdate("FIDE_TIPO_TARJETA", Columnas::kInsert, {"FIDE_TT_TIPO_"});
  const int rows = Guardar(sql, texto);
  SetFlags(false, false, true);
  return rows;
}

// Only kDeleteTipo runs here; kDeleteDetalles is used only while saving.
int TTipoTarjetaFidelizacion::Delete(db::Statement& sql) {
  sql.SetSQL(kDeleteTipo);
  sql.ParamByName("FIDE_TT_TIPO_").SetInteger(d_.tipo);
  const int rows = ExecuteAndClose(sql);
  SetFlags(false, false, false);
  return rows;
}

void TTipoTarjetaFidelizacion::Assign(const TTipoTarjetaFidelizacion& other) {
  // Without this check, ClearDetalles would free this object's own rules before the loop could
  // copy them.
  if (&other == this) return;
  d_ = other.d_;
  ClearDetalles();
  for (const TDetalleTjtaFidelizacion& regla : other.detalles_) {
    // Each rule is a new object, so the two types never share rules; AddDetalle makes this type
    // the owner.
    auto copia = std::make_unique<TDetalleTjtaFidelizacion>();
    copia->Assign(regla);
    AddDetalle(std::move(copia));
  }
}

void TTipoTarjetaFidelizacion::ClearDetalles() { detalles_.Clear(); }

TDetalleTjtaFidelizacion* TTipoTarjetaFidelizacion::AddDetalle(
    std::unique_ptr<TDetalleTjtaFidelizacion> detalle) {
  // The owner is set before the move, because after the move the pointer is empty.
  detalle->Owner = this;
  return detalles_.Add(std::move(detalle));
}

int TTipoTarjetaFidelizacion::LoadDetalles(db::Query& query) {
  // Clearing first means a second load replaces the rules instead of appending duplicates.
  ClearDetalles();
  query.SetSQL(kSelectDetalles);
  query.ParamByName("FIDE_TT_TIPO_").SetInteger(d_.tipo);
  query.Open();
  // The loop checks IsEmpty once, then reads rows until Next reports no more. The query is left
  // open for the caller to close.
  for (bool hay = !query.IsEmpty(); hay; hay = query.Next()) {
    auto regla = std::make_unique<TDetalleTjtaFidelizacion>();
    regla->SetDatos(query);
    AddDetalle(std::move(regla));
  }
  return detalles_.Count();
}

int TTipoTarjetaFidelizacion::DeleteDetalles(db::Statement& sql) {
  sql.SetSQL(kDeleteDetalles);
  sql.ParamByName("FIDE_TT_TIPO_").SetInteger(d_.tipo);
  return ExecuteAndClose(sql);
}

int TTipoTarjetaFidelizacion::InsertDetalles(db::Statement& sql) {
  int rows = 0;
  // Each rule runs its own Insert on the shared statement, and their row counts are added up.
  for (TDetalleTjtaFidelizacion& regla : detalles_) rows += regla.Insert(sql);
  return rows;
}

std::unique_ptr<TDetalleTjtaFidelizacion> TTipoTarjetaFidelizacion::GetDetalle(
    db::Query& query, const std::string& articulo, const std::string& subFamilia,
    const std::string& marca, TDateTime momento) {
  query.SetSQL(SqlDetalle());

  query.ParamByName("TIPO_").SetInteger(d_.tipo);
  BindCodigo(query, "ART", articulo, kAnchoArticulo);
  BindCodigo(query, "MARCA", marca, kAnchoMarca);
  BindCodigo(query, "SUBF", subFamilia, kAnchoSubFamilia);
  // DateOf drops the time, so a line at 18:40 is compared as that day's 00:00.
  query.ParamByName("HORA_LINEA").SetDateTime(static_cast<TDateTime>(DateOf(momento)));
  query.Open();

  std::unique_ptr<TDetalleTjtaFidelizacion> detalle;
  // Only the first row is read, which is the rule with the lowest PRIORIDAD.
  if (!query.IsEmpty()) {
    query.First();
    detalle = std::make_unique<TDetalleTjtaFidelizacion>();
    detalle->SetDatos(query);
  }
  query.Close();
  return detalle;
}

/*
 * Loads, stores and deletes a point-of-sale set menu: its MENU row, its dishes as ARTMENU rows
 * grouped by ORDGRUPO, and, through the kit base, the menu's own article. Select reads everything
 * in one joined statement and walks its rows in order. It starts a group when ORDGRUPO changes and
 * lets LeerDesglose consume the extra rows of a dish that stands for a variant, using a second
 * query on the same transaction for property and stock reads. Insert and Update check the text
 * widths first, then save the menu article, the MENU row and the dishes through InsertPlatos,
 * which renumbers groups and dishes by position.
 */
#include "model/pos/MenuTPV.h"

#include <memory>
#include <string>

#include "model/articles/Articulo.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/ConjuntoPropiedades.h"
#include "model/articles/Desglose.h"
#include "model/articles/Familia.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/articles/Propiedad.h"
#include "model/articles/SubFamilia.h"
#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/core/RowFields.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Command.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

// Widths of NOMBRE and of the group DESCRIPCION column, used only by CheckAnchos.
constexpr size_t kAnchoNombre = 60;
constexpr size_t kAnchoDescripcionGrupo = 60;

constexpr const char* kInsertMenu[] = {"MENU_", "NOMBRE", "NPLATOS"};
// The key comes last because it is the update's WHERE parameter.
constexpr const char* kUpdateMenu[] = {"NOMBRE", "NPLATOS", "MENU_"};
// GORDART stores a dish's position inside its group, and MORDART the dish's own order value.
constexpr const char* kInsertPlato[] = {"MENU_",     "ORDGRUPO",    "ARTICULO_", "DESGLOSE_",
                                        "CANTIDAD",  "DESCRIPCION", "MINPLATOS", "MAXPLATOS",
                                        "INCPRECIO", "MORDART",     "GORDART"};
const columnas::Registro kRegistroInsertMenu{"MENU", "insert", kInsertMenu};
const columnas::Registro kRegistroUpdateMenu{"MENU", "update", kUpdateMenu};
const columnas::Registro kRegistroInsertPlato{"ARTMENU", "insert", kInsertPlato};

// Dish rows come ordered by group and position; a dish that stands for a
// variant takes one row per property value, ordered by property so that the
// values compare with the article's variants in order. Retired dishes load
// as well: the update rewrites every ARTMENU row from what was loaded.
constexpr const char* kSelectCabecera =
    "SELECT M.MENU_ AS MMENU_, M.NOMBRE AS MNOMBRE, M.NPLATOS AS MNPLATOS, AM.ORDGRUPO AS "
    "AMORDGRUPO, AM.GORDART AS AMGORDART, AM.ARTICULO_ AS AMARTICULO_, AM.DESGLOSE_, "
    "DPV.PROPIEDAD_, DPV.VALOR_, VP.DESCRIPCION AS VALORDESC, AM.SUBFAMILIA_ AS AMSUBFAMILIA_, "
    "AM.FAMILIA_ AS AMFAMILIA_, AM.IVA_ AS AMIVA_, AM.MAGNITUD_ AS AMMAGNITUD_, AM.PROVEEDOR_ AS "
    "AMPROVEEDOR_, AM.CANTIDAD AS AMCANTIDAD, AM.DESCRIPCION AS AMDESCRIPCION, AM.MINPLATOS AS "
    "AMMINPLATOS, AM.MAXPLATOS AS AMMAXPLATOS, AM.INCPRECIO AS AMINCPRECIO, AM.MORDART, "
    "AAM.AFECTA_STOCK AS AMAFECTA_STOCK, ";
// One element a line of the statement; a line split over two literals is held
// in parentheses, so that it reads as one and not as a comma left out.
constexpr const char* kSelectDesde[] = {
    ("FROM MENU M LEFT OUTER JOIN ARTMENU AM ON M.MENU_=AM.MENU_ LEFT OUTER JOIN ARTICULO AAM ON "
     "AM.ARTICULO_=AAM.ARTICULO_ LEFT OUTER JOIN ARTICULO A ON A.ARTICULO_=AM.ARTICULO_ LEFT "
     "OUTER JOIN IVA I ON A.IVA_=I.IVA_"),
    ("LEFT OUTER JOIN DESG_PROP_VAL DPV ON AM.ARTICULO_=DPV.ARTICULO_ AND "
     "AM.DESGLOSE_=DPV.DESGLOSE_"),
    "LEFT OUTER JOIN VALOR_PROP VP ON VP.PROPIEDAD_=DPV.PROPIEDAD_ AND VP.VALOR=DPV.VALOR_",
    "WHERE M.MENU_ = :menu_",
    "ORDER BY M.MENU_, AM.ORDGRUPO, AM.GORDART, DPV.PROPIEDAD_",
};

// The rows of one dish: the same group, position, article and variant.
struct ClavePlato {
  int32_t grupo;
  int32_t posicion;
  std::string articulo;
  int32_t desglose;

  // Reads the key of the query's current row; it is used both for the first row of a dish and to
  // test whether a following row still belongs to it.
  static ClavePlato De(db::Query& q) {
    return {q.FieldByName("AMORDGRUPO").AsInteger(), q.FieldByName("AMGORDART").AsInteger(),
            q.FieldByName("AMARTICULO_").AsString(), q.FieldByName("DESGLOSE_").AsInteger()};
  }
  // Equal only when all four fields match, so two dishes of the same article in different
  // positions stay apart.
  bool operator==(const ClavePlato&) const = default;
};

// Compares two variants value by value in their stored order, trimming blanks, so "M " and "M"
// match; a different number of values never matches.
bool MismosValores(const TDesglose& a, const TDesglose& b) {
  if (a.GetValoresCount() != b.GetValoresCount()) return false;
  for (int i = 0; i < a.GetValoresCount(); ++i)
    if (Trim(a.GetValor(i)->GetValor()) != Trim(b.GetValor(i)->GetValor())) return false;
  return true;
}

}  // namespace

// The menu article carries the menu defaults even before any load.
TMenuTPV::TMenuTPV() {
  titulo_ = "Menú";
  codigoObjeto_ = "MENU";
  tabla_ = "MENU";
  campoClave_ = "MENU_";
  longitudCodigo_ = kLongitudCodigo;
  PonerArticuloPorDefecto();
}

TMenuTPV::~TMenuTPV() {
  // The dishes go before the kit part frees the menu article.
  ClearGrupos();
}

// Resets only the code, name, family, subfamily, VAT types and unit; the article's other fields
// are left as they are.
void TMenuTPV::PonerArticuloPorDefecto() {
  TArticulo& articulo = GetArticuloKit();
  articulo.SetArticulo("");
  articulo.SetNombre("");
  articulo.GetFamilia()->SetFamilia("MEN");
  articulo.GetSubFamilia()->SetSubFamilia("MENU");
  articulo.GetIva()->SetCodigoIva(10);
  articulo.GetIvaCompra().SetCodigoIva(10);
  articulo.GetMagnitud()->SetMagnitud("U");
}

// The article's defaults are applied after its Clear, so a cleared menu still describes a menu
// article; TKit::Clear runs last.
void TMenuTPV::Clear() {
  nPlatos_ = 0;
  GetArticuloKit().Clear();
  PonerArticuloPorDefecto();
  ClearGrupos();
  TKit::Clear();
}

void TMenuTPV::SetDatos(db::Command& row) {
  SetDatosKit(row, "MMENU_", "MNOMBRE");
  // Looks for the joined select's MNPLATOS first and then for plain NPLATOS; when neither is
  // present, the fallback lookup runs.
  db::Field* platos = rowfields::FindAliased(row, "MNPLATOS", "NPLATOS");
  if (!platos) platos = &row.FieldByName("NPLATOS");  // raises naming the column
  nPlatos_ = platos->AsInteger();
  SetFlags(false, false, true);
}

void TMenuTPV::SetDatosCabecera(db::Command& row) {
  SetDatosCabeceraKit(row);
  nPlatos_ = row.FieldByName("NPLATOS").AsInteger();
  SetFlags(false, false, true);
}

bool TMenuTPV::Exists(db::Query& query) { return ExistsKit(query); }

// The back link lets each group reach its menu.
TGrupo* TMenuTPV::AddGrupo() {
  TGrupo* grupo = grupos_.Add();
  grupo->SetMenu(this);
  return grupo;
}

void TMenuTPV::Assign(const TMenuTPV& other) {
  // Without this guard, ClearGrupos would free the very groups that are about to be copied.
  if (&other == this) return;
  SetCodigoKit(other.GetCodigoKit());
  SetNombre(other.GetNombre());
  SetPrecio(other.GetPrecio());
  GetArticuloKit().Assign(other.GetArticuloKit());
  nPlatos_ = other.nPlatos_;
  ClearGrupos();
  for (const auto& origen : other.grupos_.Elementos()) AddGrupo()->Assign(*origen);
}

// A group with dishes costing 4 × 1 and 6 × 0.5 adds (4 + 3) / 2 = 3.5, and a one-dish group of 2
// × 1 adds 2, so the cost is 5.5. Skipping groups without dishes also avoids dividing by zero.
double TMenuTPV::CalculaCoste() {
  double coste = 0;
  for (const TGrupo& grupo : grupos_) {
    const int platos = grupo.GetArticulosCount();
    if (platos == 0) continue;
    double suma = 0;
    for (int j = 0; j < platos; ++j) {
      const TArticulo* plato = grupo.GetArticulo(j);
      suma = suma + plato->GetPrecioCoste() * plato->GetFactor();
    }
    coste = coste + suma / platos;
  }
  GetArticuloKit().SetPrecioCoste(coste);
  return coste;
}

// ---------------------------------------------------------------------------
// Loading

void TMenuTPV::LeerDesglose(db::Query& query, db::Query& auxiliar, TArticulo& plato) {
  // The key is taken before the loop moves the cursor. The article's properties are loaded with
  // the auxiliary query, so the main query's position is untouched.
  const ClavePlato clave = ClavePlato::De(query);
  plato.LoadPropiedades(auxiliar);
  TConjuntoPropiedades& propiedades = plato.GetPropiedades();

  auto nuevo = std::make_unique<TDesglose>();
  nuevo->SetDesglose(clave.desglose);
  // Without properties the rows are still consumed, but no value is kept and no variant is chosen.
  bool conPropiedades = propiedades.GetCount() > 0;
  // Every row of the dish is taken, also when the article has no properties
  // any more: each would otherwise load as a dish of its own.
  for (bool primera = true;; primera = false) {
    if (!primera) {
      if (!query.Next()) break;
      if (!(ClavePlato::De(query) == clave)) {
        // The row belongs to the next dish; stepping back leaves the cursor on this dish's last
        // row, so Select's Next lands on the next dish's first row.
        query.Prior();
        break;
      }
    }
    // A NULL PROPIEDAD_ is a row for which the outer join found no value, and it adds nothing.
    if (!conPropiedades || query.FieldByName("PROPIEDAD_").IsNull()) continue;
    TValorPropiedad* valor = nuevo->AddValor();
    valor->SetValor(query.FieldByName("VALOR_").AsString());
    valor->SetDescripcion(query.FieldByName("VALORDESC").AsString());
    // Each value gets a property copy carrying just its code. When the article knows that
    // property, its name, description and variable values are copied in; otherwise only the code
    // remains.
    TPropiedad* propiedad = nuevo->NuevaPropiedadCopia(nuevo->GetValoresCount() - 1);
    propiedad->SetPropiedad(query.FieldByName("PROPIEDAD_").AsString());
    const int indice = propiedades.IndexOf(*propiedad);
    if (indice >= 0) {
      const TPropiedad* delArticulo = propiedades.GetPropiedad(indice);
      propiedad->SetNombre(delArticulo->GetNombrePropiedad());
      propiedad->SetDescripcion(delArticulo->GetDescripcion());
      propiedad->SetValoresVariables(delArticulo->GetValoresVariables());
    }
  }
  // When no value was read, no variant is selected.
  if (!conPropiedades || nuevo->GetValoresCount() == 0) return;

  TConjuntoDesgloses& desgloses = plato.GetDesgloses();
  for (int i = 0; i < desgloses.Count(); ++i) {
    TDesglose* existente = desgloses.GetDesglose(i);
    // An existing variant with the same values is selected and the one just built is discarded;
    // values ROJO and M pick the article's ROJO/M variant.
    if (MismosValores(*existente, *nuevo)) {
      existente->SetSeleccionado(true);
      return;
    }
  }
  // Otherwise the built variant joins the article as one already stored, selected and owned by the
  // dish, with its stock loaded when the dish affects stock.
  nuevo->SetSeleccionado(true);
  nuevo->SetNuevo(false);
  nuevo->SetCargado(true);
  nuevo->SetOwner(&plato);
  if (plato.GetAfectaStock()) nuevo->LoadStock(auxiliar);
  desgloses.Add(std::move(nuevo));
}

int TMenuTPV::Select(db::Query& query) {
  // Closing and clearing first means that an unknown or too-long code leaves an empty menu rather
  // than the previous menu's groups.
  query.Close();
  ClearGrupos();
  // No menu is stored under a code longer than the column.
  if (!columnwidth::Fits(GetCodigoKit(), kLongitudCodigo)) return 0;
  query.ClearSQL();
  // The header list ends in a comma, so the article columns from ColumnasArticulo complete the
  // select list.
  query.AddSQL(std::string(kSelectCabecera) + ColumnasArticulo());
  for (const char* linea : kSelectDesde) query.AddSQL(linea);
  query.ParamByName("menu_").SetString(GetCodigoKit());
  query.Open();
  // Counts every row, so a dish whose variant has two values counts twice.
  const int count = query.RecordCount();
  if (count == 0) {
    query.Close();
    return 0;
  }
  // Closes the query on every exit from here on, including a thrown exception.
  struct Cerrar {
    db::Query& q;
    ~Cerrar() { q.Close(); }
  } cerrar{query};
  if (!query.GetDatabase() || !query.GetTransaction())
    throw Exception("Error de programación: consulta sin base de datos o transacción.");
  // A second query on the same database and transaction, so that property and stock reads see the
  // same data while the main cursor stays open.
  db::Query auxiliar(*query.GetDatabase(), *query.GetTransaction());

  query.First();
  // The header columns are the same on every row, so the first row supplies them.
  SetDatos(query);
  TGrupo* grupo = nullptr;
  // The first row is handled before any Next, then each following row; LeerDesglose may advance
  // the cursor further within the same iteration.
  for (bool hay = true; hay; hay = query.Next()) {
    const db::Field& ordGrupo = query.FieldByName("AMORDGRUPO");
    if (ordGrupo.IsNull()) continue;  // a menu without dishes
    // Rows come ordered by ORDGRUPO, so a change of number starts a new group, which takes its
    // title and limits from that row.
    if (!grupo || ordGrupo.AsInteger() != grupo->GetOrdGrupo()) {
      grupo = AddGrupo();
      grupo->SetDescripcion(query.FieldByName("AMDESCRIPCION").AsString());
      grupo->SetOrdGrupo(ordGrupo.AsInteger());
      grupo->SetMinPlatos(query.FieldByName("AMMINPLATOS").AsInteger());
      grupo->SetMaxPlatos(query.FieldByName("AMMAXPLATOS").AsInteger());
    }
    TArticulo* plato = grupo->NewArticulo();
    plato->SetDatos(query);
    plato->SetIncPrecio(query.FieldByName("AMINCPRECIO").AsDouble());
    plato->SetFactor(query.FieldByName("AMCANTIDAD").AsDouble());
    plato->SetOrdArt(static_cast<int16_t>(query.FieldByName("MORDART").AsInteger()));
    plato->SetAfectaStock(rowfields::IsFlagS(query.FieldByName("AMAFECTA_STOCK")));
    if (query.FieldByName("DESGLOSE_").AsInteger() > 0) LeerDesglose(query, auxiliar, *plato);
    // A selected variant adds its values text to the dish name: "Camiseta" with values "ROJO M"
    // becomes "Camiseta ROJO M".
    if (const TDesglose* elegido = plato->GetDesgloses().GetDesgloseSeleccionado())
      plato->SetNombre(plato->GetNombre() + " " + TrimRight(elegido->GetTextoValores()));
  }
  query.Close();

  // The menu article and its warehouse rows are read after the main cursor is closed, reusing the
  // same query.
  TArticulo& articulo = GetArticuloKit();
  articulo.Select(query);
  articulo.LoadAlmacenes(query);
  return count;
}

// ---------------------------------------------------------------------------
// Storing

void TMenuTPV::CheckAnchos() const {
  // Called before anything is written, so a code, name or group title that is too long refuses the
  // save with no row changed.
  columnwidth::Check(GetCodigoKit(), kLongitudCodigo, "MENU_");
  columnwidth::Check(GetNombre(), kAnchoNombre, "NOMBRE");
  for (const TGrupo& grupo : grupos_)
    columnwidth::Check(grupo.GetDescripcion(), kAnchoDescripcionGrupo, "DESCRIPCION");
}

void TMenuTPV::InsertPlatos(db::Statement& sql) {
  // Built once on first use, since the column list never changes.
  static const std::string texto = columnas::TextoInsert("ARTMENU", kInsertPlato);
  int i = 0;
  for (TGrupo& grupo : grupos_) {
    // Groups are renumbered by position from 0, both in the object and in the row, so a later
    // Select yields the same order and the same numbers.
    grupo.SetOrdGrupo(i);
    for (int j = 0; j < grupo.GetArticulosCount(); ++j) {
      TArticulo* plato = grupo.GetArticulo(j);
      TDesglose* desglose = plato->GetDesgloses().GetDesgloseSeleccionado();
      // A new selected variant is stored first so that the ARTMENU row can refer to its DESGLOSE_;
      // the text is set again afterwards because that insert uses the same statement.
      if (desglose && desglose->GetNuevo()) desglose->Insert(sql);
      sql.SetSQL(texto);
      sql.ParamByName("MENU_").SetString(GetCodigoKit());
      sql.ParamByName("ORDGRUPO").SetInteger(i);
      sql.ParamByName("ARTICULO_").SetString(plato->GetArticulo());
      if (desglose)
        sql.ParamByName("DESGLOSE_").SetInteger(desglose->GetDesglose());
      else
        sql.ParamByName("DESGLOSE_").SetNull();
      // A double in both the insert and the update: a single-precision
      // quantity would store 0.1 as 0.100000001.
      sql.ParamByName("CANTIDAD").SetDouble(plato->GetFactor());
      sql.ParamByName("DESCRIPCION").SetString(grupo.GetDescripcion());
      sql.ParamByName("MINPLATOS").SetInteger(grupo.GetMinPlatos());
      sql.ParamByName("MAXPLATOS").SetInteger(grupo.GetMaxPlatos());
      sql.ParamByName("INCPRECIO").SetDouble(plato->GetIncPrecio());
      sql.ParamByName("MORDART").SetInteger(plato->GetOrdArt());
      // The dish's position in its group, read back as AMGORDART to order the dishes.
      sql.ParamByName("GORDART").SetInteger(j);
      sql.Execute();
    }
    ++i;
  }
}

int TMenuTPV::Insert(db::Statement& sql) {
  CheckAnchos();
  // The menu article is saved before the MENU row; the flag is false here and true in Update.
  GuardarArticuloKit(sql, false);
  static const std::string texto = columnas::TextoInsert("MENU", kInsertMenu);
  sql.SetSQL(texto);
  sql.ParamByName("MENU_").SetString(GetCodigoKit());
  sql.ParamByName("NOMBRE").SetString(GetNombre());
  sql.ParamByName("NPLATOS").SetInteger(nPlatos_);
  // Only the MENU insert's count is returned; the dish inserts are not counted.
  const int rows = sql.Execute();
  InsertPlatos(sql);
  SetFlags(false, false, false);
  return rows;
}

int TMenuTPV::Update(db::Statement& sql) {
  CheckAnchos();
  GuardarArticuloKit(sql, true);
  static const std::string texto = columnas::TextoUpdate("MENU", kUpdateMenu, {"MENU_"});
  sql.SetSQL(texto);
  sql.ParamByName("MENU_").SetString(GetCodigoKit());
  sql.ParamByName("NOMBRE").SetString(GetNombre());
  sql.ParamByName("NPLATOS").SetInteger(nPlatos_);
  const int rows = sql.Execute();
  // All ARTMENU rows are deleted and written again from the groups in memory, so dishes removed or
  // moved since the load take their new positions.
  satelite::Sincronizar(
      grupos_, sql,
      satelite::ReemplazarTodas{.borrarTodas = [this](db::Statement& s) { DeletePlatos(s); },
                                .insertar = [this](db::Statement& s) { InsertPlatos(s); }});
  SetFlags(false, false, true);
  return rows;
}

void TMenuTPV::DeletePlatos(db::Statement& sql) {
  // Removes every dish of the menu, whatever its group, in one statement.
  sql.SetSQL("DELETE FROM ARTMENU WHERE menu_ = :menu_");
  sql.ParamByName("menu_").SetString(GetCodigoKit());
  sql.Execute();
}

int TMenuTPV::Delete(db::Statement& sql) {
  int rows = 0;
  // A code too long for the column names no stored menu, so nothing is deleted; the groups are
  // still freed and the flags set.
  if (columnwidth::Fits(GetCodigoKit(), kLongitudCodigo)) {
    // The dishes are deleted before the header row.
    DeletePlatos(sql);
    sql.SetSQL("DELETE FROM MENU WHERE menu_ = :menu_");
    sql.ParamByName("menu_").SetString(GetCodigoKit());
    rows = sql.Execute();
  }
  ClearGrupos();
  SetFlags(false, false, true);
  return rows;
}

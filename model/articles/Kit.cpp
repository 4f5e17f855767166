/*
 * Holds the steps shared by the stored kinds of kit: a header with code and name, an article
 * standing for the kit itself, and a list of component articles, each with a factor. The …Kit
 * methods take from the caller a Sentencias bundle of texts, parameter name, column lists and
 * aliases; HacerTextos builds such texts from a table, a components table and a key. Code, name
 * and price live both in the header and in the kit's article, and SetCodigoKit, SetNombre and
 * SetPrecio keep the two in step. Writes save the kit's article first, with its cost recomputed
 * from the components.
 */
#include "model/articles/Kit.h"

#include "model/articles/Articulo.h"
#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/core/RowFields.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

TKit::TKit()
    : articulo_(
          TArticuloConCompanias::Crear(TArticuloConCompanias::FamiliaDeSubFamilia::LaDelArticulo)) {
  longitudCodigo_ = kLongitudCodigo;
  // The kit's article takes the header's code and name as d_ holds them at this point, and zero
  // prices.
  articulo_->SetArticulo(d_.codigo);
  articulo_->SetNombre(d_.nombre);
  articulo_->SetPtp(0);
  articulo_->SetTarifa1(0);
  articulo_->SetTarifa2(0);
  articulo_->SetTarifa3(0);
  articulo_->SetPuntoVerde(0);
}

TKit::~TKit() = default;

// ---------------------------------------------------------------------------
// Fields

void TKit::Clear() {
  // Only the header is reset: the kit's article and the components keep what they had.
  d_ = Datos{};
  SetFlags(true, false, false);
}

Variant TKit::GetCodigo() const { return Variant(d_.codigo); }
// Sets the header's code only; SetCodigoKit also updates the kit's article.
void TKit::SetCodigo(const Variant& codigo) { d_.codigo = codigo.AsString(); }
std::string TKit::GetNombre() const { return d_.nombre; }

int TKit::LoadArticulos(db::Query&) { return 0; }
void TKit::SetDatosCabecera(db::Command&) {}
void TKit::LeerFilaArticulos(db::Command&, bool) {}

void TKit::SetCodigoKit(std::string codigo) {
  // The article gets a copy before the code is moved into d_; the other order would hand it a
  // moved-from string.
  GetArticuloKit().SetArticulo(codigo);
  d_.codigo = std::move(codigo);
}

void TKit::SetNombre(std::string nombre) {
  GetArticuloKit().SetNombre(nombre);
  d_.nombre = std::move(nombre);
}

// The price is the article's first tariff, not d_.precio, so a tariff set straight on the article
// shows here.
double TKit::GetPrecio() const { return GetArticuloKit().GetTarifa1(); }

void TKit::SetPrecio(double precio) {
  GetArticuloKit().SetTarifa1(precio);
  d_.precio = precio;
}

TArticulo& TKit::GetArticuloKit() const {
  if (!articulo_)
    throw Exception("Error de programación: el kit " + d_.codigo + " no tiene artículo.");
  return *articulo_;
}

// Afterwards every call through GetArticuloKit raises, CalculaCoste and GetPrecio among them.
void TKit::FreeArticulo() { articulo_.reset(); }

bool TKit::CabeCodigo() const { return columnwidth::Fits(d_.codigo, kLongitudCodigo); }

// ---------------------------------------------------------------------------
// Components

TArticulo* TKit::GetArticulo(int index) const { return articulos_.Get(index); }

TArticulo* TKit::NewArticulo(TArticuloConCompanias::FamiliaDeSubFamilia familia) {
  return articulos_.Add(TArticuloConCompanias::Crear(familia));
}

void TKit::AddArticulo(TArticuloConCompanias::Ptr articulo) { articulos_.Add(std::move(articulo)); }

void TKit::ClearArticulos() { articulos_.Clear(); }

double TKit::CalculaCoste() {
  // Null entries are skipped; components costing 2.5 with factor 2 and 1 with factor 3 give 8,
  // written as the kit article's cost. No components give 0.
  double coste = 0;
  for (const auto& articulo : articulos_.Elementos())
    if (articulo) coste = coste + articulo->GetPrecioCoste() * articulo->GetFactor();
  GetArticuloKit().SetPrecioCoste(coste);
  return coste;
}

// ---------------------------------------------------------------------------
// The stored kinds' shared steps

const char* TKit::ColumnasArticulo() {
  // A select list over ARTICULO as A and IVA as I, so the caller's FROM must use those aliases.
  return "A.ARTICULO_, A.MAGNITUD_, A.IVA_, A.IVACOMPRA_, A.SUBFAMILIA_, A.FAMILIA_, A.NOMBRE, "
         "A.TARIFA1, A.TARIFA1S, A.TARIFA2, A.TARIFA2S, A.TARIFA3, A.TARIFA3S, A.PTP, "
         "A.PRECIOCOSTE, A.PUNTOVERDE, A.FACTOR, A.FACTORCOMPRA, A.IMPTASA, "
         "A.portasa,A.desc_tasa,A.tasa_inc,A.ctacontasaven,A.ctacontasacom,A.DESCRIPCION2N, "
         "A.TIPO2N, A.TEXTO, A.CTACONVEN, A.CTACONCOM, A.ULTPROVEEDOR, A.REFPROVEEDOR, A.IMAGEN, "
         "A.PROVEEDOR_, A.GRUPO_, A.POSICION, I.IVA, I.REC, A.COLORBOTON, A.FONTNAME, "
         "A.FONTCOLOR, A.FONTSIZE, A.FONTSTYLE, A.FECHAALTA, "
         "A.FECHABAJA,A.textoampliado,A.peso,A.portes,A.fianza,A.art_asociado_,A.sincronizado,"
         "A.timeupdate,A.intst_cn8,A.dto_compra,A.coste_bruto,A.pordto_maximo,A.litros,A.ordart,"
         "A.extrasauto,A.tasa_,A.marca_,A.AFECTA_STOCK,A.CANJEABLE,A.PUNTOS_CANJE,A.ARTWEB,"
         "A.MARGENT1, A.MARGENT2, A.MARGENT3, A.MARGENT1S, A.MARGENT2S, A.MARGENT3S, "
         "A.MARGENCOMT1, A.MARGENCOMT2, A.MARGENCOMT3, A.MARGENCOMT1S, A.MARGENCOMT2S, "
         "A.MARGENCOMT3S, A.MARGENFIJO";
}

TKit::TextosCabecera TKit::HacerTextos(const char* tabla, const char* tablaComponentes,
                                       const char* clave, std::span<const char* const> insert,
                                       std::span<const char* const> update,
                                       std::span<const char* const> componente) {
  // For a table X, a components table Y and a key K, the deletes are DELETE FROM X and DELETE FROM
  // Y, each followed by WHERE K = :K on a new line, so the components table needs a column of the
  // key's name.
  const std::string donde = std::string("\nWHERE ") + clave + " = :" + clave;
  return TextosCabecera{
      columnas::TextoInsert(tabla, insert),
      columnas::TextoUpdate(tabla, update, {clave}),
      std::string("DELETE FROM ") + tabla + donde,
      columnas::TextoInsert(tablaComponentes, componente),
      std::string("DELETE FROM ") + tablaComponentes + donde,
  };
}

void TKit::GuardarArticuloKit(db::Statement& sql, bool conUpdate) {
  if (!sql.GetDatabase() || !sql.GetTransaction())
    throw Exception("Error de programación: sentencia sin base de datos o transacción.");
  // Both live only for the call, also when a statement fails.
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  // The query shares the statement's transaction, so Exists sees rows written earlier in it; the
  // cost is recomputed first so the saved article carries it.
  CalculaCoste();
  TArticulo& articulo = GetArticuloKit();
  TArticulo existente;
  existente.SetArticulo(articulo.GetArticulo());
  // A new article is inserted; an existing one is rewritten only when conUpdate is set, as by
  // UpdateKit, and InsertKit leaves it as stored.
  if (!existente.Exists(query))
    articulo.Insert(sql);
  else if (conUpdate)
    articulo.UpdateArticulo(sql, query, false);
}

void TKit::InsertComponentes(db::Statement& sql, const Sentencias& s) {
  for (const auto& articulo : articulos_.Elementos()) {
    // Null entries write no row; each other one gets a row with the kit's code under s.parametro,
    // its own code and its factor.
    if (!articulo) continue;
    sql.SetSQL(s.insertComponente);
    sql.ParamByName(s.parametro).SetString(d_.codigo);
    sql.ParamByName("articulo_").SetString(articulo->GetArticulo());
    sql.ParamByName("factor").SetDouble(articulo->GetFactor());
    ExecuteAndClose(sql);
  }
}

int TKit::DeleteComponentes(db::Statement& sql, const Sentencias& s) {
  sql.SetSQL(s.deleteComponentes);
  sql.ParamByName(s.parametro).SetString(d_.codigo);
  return ExecuteAndClose(sql);
}

int TKit::InsertKit(db::Statement& sql, const Sentencias& s) {
  // Order: the kit's article, the header, then the components; only the header's rows are
  // returned.
  GuardarArticuloKit(sql, false);
  sql.SetSQL(s.insertCabecera);
  columnas::Asignar<TKit>(s.cabecera, *this, sql, s.columnasInsert);
  const int rows = ExecuteAndClose(sql);
  InsertComponentes(sql, s);
  SetFlags(false, false, false);
  return rows;
}

int TKit::UpdateKit(db::Statement& sql, const Sentencias& s) {
  GuardarArticuloKit(sql, true);
  sql.SetSQL(s.updateCabecera);
  columnas::Asignar<TKit>(s.cabecera, *this, sql, s.columnasUpdate);
  const int rows = ExecuteAndClose(sql);
  // The stored components become the list, whether or not the header was
  // there.
  satelite::Sincronizar(
      articulos_, sql,
      satelite::ReemplazarTodas{.borrarTodas = [&](db::Statement& st) { DeleteComponentes(st, s); },
                                .insertar = [&](db::Statement& st) { InsertComponentes(st, s); }});
  SetFlags(false, false, true);
  return rows;
}

int TKit::DeleteKit(db::Statement& sql, const Sentencias& s) {
  int rows = 0;
  // No row is stored under a code longer than the column.
  if (CabeCodigo()) {
    // Components go before the header, and only for kinds that give a text for deleting them; the
    // kit's article stays stored.
    if (s.deleteComponentes) DeleteComponentes(sql, s);
    sql.SetSQL(s.deleteCabecera);
    sql.ParamByName(s.parametro).SetString(d_.codigo);
    rows = ExecuteAndClose(sql);
  }
  ClearArticulos();
  SetFlags(false, false, true);
  return rows;
}

int TKit::SelectKit(db::Query& query, const Sentencias& s) {
  query.ClearSQL();
  ClearArticulos();
  if (!CabeCodigo()) return 0;

  TArticulo& articulo = GetArticuloKit();
  // The kit's article and its stores are read first, on the same query, before the header's lines.
  articulo.Select(query);
  articulo.LoadAlmacenes(query);

  query.ClearSQL();
  for (const char* linea : s.selectLineas) query.AddSQL(linea);
  query.ParamByName(s.parametro).SetString(d_.codigo);
  query.Open();
  // The count is of rows: a kit with three components returns 3, and one with none still returns 1
  // if its lines bring the header alone with a NULL article, which the loop skips.
  const int count = query.RecordCount();
  if (count > 0) {
    query.First();
    SetDatos(query);
    for (; !query.Eof(); query.Next()) {
      if (query.FieldByName(s.aliasArticulo).IsNull()) continue;
      TArticulo* componente = NewArticulo();
      componente->SetDatos(query);
      componente->SetFactor(query.FieldByName(s.aliasFactor).AsDouble());
    }
  }
  query.Close();
  return count;
}

int TKit::LoadArticulosKit(db::Query& query, const Sentencias& s) {
  query.ClearSQL();
  ClearArticulos();
  if (!CabeCodigo()) return 0;
  query.SetSQL(s.loadArticulos);
  query.ParamByName(s.parametro).SetString(d_.codigo);
  query.Open();
  if (query.RecordCount() > 0) {
    bool primera = true;
    for (query.First(); !query.Eof(); query.Next()) {
      // Only the first row gets primera true; the components carry just code, factor and whether
      // AFECTA_STOCK is 'S'.
      LeerFilaArticulos(query, primera);
      primera = false;
      TArticulo* componente = NewArticulo();
      componente->SetArticulo(query.FieldByName("articulo_").AsString());
      componente->SetFactor(query.FieldByName("factor").AsDouble());
      componente->SetAfectaStock(query.FieldByName("AFECTA_STOCK").AsString() == "S");
    }
  }
  query.Close();
  return 0;
}

bool TKit::ExistsKit(db::Query& query) {
  query.Close();
  // A code wider than the column cannot be stored, so it is reported missing without a query.
  if (!CabeCodigo()) return false;
  // Table and key column are constants of each kind, never data.
  query.SetSQL("SELECT " + campoClave_ + " FROM " + tabla_ + " WHERE " + campoClave_ +
               " = :codigo_");
  query.ParamByName("codigo_").SetString(d_.codigo);
  query.Open();
  const bool found = query.RecordCount() > 0;
  query.Close();
  return found;
}

void TKit::SetDatosKit(db::Command& row, const char* aliasCodigo, const char* aliasNombre) {
  const std::string plainCodigo = campoClave_;
  db::Field* codigo = rowfields::FindAliased(row, aliasCodigo, plainCodigo);
  if (!codigo) codigo = &row.FieldByName(plainCodigo);  // raises naming the column
  db::Field* nombre = rowfields::FindAliased(row, aliasNombre, "nombre");
  if (!nombre) nombre = &row.FieldByName("nombre");
  SetCodigoKit(codigo->AsString());
  SetNombre(nombre->AsString());
  SetFlags(false, false, true);
}

// Unlike SetDatosKit, only d_ changes: the kit's article keeps its code and name.
void TKit::SetDatosCabeceraKit(db::Command& row) {
  d_.codigo = row.FieldByName(campoClave_).AsString();
  d_.nombre = row.FieldByName("nombre").AsString();
}

void TKit::AssignKit(const TKit& other) {
  if (&other == this) return;
  // The setters write code, name and price into this kit's article too, and the Assign that
  // follows then copies the other kit's article into it.
  SetCodigoKit(other.d_.codigo);
  SetNombre(other.d_.nombre);
  SetPrecio(other.GetPrecio());
  GetArticuloKit().Assign(other.GetArticuloKit());
  ClearArticulos();
  for (const auto& origen : other.articulos_.Elementos()) {
    // A null component stays null, so the positions match the other kit's list.
    if (!origen) {
      AddArticulo(TArticuloConCompanias::Ptr(nullptr, &TArticuloConCompanias::Liberar));
      continue;
    }
    // The copy gives the bare subfamily a family of its own.
    NewArticulo(TArticuloConCompanias::FamiliaDeSubFamilia::Ninguna)->Assign(*origen);
  }
}

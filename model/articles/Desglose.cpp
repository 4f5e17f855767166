/*
 * Implements one variant of an article. Its DESGLOSE row is mapped column by column through a
 * static column table, its property values are linked in DESG_PROP_VAL, its stock per warehouse
 * sits in DESG_ALMACEN and its bar codes in CODIGOBARRAS. SetDatos consumes every joined row of
 * one variant. Insert writes the row, then the values, stock and bar codes; Update writes the row,
 * then saves stock and bar codes, first deleting, when asked, stored ones no longer listed. Every
 * key-bound statement goes through BindClave, which needs a borrowed owner article whose code fits
 * its column. Reads that run alongside writes use a query opened on the statement's own database
 * and transaction.
 */
#include "model/articles/Desglose.h"

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/CodigoBarras.h"
#include "model/articles/ConjuntoPropiedades.h"
#include "model/articles/Propiedad.h"
#include "model/articles/Stock.h"
#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/core/ItemLista.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

// The operations that read as they write need a query of their own on the
// statement's database and transaction.
void CheckConexion(const db::Statement& sql) {
  // Both are dereferenced right after to build the helper query, so a missing one raises here
  // instead.
  if (!sql.GetDatabase() || !sql.GetTransaction())
    throw Exception("Error de programación: sentencia sin base de datos o transacción.");
}

// Whether the data set can step on, and the step.
bool EnFin(db::Command& row) {
  // Any command that is neither a query nor a statement never reports its end; SetDatos then stops
  // through Avanzar instead.
  if (auto* query = dynamic_cast<db::Query*>(&row)) return query->Eof();
  if (auto* statement = dynamic_cast<db::Statement*>(&row)) return statement->Eof();
  return false;
}

bool Avanzar(db::Command& row) {
  // Returns false for any other kind of command, so SetDatos reads only the current row of such a
  // command.
  if (auto* query = dynamic_cast<db::Query*>(&row)) return query->Next();
  if (auto* statement = dynamic_cast<db::Statement*>(&row)) return statement->Next();
  return false;
}

}  // namespace

// Binds each DESGLOSE column either to a field of d_ or to an accessor pair. kInsert, kUpdate and
// kUpdateTarifas pick by name the columns that each statement carries.
struct TDesglose::Columnas {
  using T = columnas::Tabla<TDesglose, &TDesglose::d_>;
  using Columna = columnas::Columna<TDesglose>;

  static Variant CodigoArticulo(const TDesglose& d) {
    // Without an owner the code is written empty; SinCarga keeps loading from writing into it.
    return Variant(d.owner_ ? d.owner_->GetArticulo() : std::string());
  }
  // The levy is of the article's kind: a percentage or an amount, never both.
  static Variant PorTasa(const TDesglose& d) {
    // For example, an owner with a percentage of 0 and an amount of 5 writes PORTASA 0 and the
    // stored IMPTASA; an owner with neither writes 0 in both columns.
    return Variant(d.owner_ && d.owner_->GetPorTasa() != 0 ? d.d_.porTasa : 0.0);
  }
  static void SetPorTasa(TDesglose& d, const Variant& v) { d.d_.porTasa = v.AsDouble(); }
  static Variant ImpTasa(const TDesglose& d) {
    return Variant(d.owner_ && d.owner_->GetPorTasa() == 0 && d.owner_->GetImpTasa() != 0
                       ? d.d_.impTasa
                       : 0.0);
  }
  static void SetImpTasa(TDesglose& d, const Variant& v) { d.d_.impTasa = v.AsDouble(); }

  // The article's code is the owner's; the variant set's rows may lack the
  // purchase factor and the expiry date.
  static constexpr Columna kTabla[] = {
      T::De<&Datos::numero>("DESGLOSE_"),
      T::Propia("ARTICULO_", columnas::Tipo::Texto, CodigoArticulo, nullptr).SinCarga(),
      T::De<&Datos::tarifa1>("TARIFA1"),
      T::De<&Datos::tarifa1s>("TARIFA1S"),
      T::De<&Datos::tarifa2>("TARIFA2"),
      T::De<&Datos::tarifa2s>("TARIFA2S"),
      T::De<&Datos::tarifa3>("TARIFA3"),
      T::De<&Datos::tarifa3s>("TARIFA3S"),
      T::De<&Datos::factor>("FACTOR"),
      T::De<&Datos::factorCompra>("FACTORCOMPRA").Opcional(),
      T::De<&Datos::imagen>("IMAGEN", 255),
      T::De<&Datos::precioCoste>("PRECIOCOSTE"),
      T::Propia("PORTASA", columnas::Tipo::Doble, PorTasa, SetPorTasa),
      T::Propia("IMPTASA", columnas::Tipo::Doble, ImpTasa, SetImpTasa),
      T::De<&Datos::dtoCompra>("DTO_COMPRA"),
      T::De<&Datos::costeBruto>("COSTE_BRUTO"),
      T::De<&Datos::margenT1>("MARGENT1"),
      T::De<&Datos::margenT2>("MARGENT2"),
      T::De<&Datos::margenT3>("MARGENT3"),
      T::De<&Datos::margenT1s>("MARGENT1S"),
      T::De<&Datos::margenT2s>("MARGENT2S"),
      T::De<&Datos::margenT3s>("MARGENT3S"),
      T::De<&Datos::margenComT1>("MARGENCOMT1"),
      T::De<&Datos::margenComT2>("MARGENCOMT2"),
      T::De<&Datos::margenComT3>("MARGENCOMT3"),
      T::De<&Datos::margenComT1s>("MARGENCOMT1S"),
      T::De<&Datos::margenComT2s>("MARGENCOMT2S"),
      T::De<&Datos::margenComT3s>("MARGENCOMT3S"),
      T::Fecha<&Datos::fechaCad>("FECHACAD", columnas::Regla::NuloSinDia).Opcional(),
  };
  // The key comes first here; in kUpdate it comes last, and kClaveUpdate names the same two
  // columns for the update's condition.
  static constexpr const char* kInsert[] = {
      "DESGLOSE_",   "ARTICULO_",    "TARIFA1",      "TARIFA1S",     "TARIFA2",     "TARIFA2S",
      "TARIFA3",     "TARIFA3S",     "FACTOR",       "FACTORCOMPRA", "IMAGEN",      "PRECIOCOSTE",
      "PORTASA",     "IMPTASA",      "DTO_COMPRA",   "COSTE_BRUTO",  "MARGENT1",    "MARGENT2",
      "MARGENT3",    "MARGENT1S",    "MARGENT2S",    "MARGENT3S",    "MARGENCOMT1", "MARGENCOMT2",
      "MARGENCOMT3", "MARGENCOMT1S", "MARGENCOMT2S", "MARGENCOMT3S", "FECHACAD"};
  static constexpr const char* kUpdate[] = {
      "TARIFA1",      "TARIFA1S",     "TARIFA2",     "TARIFA2S",    "TARIFA3",     "TARIFA3S",
      "FACTOR",       "FACTORCOMPRA", "IMAGEN",      "PRECIOCOSTE", "PORTASA",     "IMPTASA",
      "DTO_COMPRA",   "COSTE_BRUTO",  "MARGENT1",    "MARGENT2",    "MARGENT3",    "MARGENT1S",
      "MARGENT2S",    "MARGENT3S",    "MARGENCOMT1", "MARGENCOMT2", "MARGENCOMT3", "MARGENCOMT1S",
      "MARGENCOMT2S", "MARGENCOMT3S", "FECHACAD",    "DESGLOSE_",   "ARTICULO_"};
  // The prices update carries the six price columns and the key, and nothing else.
  static constexpr const char* kUpdateTarifas[] = {"TARIFA1", "TARIFA1S", "TARIFA2",   "TARIFA2S",
                                                   "TARIFA3", "TARIFA3S", "DESGLOSE_", "ARTICULO_"};
  static constexpr std::initializer_list<const char*> kClaveUpdate = {"DESGLOSE_", "ARTICULO_"};
  static inline const columnas::Registro kRegistroInsert{"DESGLOSE", "insert", kInsert};
  static inline const columnas::Registro kRegistroUpdate{"DESGLOSE", "update", kUpdate};
  static inline const columnas::Registro kRegistroTarifas{"DESGLOSE", "update of the prices",
                                                          kUpdateTarifas};

  // The values' links.
  static constexpr const char* kInsertValor[] = {"PROPIEDAD_", "VALOR_", "DESGLOSE_", "ARTICULO_"};
  static inline const columnas::Registro kRegistroValor{"DESG_PROP_VAL", "insert", kInsertValor};
};

TDesglose::TDesglose() = default;

TDesglose::~TDesglose() = default;

// Raises a programming error that names the operation when the variant has no article; the writers
// call it before binding anything.
TArticulo& TDesglose::Articulo(const char* operacion) const {
  if (!owner_)
    throw Exception(std::string("Error de programación: desglose sin artículo (") + operacion +
                    ").");
  return *owner_;
}

// Without an owner, or when the owner's code does not fit (CabeCodigo), nothing is bound and false
// tells the caller to skip the statement.
bool TDesglose::BindClave(db::Command& command) const {
  if (!owner_ || !owner_->CabeCodigo()) return false;
  // The statements that name the variant by its key name no other of its
  // columns.
  columnas::AsignarParametros<TDesglose>(Columnas::kTabla, *this, command);
  return true;
}

// ---------------------------------------------------------------------------
// Reset and load

void TDesglose::Clear() {
  // Only the bar codes, the four margin groups (each group a member pointer per tariff) and the
  // expiry date are reset; prices, factors, number, values and stock are left as they were.
  ClearCodigosBarras();
  for (const PorTarifa* margenes : {&kMargenT, &kMargenTS, &kMargenComT, &kMargenComTS})
    for (double Datos::*margen : *margenes) d_.*margen = 0;
  d_.fechaCad = 0;
  SetFlags(true, false, false);
}

void TDesglose::SetDatos(db::Command& row) {
  // The plain columns come from the current row before the loop moves the row on.
  columnas::Cargar<TDesglose>(Columnas::kTabla, *this, row);

  // The rows of one variant come ordered by warehouse, then by property: the
  // first warehouse's rows carry each value once, and each warehouse starts
  // a stock entry. A variant without stock rows has one row per value with
  // NULL stock columns.
  const std::string primerAlmacen = row.FieldByName("ALMACEN_").AsString();
  std::string ultimoAlmacen;
  bool sinStock = false;
  // The loop stops on the first row of another variant, leaving that row current for the next
  // variant's SetDatos.
  while (!EnFin(row) && row.FieldByName("DESGLOSE_").AsInteger() == d_.numero) {
    const db::Field& almacen = row.FieldByName("ALMACEN_");
    if (almacen.AsString() == primerAlmacen) {
      TValorPropiedad* valor = AddValor();
      valor->SetDatos(row);
      // The copy holds only the property code; copias_ owns it at the value's position.
      NuevaPropiedadCopia(GetValoresCount() - 1)
          ->SetPropiedad(row.FieldByName("PROPIEDAD_").AsString());
    }
    // Once a NULL warehouse is seen, no stock entry is added for the rest of the variant's rows.
    if (almacen.IsNull()) {
      sinStock = true;
    } else if (!sinStock && almacen.AsString() != ultimoAlmacen) {
      AddStock()->SetDatos(row);
      ultimoAlmacen = almacen.AsString();
    }
    if (!Avanzar(row)) break;
  }
  SetFlags(false, false, true);
}

bool TDesglose::Exists(db::Query& query) {
  query.SetSQL(
      "SELECT articulo_,desglose_ FROM DESGLOSE WHERE articulo_=:articulo_ and "
      "desglose_=:desglose_");
  // Without a bindable key the variant counts as absent and no query runs.
  if (!BindClave(query)) return false;
  query.Open();
  const bool found = query.RecordCount() > 0;
  query.Close();
  return found;
}

int TDesglose::Select(db::Query&) { return 0; }

int TDesglose::Delete(db::Statement&) { return 0; }

// ---------------------------------------------------------------------------
// Writing the row

int TDesglose::Insert(db::Statement& sql) {
  // Only a fixed variant writes rows. Any other variant just has its flags reset and returns 0.
  int rows = 0;
  if (IsDesgloseFijo()) {
    Articulo("BindColumnas").CheckLongitudCodigo();
    // The text is built once and shared by every variant, since the column list is fixed.
    static const std::string texto = columnas::TextoInsert("DESGLOSE", Columnas::kInsert);
    sql.SetSQL(texto);
    columnas::Asignar<TDesglose>(Columnas::kTabla, *this, sql, Columnas::kInsert);
    rows = ExecuteAndClose(sql);
    // The values, stock and bar codes are written after the DESGLOSE row, each row bound to the
    // same variant key.
    InsertValores(sql);
    InsertStock(sql);
    InsertCodigosBarras(sql);
  }
  SetFlags(false, false, false);
  return rows;
}

int TDesglose::Update(db::Statement& sql) { return Update(sql, true, true); }

// purgarStock and purgarCodigos decide whether stored warehouses and bar codes missing from the
// lists are deleted before the listed ones are written.
int TDesglose::Update(db::Statement& sql, bool purgarStock, bool purgarCodigos) {
  Articulo("BindColumnas").CheckLongitudCodigo();
  static const std::string texto =
      columnas::TextoUpdate("DESGLOSE", Columnas::kUpdate, Columnas::kClaveUpdate);
  sql.SetSQL(texto);
  columnas::Asignar<TDesglose>(Columnas::kTabla, *this, sql, Columnas::kUpdate);
  const int rows = ExecuteAndClose(sql);
  SaveStock(sql, purgarStock);
  SaveCodigosBarras(sql, purgarCodigos);
  SetFlags(false, false, true);
  return rows;
}

// Unlike Update, this leaves values, stock and bar codes untouched.
int TDesglose::UpdateTarifas(db::Statement& sql) {
  Articulo("UpdateTarifas").CheckLongitudCodigo();
  static const std::string texto =
      columnas::TextoUpdate("DESGLOSE", Columnas::kUpdateTarifas, Columnas::kClaveUpdate);
  sql.SetSQL(texto);
  columnas::Asignar<TDesglose>(Columnas::kTabla, *this, sql, Columnas::kUpdateTarifas);
  const int rows = ExecuteAndClose(sql);
  SetFlags(false, false, true);
  return rows;
}

// Bar codes are not copied. Each stock copy is pointed at this variant rather than at the other.
void TDesglose::Assign(const TDesglose& other) {
  if (&other == this) return;
  d_ = other.d_;
  owner_ = other.owner_;
  nuevo_ = other.nuevo_;
  modificado_ = other.modificado_;
  cargado_ = other.cargado_;
  ClearValores();
  for (const TValorPropiedad& valor : other.valores_) AddValor()->Assign(valor);
  ClearStock();
  for (const TStock& stock : other.stock_) {
    TStock* copia = AddStock();
    copia->Assign(stock);
    copia->SetDesglose(this);
  }
}

// ---------------------------------------------------------------------------
// Values

TValorPropiedad* TDesglose::AddValor() {
  // Keeps copias_ the same length as valores_, with an empty slot, so NuevaPropiedadCopia can
  // address the copy by the value's position.
  TValorPropiedad* valor = valores_.Add();
  copias_.emplace_back();
  valor->SetDesglose(this);
  return valor;
}

TPropiedad* TDesglose::NuevaPropiedadCopia(int index) {
  TValorPropiedad* valor = GetValor(index);
  // Any earlier copy at this position is freed when the new one replaces it.
  auto& copia = copias_[static_cast<size_t>(index)];
  copia = std::make_unique<TPropiedad>();
  valor->SetPropiedad(copia.get());
  return copia.get();
}

TValorPropiedad* TDesglose::GetValor(int index) const { return valores_.Get(index); }

void TDesglose::ClearValores() {
  valores_.Clear();
  copias_.clear();
}

int TDesglose::InsertValores(db::Statement& sql) {
  static const std::string texto = columnas::TextoInsert("DESG_PROP_VAL", Columnas::kInsertValor);
  int rows = 0;
  // The values are written from the last to the first.
  for (int i = valores_.Count() - 1; i >= 0; --i) {
    const TValorPropiedad& valor = *valores_.Get(i);
    // A value without its property names no row.
    if (!valor.GetPropiedad()) continue;
    sql.SetSQL(texto);
    // The property code and the value are checked against their column widths, 8 and 40, before
    // binding.
    columnwidth::Check(valor.GetPropiedad()->GetPropiedad(), 8, "PROPIEDAD_");
    columnwidth::Check(valor.GetValor(), 40, "VALOR_");
    Articulo("InsertValores").CheckLongitudCodigo();
    BindClave(sql);
    sql.ParamByName("PROPIEDAD_").SetString(valor.GetPropiedad()->GetPropiedad());
    sql.ParamByName("VALOR_").SetString(valor.GetValor());
    rows += ExecuteAndClose(sql);
  }
  return rows;
}

// ---------------------------------------------------------------------------
// Stock

TStock* TDesglose::AddStock() { return AddStock(std::make_unique<TStock>()); }

// The stock learns its variant before the list takes ownership of it.
TStock* TDesglose::AddStock(std::unique_ptr<TStock> stock) {
  stock->SetDesglose(this);
  return stock_.Add(std::move(stock));
}

TStock* TDesglose::GetStock(int index) const { return stock_.Get(index); }

void TDesglose::ClearStock() { stock_.Clear(); }

// The old entries are cleared first, so a key that cannot be bound leaves the list empty and
// returns 0.
int TDesglose::LoadStock(db::Query& query) {
  ClearStock();
  query.SetSQL(
      "SELECT almacen_, stock, exmin, exmax FROM DESG_ALMACEN WHERE articulo_=:articulo_ AND "
      "desglose_=:desglose_");
  if (!BindClave(query)) return 0;
  query.Open();
  int count = 0;
  while (!query.Eof()) {
    AddStock()->SetDatos(query);
    ++count;
    query.Next();
  }
  query.Close();
  return count;
}

int TDesglose::InsertStock(db::Statement& sql) {
  int rows = 0;
  for (TStock& stock : stock_) {
    Articulo("InsertStock").CheckLongitudCodigo();
    // Each warehouse code is checked against the column width before its row is inserted.
    columnwidth::Check(stock.GetAlmacen().GetCodigoAlmacen(), TAlmacen::kAnchoCodigo, "ALMACEN_");
    rows += stock.InsertSinFechaAlta(sql);
  }
  return rows;
}

// For example, with stored warehouses A and B, a list of B and C and purging on: A is deleted, B's
// limits are updated and C is inserted. Purging runs first, so the existence checks below see only
// the rows that remain.
int TDesglose::SaveStock(db::Statement& sql, bool purgar) {
  if (purgar) PurgeStock(sql);
  if (stock_.Empty()) return 0;
  CheckConexion(sql);
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  int rows = 0;
  // The stored stock itself is the documents': only the limits are written
  // over it.
  for (TStock& stock : stock_) {
    if (ExistsDesgAlmacen(query, stock.GetAlmacen()))
      rows += stock.UpdateExMinMax(sql);
    else
      rows += stock.Insert(sql);
  }
  return rows;
}

// An empty list deletes every stored row of the variant in one statement. Otherwise the stored
// warehouses that match no listed one (by IgualEnSql) are deleted one by one.
int TDesglose::PurgeStock(db::Statement& sql) {
  // No row is stored under a code longer than the column.
  if (!Articulo("PurgeStock").CabeCodigo()) return 0;
  if (stock_.Empty()) {
    sql.SetSQL("DELETE FROM DESG_ALMACEN WHERE (articulo_ = :articulo_ AND desglose_=:desglose_)");
    BindClave(sql);
    return ExecuteAndClose(sql);
  }
  // Each stored warehouse missing from the list goes by its own key: a code
  // is never put into the statement's text.
  CheckConexion(sql);
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  // The three callbacks supply the select of the stored warehouses, the key read from each row,
  // and whether the list holds that key.
  const auto sobran = satelite::ClavesSobrantes(
      query,
      [this](db::Query& q) {
        q.SetSQL(
            "SELECT almacen_ FROM DESG_ALMACEN WHERE articulo_ = :articulo_ AND "
            "desglose_=:desglose_");
        BindClave(q);
      },
      [](db::Query& q) { return q.FieldByName("almacen_").AsString(); },
      [this](std::string_view almacen) {
        for (const TStock& stock : stock_)
          if (satelite::IgualEnSql(stock.GetAlmacen().GetCodigoAlmacen(), almacen)) return true;
        return false;
      });
  int rows = 0;
  for (const std::string& almacen : sobran) {
    sql.SetSQL(
        "DELETE FROM DESG_ALMACEN WHERE articulo_ = :articulo_ AND desglose_=:desglose_ AND "
        "almacen_ = :almacen_");
    BindClave(sql);
    sql.ParamByName("almacen_").SetString(almacen);
    rows += ExecuteAndClose(sql);
  }
  return rows;
}

bool TDesglose::ExistsDesgAlmacen(db::Query& query, const TAlmacen& almacen) {
  query.SetSQL(
      "SELECT articulo_,desglose_ FROM DESG_ALMACEN WHERE articulo_=:articulo_ AND "
      "desglose_=:desglose_ AND almacen_=:almacen_");
  const std::string& codigo = almacen.GetCodigoAlmacen();
  // A code wider than the column cannot be stored, so it counts as absent without a query.
  if (!columnwidth::Fits(codigo, TAlmacen::kAnchoCodigo) || !BindClave(query)) return false;
  query.ParamByName("almacen_").SetString(codigo);
  query.Open();
  const bool found = query.RecordCount() > 0;
  query.Close();
  return found;
}

int TDesglose::IndexOfAlmacen(const TAlmacen& almacen) const {
  int index = 0;
  for (const TStock& stock : stock_) {
    // Codes are compared exactly, unlike the IgualEnSql comparison used when purging.
    if (stock.GetAlmacen().GetCodigoAlmacen() == almacen.GetCodigoAlmacen()) return index;
    ++index;
  }
  return -1;
}

// For an article that does not affect stock, this reports success without writing. A fixed variant
// decrements its own listed warehouse. Any other variant moves the article's warehouse row
// instead, scaled by GetFactorStock: a quantity of 2 with a factor of 6 moves 12.
bool TDesglose::UpdateStock(db::Statement& sql, TAlmacen& almacen, double cantidad) {
  TArticulo& articulo = Articulo("UpdateStock");
  if (!articulo.GetAfectaStock()) return true;
  if (IsDesgloseFijo()) {
    const int index = IndexOfAlmacen(almacen);
    if (index < 0) return false;
    // A listed warehouse whose row has gone has not moved either.
    return GetStock(index)->DecrementStock(sql, cantidad) > 0;
  }
  CheckConexion(sql);
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  if (!articulo.ExistsArtAlmacen(query, almacen.GetCodigoAlmacen())) return false;
  // The warehouse moves the article's row while it has the article as owner;
  // the caller's object gets its own owner back, also on an error.
  struct RestaurarOwner {
    TAlmacen& almacen;
    TArticuloDeSatelites* anterior;
    ~RestaurarOwner() { almacen.SetOwner(anterior); }
  } restaurar{almacen, almacen.GetOwner()};
  almacen.SetOwner(&articulo);
  almacen.UpdateStock(sql, cantidad * GetFactorStock());
  return true;
}

// ---------------------------------------------------------------------------
// Bar codes

TCodigoBarras* TDesglose::AddCodigoBarras() {
  // A new code is linked to this variant and to its article straight away.
  TCodigoBarras* codigo = codigosBarras_.Add();
  codigo->SetDesglose(this);
  codigo->SetOwner(owner_);
  return codigo;
}

TCodigoBarras* TDesglose::GetCodigoBarras(int index) const { return codigosBarras_.Get(index); }

void TDesglose::ClearCodigosBarras() { codigosBarras_.Clear(); }

int TDesglose::InsertCodigosBarras(db::Statement& sql) {
  if (codigosBarras_.Empty()) return 0;
  CheckConexion(sql);
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  int rows = 0;
  for (TCodigoBarras& codigo : codigosBarras_) {
    // The links are set again before writing, since the owner may have changed since the code was
    // added.
    codigo.SetDesglose(this);
    codigo.SetOwner(owner_);
    // A code that some row holds already, of any article, is left alone.
    if (!codigo.FindArticulo(query, codigo.GetCodigo())) rows = codigo.Insert(sql);
  }
  return rows;
}

// Purging first deletes the stored codes that are no longer listed; the insert then adds the
// listed codes that no row holds yet.
int TDesglose::SaveCodigosBarras(db::Statement& sql, bool purgar) {
  if (purgar) PurgeCodigosBarras(sql);
  return InsertCodigosBarras(sql);
}

// Follows the same pattern as PurgeStock: an empty list deletes every stored code of the variant,
// otherwise the stored codes that match no listed one by IgualEnSql are deleted.
int TDesglose::PurgeCodigosBarras(db::Statement& sql) {
  // No row is stored under a code longer than the column.
  if (!Articulo("PurgeCodigosBarras").CabeCodigo()) return 0;
  if (codigosBarras_.Empty()) {
    sql.SetSQL("DELETE FROM CODIGOBARRAS WHERE (articulo_ = :articulo_ AND desglose_=:desglose_)");
    BindClave(sql);
    return ExecuteAndClose(sql);
  }
  CheckConexion(sql);
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  const auto sobran = satelite::ClavesSobrantes(
      query,
      [this](db::Query& q) {
        q.SetSQL(
            "SELECT codigo_ FROM CODIGOBARRAS WHERE articulo_ = :articulo_ AND "
            "desglose_=:desglose_");
        BindClave(q);
      },
      [](db::Query& q) { return q.FieldByName("codigo_").AsString(); },
      [this](std::string_view guardado) {
        for (const TCodigoBarras& codigo : codigosBarras_)
          if (satelite::IgualEnSql(codigo.GetCodigo(), guardado)) return true;
        return false;
      });
  int rows = 0;
  for (const std::string& codigo : sobran) {
    sql.SetSQL(
        "DELETE FROM CODIGOBARRAS WHERE articulo_ = :articulo_ AND desglose_=:desglose_ AND "
        "codigo_ = :codigo_");
    BindClave(sql);
    sql.ParamByName("codigo_").SetString(codigo);
    rows += ExecuteAndClose(sql);
  }
  return rows;
}

// ---------------------------------------------------------------------------
// Kind and texts

bool TDesglose::IsDesgloseFijo() const {
  // A value without a property, and a variant without values, both count as fixed.
  for (const TValorPropiedad& valor : valores_)
    if (valor.GetPropiedad() && valor.GetPropiedad()->GetValoresVariables()) return false;
  return true;
}

std::string TDesglose::SufijoFechaCad() const {
  // A date with no day part gives no suffix; otherwise the suffix is a space and the date as
  // year/month/day.
  if (DateOf(d_.fechaCad) <= 0) return {};
  return " " + FormatDateTime("yyyy/mm/dd", d_.fechaCad);
}

std::string TDesglose::GetTextoPropiedades() const {
  std::string texto;
  for (int i = 0; i < valores_.Count(); ++i) {
    const TValorPropiedad& valor = *valores_.Get(i);
    std::string nombre;
    // The name comes from the owner's property at the same position and falls back to the value's
    // own property copy. An unnamed value shows its description alone, so the text reads like
    // "Color: Red, M".
    if (owner_ && owner_->GetPropiedades().GetCount() > i)
      nombre = owner_->GetPropiedades().GetPropiedad(i)->GetNombrePropiedad();
    else if (valor.GetPropiedad())
      nombre = valor.GetPropiedad()->GetNombrePropiedad();
    if (i > 0) texto += ", ";
    texto += nombre.empty() ? valor.GetDescripcion() : nombre + ": " + valor.GetDescripcion();
  }
  return texto + SufijoFechaCad();
}

// Only the descriptions, separated by commas, plus the same expiry suffix.
std::string TDesglose::GetTextoValores() const {
  std::string texto;
  for (int i = 0; i < valores_.Count(); ++i) {
    if (i > 0) texto += ", ";
    texto += valores_.Get(i)->GetDescripcion();
  }
  return texto + SufijoFechaCad();
}

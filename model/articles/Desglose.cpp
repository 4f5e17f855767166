#include "model/articles/Desglose.h"

#include <set>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/CodigoBarras.h"
#include "model/articles/ConjuntoPropiedades.h"
#include "model/articles/Propiedad.h"
#include "model/articles/Stock.h"
#include "model/core/ColumnWidth.h"
#include "model/core/RowFields.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/TextUtils.h"
#include "model/core/ItemLista.h"

namespace {

constexpr size_t kAnchoImagen = 255;

// The operations that read as they write need a query of their own on the
// statement's database and transaction.
void CheckConexion(const db::Statement& sql) {
  if (!sql.GetDatabase() || !sql.GetTransaction())
    throw Exception("Error de programación: sentencia sin base de datos o transacción.");
}

// The database compares VARCHAR keys without their trailing blanks; the
// purges decide what stays the same way.
std::string SinBlancosFinales(std::string_view text) { return std::string(WithoutTrailingSpaces(text)); }

// Whether the data set can step on, and the step.
bool EnFin(db::Command& row) {
  if (auto* query = dynamic_cast<db::Query*>(&row)) return query->Eof();
  if (auto* statement = dynamic_cast<db::Statement*>(&row)) return statement->Eof();
  return false;
}

bool Avanzar(db::Command& row) {
  if (auto* query = dynamic_cast<db::Query*>(&row)) return query->Next();
  if (auto* statement = dynamic_cast<db::Statement*>(&row)) return statement->Next();
  return false;
}

// The four kinds of margin, per tariff: MARGENT2, MARGENT2S, MARGENCOMT2,
// MARGENCOMT2S.
struct ClaseMargen {
  const char* prefijo;
  const char* sufijo;
};
constexpr ClaseMargen kMargenes[4] = {
    {"MARGENT", ""}, {"MARGENT", "S"}, {"MARGENCOMT", ""}, {"MARGENCOMT", "S"}};

std::string NombreMargen(int clase, int tarifa) {
  return kMargenes[clase].prefijo + std::to_string(tarifa) + kMargenes[clase].sufijo;
}

}  // namespace

TDesglose::TDesglose() = default;

TDesglose::~TDesglose() = default;

TArticulo& TDesglose::Articulo(const char* operacion) const {
  if (!owner_)
    throw Exception(std::string("Error de programación: desglose sin artículo (") + operacion +
                    ").");
  return *owner_;
}

bool TDesglose::BindClave(db::Command& command) const {
  if (!owner_ || !owner_->CabeCodigo()) return false;
  command.ParamByName("articulo_").SetString(owner_->GetArticulo());
  command.ParamByName("desglose_").SetInteger(numero_);
  return true;
}

// ---------------------------------------------------------------------------
// Reset and load

void TDesglose::Clear() {
  ClearCodigosBarras();
  margenT_ = {};
  margenTS_ = {};
  margenComT_ = {};
  margenComTS_ = {};
  fechaCad_ = 0;
  SetFlags(true, false, false);
}

void TDesglose::SetDatos(db::Command& row) {
  numero_ = row.FieldByName("DESGLOSE_").AsInteger();
  for (int t = 1; t <= 3; ++t) {
    tarifa_[Idx(t)] = row.FieldByName("TARIFA" + std::to_string(t)).AsDouble();
    tarifaS_[Idx(t)] = row.FieldByName("TARIFA" + std::to_string(t) + "S").AsDouble();
  }
  factor_ = row.FieldByName("FACTOR").AsDouble();
  rowfields::ReadDouble(row, "FACTORCOMPRA", factorCompra_);
  imagen_ = row.FieldByName("IMAGEN").AsString();
  precioCoste_ = row.FieldByName("PRECIOCOSTE").AsDouble();
  dtoCompra_ = row.FieldByName("DTO_COMPRA").AsDouble();
  costeBruto_ = row.FieldByName("COSTE_BRUTO").AsDouble();
  porTasa_ = row.FieldByName("PORTASA").AsDouble();
  impTasa_ = row.FieldByName("IMPTASA").AsDouble();
  std::array<double, 3>* margenes[4] = {&margenT_, &margenTS_, &margenComT_, &margenComTS_};
  for (int tipo = 0; tipo < 4; ++tipo)
    for (int t = 1; t <= 3; ++t)
      (*margenes[tipo])[Idx(t)] = row.FieldByName(NombreMargen(tipo, t)).AsDouble();
  rowfields::ReadDateTime(row, "FECHACAD", fechaCad_);

  // The rows of one variant come ordered by warehouse, then by property: the
  // first warehouse's rows carry each value once, and each warehouse starts
  // a stock entry. A variant without stock rows has one row per value with
  // NULL stock columns.
  const std::string primerAlmacen = row.FieldByName("ALMACEN_").AsString();
  std::string ultimoAlmacen;
  bool sinStock = false;
  while (!EnFin(row) && row.FieldByName("DESGLOSE_").AsInteger() == numero_) {
    const db::Field& almacen = row.FieldByName("ALMACEN_");
    if (almacen.AsString() == primerAlmacen) {
      TValorPropiedad* valor = AddValor();
      valor->SetDatos(row);
      NuevaPropiedadCopia(GetValoresCount() - 1)
          ->SetPropiedad(row.FieldByName("PROPIEDAD_").AsString());
    }
    if (almacen.IsNull()) {
      sinStock = true;
    } else if (!sinStock && almacen.AsString() != ultimoAlmacen) {
      TStock* stock = AddStock();
      stock->GetAlmacen().SetCodigoAlmacen(almacen.AsString());
      stock->SetStock(row.FieldByName("STOCK").AsDouble());
      stock->SetExMin(row.FieldByName("EXMIN").AsDouble());
      stock->SetExMax(row.FieldByName("EXMAX").AsDouble());
      ultimoAlmacen = almacen.AsString();
    }
    if (!Avanzar(row)) break;
  }
  SetFlags(false, false, true);
}

bool TDesglose::Exists(db::Query& query) {
  query.Close();
  query.SetSQL(
      "SELECT articulo_,desglose_ FROM DESGLOSE WHERE articulo_=:articulo_ and "
      "desglose_=:desglose_");
  if (!BindClave(query)) return false;
  if (!query.Prepared()) query.Prepare();
  query.Open();
  const bool found = query.RecordCount() > 0;
  query.Close();
  return found;
}

int TDesglose::Select(db::Query&) { return 0; }

int TDesglose::Delete(db::Statement&) { return 0; }

// ---------------------------------------------------------------------------
// Writing the row

void TDesglose::BindColumnas(db::Statement& sql) const {
  const TArticulo& articulo = Articulo("BindColumnas");
  articulo.CheckLongitudCodigo();
  columnwidth::Check(imagen_, kAnchoImagen, "IMAGEN");
  BindClave(sql);
  for (int t = 1; t <= 3; ++t) {
    sql.ParamByName("tarifa" + std::to_string(t)).SetDouble(tarifa_[Idx(t)]);
    sql.ParamByName("tarifa" + std::to_string(t) + "s").SetDouble(tarifaS_[Idx(t)]);
  }
  sql.ParamByName("factor").SetDouble(factor_);
  sql.ParamByName("factorcompra").SetDouble(factorCompra_);
  sql.ParamByName("imagen").SetString(imagen_);
  sql.ParamByName("preciocoste").SetDouble(precioCoste_);
  sql.ParamByName("dto_compra").SetDouble(dtoCompra_);
  sql.ParamByName("coste_bruto").SetDouble(costeBruto_);
  const std::array<double, 3>* margenes[4] = {&margenT_, &margenTS_, &margenComT_, &margenComTS_};
  for (int tipo = 0; tipo < 4; ++tipo)
    for (int t = 1; t <= 3; ++t)
      sql.ParamByName(NombreMargen(tipo, t)).SetDouble((*margenes[tipo])[Idx(t)]);

  // The levy is of the article's kind: a percentage or an amount, never both.
  double porTasa = 0;
  double impTasa = 0;
  if (articulo.GetPorTasa() != 0)
    porTasa = porTasa_;
  else if (articulo.GetImpTasa() != 0)
    impTasa = impTasa_;
  sql.ParamByName("portasa").SetDouble(porTasa);
  sql.ParamByName("imptasa").SetDouble(impTasa);

  db::Param& fechaCad = sql.ParamByName("FECHACAD");
  if (DateOf(fechaCad_) != 0)
    fechaCad.SetDateTime(fechaCad_);
  else
    fechaCad.SetNull();
}

int TDesglose::Insert(db::Statement& sql) {
  int rows = 0;
  if (IsDesgloseFijo()) {
    sql.Close();
    sql.SetSQL(
        "INSERT INTO DESGLOSE (desglose_, articulo_, tarifa1, tarifa1s, tarifa2, tarifa2s, "
        "tarifa3, tarifa3s, factor, factorcompra, imagen, preciocoste, portasa, imptasa, "
        "dto_compra, coste_bruto");
    sql.AddSQL(
        ",MARGENT1,MARGENT2,MARGENT3,MARGENT1S,MARGENT2S,MARGENT3S,MARGENCOMT1,MARGENCOMT2,"
        "MARGENCOMT3,MARGENCOMT1S,MARGENCOMT2S,MARGENCOMT3S,FECHACAD)");
    sql.AddSQL(
        "VALUES (:desglose_, :articulo_, :tarifa1, :tarifa1s, :tarifa2, :tarifa2s, :tarifa3, "
        ":tarifa3s, :factor, :factorcompra, :imagen, :preciocoste, :portasa, :imptasa, "
        ":dto_compra, :coste_bruto");
    sql.AddSQL(
        ",:MARGENT1,:MARGENT2,:MARGENT3,:MARGENT1S,:MARGENT2S,:MARGENT3S,:MARGENCOMT1,"
        ":MARGENCOMT2,:MARGENCOMT3,:MARGENCOMT1S,:MARGENCOMT2S,:MARGENCOMT3S,:FECHACAD)");
    BindColumnas(sql);
    rows = ExecuteAndClose(sql);
    InsertValores(sql);
    InsertStock(sql);
    InsertCodigosBarras(sql);
  }
  SetFlags(false, false, false);
  return rows;
}

int TDesglose::Update(db::Statement& sql) { return Update(sql, true, true); }

int TDesglose::Update(db::Statement& sql, bool purgarStock, bool purgarCodigos) {
  sql.Close();
  sql.SetSQL(
      "UPDATE DESGLOSE SET tarifa1=:tarifa1, tarifa1s=:tarifa1s, tarifa2=:tarifa2, "
      "tarifa2s=:tarifa2s, tarifa3=:tarifa3, tarifa3s=:tarifa3s, factor=:factor, "
      "factorcompra=:factorcompra, Imagen=:imagen, preciocoste=:preciocoste, portasa=:portasa, "
      "imptasa=:imptasa, dto_compra=:dto_compra, coste_bruto=:coste_bruto");
  sql.AddSQL(
      ",MARGENT1=:MARGENT1,MARGENT2=:MARGENT2,MARGENT3=:MARGENT3,MARGENT1S=:MARGENT1S,"
      "MARGENT2S=:MARGENT2S,MARGENT3S=:MARGENT3S,MARGENCOMT1=:MARGENCOMT1,"
      "MARGENCOMT2=:MARGENCOMT2,MARGENCOMT3=:MARGENCOMT3,MARGENCOMT1S=:MARGENCOMT1S,"
      "MARGENCOMT2S=:MARGENCOMT2S,MARGENCOMT3S=:MARGENCOMT3S,FECHACAD=:FECHACAD");
  sql.AddSQL("WHERE (desglose_=:desglose_ AND articulo_=:articulo_)");
  BindColumnas(sql);
  const int rows = ExecuteAndClose(sql);
  SaveStock(sql, purgarStock);
  SaveCodigosBarras(sql, purgarCodigos);
  SetFlags(false, false, true);
  return rows;
}

int TDesglose::UpdateTarifas(db::Statement& sql) {
  Articulo("UpdateTarifas").CheckLongitudCodigo();
  sql.Close();
  sql.SetSQL(
      "UPDATE DESGLOSE SET tarifa1=:tarifa1, tarifa1s=:tarifa1s, tarifa2=:tarifa2, "
      "tarifa2s=:tarifa2s, tarifa3=:tarifa3, tarifa3s=:tarifa3s WHERE (desglose_=:desglose_ AND "
      "articulo_=:articulo_)");
  BindClave(sql);
  for (int t = 1; t <= 3; ++t) {
    sql.ParamByName("tarifa" + std::to_string(t)).SetDouble(tarifa_[Idx(t)]);
    sql.ParamByName("tarifa" + std::to_string(t) + "s").SetDouble(tarifaS_[Idx(t)]);
  }
  const int rows = ExecuteAndClose(sql);
  SetFlags(false, false, true);
  return rows;
}

void TDesglose::Assign(const TDesglose& other) {
  if (&other == this) return;
  numero_ = other.numero_;
  tarifa_ = other.tarifa_;
  tarifaS_ = other.tarifaS_;
  margenT_ = other.margenT_;
  margenTS_ = other.margenTS_;
  margenComT_ = other.margenComT_;
  margenComTS_ = other.margenComTS_;
  factor_ = other.factor_;
  factorCompra_ = other.factorCompra_;
  generado_ = other.generado_;
  seleccionado_ = other.seleccionado_;
  cantidadSeleccionada_ = other.cantidadSeleccionada_;
  imagen_ = other.imagen_;
  precioCoste_ = other.precioCoste_;
  impTasa_ = other.impTasa_;
  porTasa_ = other.porTasa_;
  dtoCompra_ = other.dtoCompra_;
  costeBruto_ = other.costeBruto_;
  fechaCad_ = other.fechaCad_;
  owner_ = other.owner_;
  nuevo_ = other.nuevo_;
  modificado_ = other.modificado_;
  cargado_ = other.cargado_;
  ClearValores();
  for (const auto& valor : other.valores_) AddValor()->Assign(*valor);
  ClearStock();
  for (const auto& stock : other.stock_) {
    TStock* copia = AddStock();
    copia->Assign(*stock);
    copia->SetDesglose(this);
  }
}

// ---------------------------------------------------------------------------
// Values

TValorPropiedad* TDesglose::AddValor() {
  valores_.push_back(std::make_unique<TValorPropiedad>());
  copias_.emplace_back();
  valores_.back()->SetDesglose(this);
  return valores_.back().get();
}

TPropiedad* TDesglose::NuevaPropiedadCopia(int index) {
  TValorPropiedad* valor = GetValor(index);
  auto& copia = copias_[static_cast<size_t>(index)];
  copia = std::make_unique<TPropiedad>();
  valor->SetPropiedad(copia.get());
  return copia.get();
}

TValorPropiedad* TDesglose::GetValor(int index) const {
  return ItemDeLista(valores_, index);
}

void TDesglose::ClearValores() {
  valores_.clear();
  copias_.clear();
}

int TDesglose::InsertValores(db::Statement& sql) {
  int rows = 0;
  for (auto it = valores_.rbegin(); it != valores_.rend(); ++it) {
    const TValorPropiedad& valor = **it;
    // A value without its property names no row.
    if (!valor.GetPropiedad()) continue;
    sql.Close();
    sql.SetSQL(
        "INSERT INTO DESG_PROP_VAL (propiedad_, valor_, desglose_, articulo_) VALUES "
        "(:propiedad_, :valor_, :desglose_, :articulo_)");
    columnwidth::Check(valor.GetPropiedad()->GetPropiedad(), 8, "PROPIEDAD_");
    columnwidth::Check(valor.GetValor(), 40, "VALOR_");
    Articulo("InsertValores").CheckLongitudCodigo();
    BindClave(sql);
    sql.ParamByName("propiedad_").SetString(valor.GetPropiedad()->GetPropiedad());
    sql.ParamByName("valor_").SetString(valor.GetValor());
    rows += ExecuteAndClose(sql);
  }
  return rows;
}

// ---------------------------------------------------------------------------
// Stock

TStock* TDesglose::AddStock() { return AddStock(std::make_unique<TStock>()); }

TStock* TDesglose::AddStock(std::unique_ptr<TStock> stock) {
  stock->SetDesglose(this);
  stock_.push_back(std::move(stock));
  return stock_.back().get();
}

TStock* TDesglose::GetStock(int index) const {
  return ItemDeLista(stock_, index);
}

void TDesglose::ClearStock() { stock_.clear(); }

int TDesglose::LoadStock(db::Query& query) {
  ClearStock();
  query.Close();
  query.SetSQL(
      "SELECT almacen_, stock, exmin, exmax FROM DESG_ALMACEN WHERE articulo_=:articulo_ AND "
      "desglose_=:desglose_");
  if (!BindClave(query)) return 0;
  if (!query.Prepared()) query.Prepare();
  query.Open();
  int count = 0;
  while (!query.Eof()) {
    TStock* stock = AddStock();
    stock->GetAlmacen().SetCodigoAlmacen(query.FieldByName("almacen_").AsString());
    stock->SetStock(query.FieldByName("stock").AsDouble());
    stock->SetExMin(query.FieldByName("exmin").AsDouble());
    stock->SetExMax(query.FieldByName("exmax").AsDouble());
    ++count;
    query.Next();
  }
  query.Close();
  return count;
}

int TDesglose::InsertStock(db::Statement& sql) {
  int rows = 0;
  for (const auto& stock : stock_) {
    Articulo("InsertStock").CheckLongitudCodigo();
    const std::string& almacen = stock->GetAlmacen().GetCodigoAlmacen();
    columnwidth::Check(almacen, TAlmacen::kAnchoCodigo, "ALMACEN_");
    sql.Close();
    sql.SetSQL(
        "INSERT INTO DESG_ALMACEN (almacen_, desglose_, articulo_, stock, exmin, exmax) VALUES "
        "(:almacen_, :desglose_, :articulo_, :stock, :exmin, :exmax)");
    BindClave(sql);
    sql.ParamByName("almacen_").SetString(almacen);
    sql.ParamByName("stock").SetDouble(stock->GetStock());
    sql.ParamByName("exmin").SetDouble(stock->GetExMin());
    sql.ParamByName("exmax").SetDouble(stock->GetExMax());
    rows += ExecuteAndClose(sql);
  }
  return rows;
}

int TDesglose::SaveStock(db::Statement& sql, bool purgar) {
  if (purgar) PurgeStock(sql);
  if (stock_.empty()) return 0;
  CheckConexion(sql);
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  int rows = 0;
  for (const auto& stock : stock_) {
    if (ExistsDesgAlmacen(query, stock->GetAlmacen()))
      rows += stock->UpdateExMinMax(sql);
    else
      rows += stock->Insert(sql);
  }
  return rows;
}

int TDesglose::PurgeStock(db::Statement& sql) {
  // No row is stored under a code longer than the column.
  if (!Articulo("PurgeStock").CabeCodigo()) return 0;
  if (stock_.empty()) {
    sql.Close();
    sql.SetSQL(
        "DELETE FROM DESG_ALMACEN WHERE (articulo_ = :articulo_ AND desglose_=:desglose_)");
    BindClave(sql);
    return ExecuteAndClose(sql);
  }
  // Each stored warehouse missing from the list goes by its own key: a code
  // is never put into the statement's text.
  std::set<std::string> listados;
  for (const auto& stock : stock_)
    listados.insert(SinBlancosFinales(stock->GetAlmacen().GetCodigoAlmacen()));
  CheckConexion(sql);
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  query.SetSQL(
      "SELECT almacen_ FROM DESG_ALMACEN WHERE articulo_ = :articulo_ AND desglose_=:desglose_");
  BindClave(query);
  query.Open();
  std::vector<std::string> sobran;
  for (; !query.Eof(); query.Next()) {
    const std::string almacen = query.FieldByName("almacen_").AsString();
    if (!listados.count(SinBlancosFinales(almacen))) sobran.push_back(almacen);
  }
  query.Close();
  int rows = 0;
  for (const std::string& almacen : sobran) {
    sql.Close();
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
  query.Close();
  query.SetSQL(
      "SELECT articulo_,desglose_ FROM DESG_ALMACEN WHERE articulo_=:articulo_ AND "
      "desglose_=:desglose_ AND almacen_=:almacen_");
  const std::string& codigo = almacen.GetCodigoAlmacen();
  if (!columnwidth::Fits(codigo, TAlmacen::kAnchoCodigo) || !BindClave(query)) return false;
  query.ParamByName("almacen_").SetString(codigo);
  if (!query.Prepared()) query.Prepare();
  query.Open();
  const bool found = query.RecordCount() > 0;
  query.Close();
  return found;
}

int TDesglose::IndexOfAlmacen(const TAlmacen& almacen) const {
  for (size_t i = 0; i < stock_.size(); ++i)
    if (stock_[i]->GetAlmacen().GetCodigoAlmacen() == almacen.GetCodigoAlmacen())
      return static_cast<int>(i);
  return -1;
}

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
    TArticulo* anterior;
    ~RestaurarOwner() { almacen.SetOwner(anterior); }
  } restaurar{almacen, almacen.GetOwner()};
  almacen.SetOwner(&articulo);
  almacen.UpdateStock(sql, cantidad * GetFactorStock());
  return true;
}

// ---------------------------------------------------------------------------
// Bar codes

TCodigoBarras* TDesglose::AddCodigoBarras() {
  codigosBarras_.push_back(std::make_unique<TCodigoBarras>());
  TCodigoBarras* codigo = codigosBarras_.back().get();
  codigo->SetDesglose(this);
  codigo->SetOwner(owner_);
  return codigo;
}

TCodigoBarras* TDesglose::GetCodigoBarras(int index) const {
  return ItemDeLista(codigosBarras_, index);
}

void TDesglose::ClearCodigosBarras() { codigosBarras_.clear(); }

int TDesglose::InsertCodigosBarras(db::Statement& sql) {
  if (codigosBarras_.empty()) return 0;
  CheckConexion(sql);
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  int rows = 0;
  for (const auto& codigo : codigosBarras_) {
    codigo->SetDesglose(this);
    codigo->SetOwner(owner_);
    // A code that some row holds already, of any article, is left alone.
    if (!codigo->FindArticulo(query, codigo->GetCodigo())) rows = codigo->Insert(sql);
  }
  return rows;
}

int TDesglose::SaveCodigosBarras(db::Statement& sql, bool purgar) {
  if (purgar) PurgeCodigosBarras(sql);
  return InsertCodigosBarras(sql);
}

int TDesglose::PurgeCodigosBarras(db::Statement& sql) {
  // No row is stored under a code longer than the column.
  if (!Articulo("PurgeCodigosBarras").CabeCodigo()) return 0;
  if (codigosBarras_.empty()) {
    sql.Close();
    sql.SetSQL(
        "DELETE FROM CODIGOBARRAS WHERE (articulo_ = :articulo_ AND desglose_=:desglose_)");
    BindClave(sql);
    return ExecuteAndClose(sql);
  }
  std::set<std::string> listados;
  for (const auto& codigo : codigosBarras_) listados.insert(SinBlancosFinales(codigo->GetCodigo()));
  CheckConexion(sql);
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  query.SetSQL(
      "SELECT codigo_ FROM CODIGOBARRAS WHERE articulo_ = :articulo_ AND desglose_=:desglose_");
  BindClave(query);
  query.Open();
  std::vector<std::string> sobran;
  for (; !query.Eof(); query.Next()) {
    const std::string codigo = query.FieldByName("codigo_").AsString();
    if (!listados.count(SinBlancosFinales(codigo))) sobran.push_back(codigo);
  }
  query.Close();
  int rows = 0;
  for (const std::string& codigo : sobran) {
    sql.Close();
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
  for (const auto& valor : valores_)
    if (valor->GetPropiedad() && valor->GetPropiedad()->GetValoresVariables()) return false;
  return true;
}

std::string TDesglose::SufijoFechaCad() const {
  if (DateOf(fechaCad_) <= 0) return {};
  return " " + FormatDateTime("yyyy/mm/dd", fechaCad_);
}

std::string TDesglose::GetTextoPropiedades() const {
  std::string texto;
  for (size_t i = 0; i < valores_.size(); ++i) {
    const TValorPropiedad& valor = *valores_[i];
    std::string nombre;
    if (owner_ && static_cast<size_t>(owner_->GetPropiedades().GetCount()) > i)
      nombre = owner_->GetPropiedades().GetPropiedad(static_cast<int>(i))->GetNombrePropiedad();
    else if (valor.GetPropiedad())
      nombre = valor.GetPropiedad()->GetNombrePropiedad();
    if (i > 0) texto += ", ";
    texto += nombre.empty() ? valor.GetDescripcion() : nombre + ": " + valor.GetDescripcion();
  }
  return texto + SufijoFechaCad();
}

std::string TDesglose::GetTextoValores() const {
  std::string texto;
  for (size_t i = 0; i < valores_.size(); ++i) {
    if (i > 0) texto += ", ";
    texto += valores_[i]->GetDescripcion();
  }
  return texto + SufijoFechaCad();
}

#include "model/articles/SubFamilia.h"

#include "model/articles/Familia.h"
#include "model/core/ColumnWidth.h"
#include "model/core/RowFields.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "model/core/ItemLista.h"

namespace {

constexpr size_t kAnchoCodigo = 4;  // SUBFAMILIA.SUBFAMILIA_
constexpr size_t kAnchoFamilia = 3;
constexpr size_t kAnchoNombre = 40;
constexpr size_t kAnchoCuenta = 20;
constexpr size_t kAnchoFormula = 255;
constexpr size_t kAnchoPropiedad = 8;  // SUBF_PROP.PROPIEDAD_

// The subfamily's own alias when the row has it, else the plain column,
// which then must be there.
db::Field& AliasOPlano(db::Command& row, std::string_view alias, std::string_view plain) {
  if (db::Field* field = row.FindField(alias)) return *field;
  return row.FieldByName(plain);
}

}  // namespace

TSubFamilia::TSubFamilia() {
  tabla_ = "SUBFAMILIA";
  campoClave_ = "SUBFAMILIA_";
  longitudCodigo_ = kAnchoCodigo;
  titulo_ = "Subfamilia";
  codigoObjeto_ = "SUBFAM";
}

TSubFamilia::~TSubFamilia() { ClearArticulos(); }

void TSubFamilia::Clear() {
  ClearArticulos();
  subFamilia_.clear();
  nombre_.clear();
  ctaConVentas_.clear();
  ctaConCompras_.clear();
  formulaStock_.clear();
  SetFlags(true, false, false);
  if (familia_) familia_->Clear();
  propiedades_.ClearLista();
  propiedadesCargadas_ = false;
  propiedadesDe_.clear();
}

void TSubFamilia::ClearArticulos() {
  // In list order: each deleter frees its article's companions first.
  for (auto& articulo : articulos_) articulo.reset();
  articulos_.clear();
}

void TSubFamilia::AddArticulo(ArticuloPtr articulo) { articulos_.push_back(std::move(articulo)); }

TArticulo* TSubFamilia::GetArticulo(int index) const {
  return ItemDeLista(articulos_, index);
}

void TSubFamilia::Assign(const TSubFamilia& other) {
  if (&other == this) return;
  subFamilia_ = other.subFamilia_;
  nombre_ = other.nombre_;
  ctaConVentas_ = other.ctaConVentas_;
  ctaConCompras_ = other.ctaConCompras_;
  formulaStock_ = other.formulaStock_;
  propiedades_.Assign(other.propiedades_);
  propiedadesCargadas_ = other.GetPropiedadesCargadas();
  propiedadesDe_ = subFamilia_;
  if (familia_ && other.familia_) familia_->Assign(*other.familia_);
}

Variant TSubFamilia::GetCodigo() const { return Variant(subFamilia_); }
void TSubFamilia::SetCodigo(const Variant& codigo) { subFamilia_ = codigo.AsString(); }
std::string TSubFamilia::GetNombre() const { return nombre_; }
std::string TSubFamilia::GetNombreSecundario() const { return {}; }

bool TSubFamilia::GetPropiedadesCargadas() const {
  return propiedadesCargadas_ && propiedadesDe_ == subFamilia_;
}

void TSubFamilia::MarcarPropiedadesCargadas() {
  propiedadesCargadas_ = true;
  propiedadesDe_ = subFamilia_;
}

// ---------------------------------------------------------------------------
// Loading

void TSubFamilia::SetDatos(db::Command& row) {
  subFamilia_ = row.FieldByName("SUBFAMILIA_").AsString();
  nombre_ = AliasOPlano(row, "NOMSF", "NOMBRE").AsString();
  ctaConVentas_ = AliasOPlano(row, "CTACONSF_VENTAS", "CTACON").AsString();
  ctaConCompras_ = AliasOPlano(row, "CTACONSF_COMPRAS", "CTACON_COMPRAS").AsString();
  if (familia_) {
    // Rows that name the subfamily without its family's columns still fill
    // the subfamily; the family keeps what it could read.
    try {
      familia_->SetDatos(row);
    } catch (const Exception&) {
    }
  }
  rowfields::ReadText(row, "FORMULASTOCK", formulaStock_);
  SetFlags(false, false, true);
}

int TSubFamilia::Select(db::Query& query) {
  query.Close();
  if (!columnwidth::Fits(subFamilia_, kAnchoCodigo)) return 0;
  // The family is joined optionally: a subfamily whose family row is gone is
  // still found, and an import that looks it up updates it instead of
  // failing on its key with an insert.
  query.SetSQL(
      "SELECT SF.SUBFAMILIA_, SF.NOMBRE AS NOMSF, SF.CTACON AS CTACONSF_VENTAS, SF.CTACON_COMPRAS "
      "AS CTACONSF_COMPRAS, SF.FAMILIA_, F.NOMBRE AS NOMFAM, F.CTACON AS CTACONF_VENTAS, "
      "F.CTACON_COMPRAS AS CTACONF_COMPRAS, SF.FORMULASTOCK");
  query.AddSQL("FROM SUBFAMILIA SF LEFT OUTER JOIN FAMILIA F ON SF.FAMILIA_=F.FAMILIA_");
  query.AddSQL("WHERE SF.subfamilia_ = :subfamilia_");
  query.ParamByName("subfamilia_").SetString(subFamilia_);
  return OpenAndLoad(query);
}

int TSubFamilia::LoadPropiedades(db::Query& query) {
  // Until the load succeeds the empty set stands for nothing: an update must
  // not take it for "no links".
  propiedades_.ClearLista();
  propiedadesCargadas_ = false;
  query.Close();
  if (!columnwidth::Fits(subFamilia_, kAnchoCodigo)) return 0;
  query.SetSQL(
      "SELECT SF.SUBFAMILIA_, SF.NOMBRE AS NOMSF, SF.FAMILIA_, SF.CTACON AS CTACONSF_VENTAS, "
      "SF.CTACON_COMPRAS AS CTACONSF_COMPRAS, SP.SUBFAMILIA_, P.PROPIEDAD_, P.NOMBRE, "
      "P.DESCRIPCION, P.VALORESVARIABLES, P.VALORESDINAMICOS, P.VALORESNUMERICOS, P.VALORESFECHA, "
      "P.VALORESFECHACAD, P.IMAGEN, P.CONTADOR_GA, P.MASCARA_GA, P.NUMDIGITCONTADOR, "
      "SF.FORMULASTOCK, ");
  query.AddSQL("F.NOMBRE AS NOMFAM, F.CTACON AS CTACONF_VENTAS, F.CTACON_COMPRAS AS CTACONF_COMPRAS ");
  query.AddSQL(
      "FROM SUBFAMILIA SF JOIN SUBF_PROP SP ON SF.SUBFAMILIA_=SP.SUBFAMILIA_ JOIN PROPIEDAD P ON "
      "SP.PROPIEDAD_=P.PROPIEDAD_ ");
  query.AddSQL("LEFT OUTER JOIN FAMILIA F ON SF.FAMILIA_=F.FAMILIA_ ");
  query.AddSQL("WHERE SP.SUBFAMILIA_ = :SUBFAMILIA_");
  query.AddSQL("ORDER BY P.PROPIEDAD_ ASC;");
  query.ParamByName("SUBFAMILIA_").SetString(subFamilia_);
  if (!query.Prepared()) query.Prepare();
  query.Open();
  if (query.RecordCount() > 0) {
    query.First();
    SetDatos(query);
    while (!query.Eof()) {
      propiedades_.Add()->SetDatos(query);
      query.Next();
    }
  }
  const int count = query.RecordCount();
  query.Close();
  MarcarPropiedadesCargadas();
  return count;
}

// ---------------------------------------------------------------------------
// Storing

std::string TSubFamilia::CodigoFamilia(const char* operacion) const {
  if (!familia_)
    throw Exception(std::string("No se puede ") + operacion + " la subfamilia " + subFamilia_ +
                    ": no tiene familia asignada.");
  return familia_->GetFamilia();
}

void TSubFamilia::CheckAnchos(const std::string& familia) const {
  columnwidth::Check(subFamilia_, kAnchoCodigo, "SUBFAMILIA_");
  columnwidth::Check(familia, kAnchoFamilia, "FAMILIA_");
  columnwidth::Check(nombre_, kAnchoNombre, "NOMBRE");
  columnwidth::Check(ctaConVentas_, kAnchoCuenta, "CTACON");
  columnwidth::Check(ctaConCompras_, kAnchoCuenta, "CTACON_COMPRAS");
  columnwidth::Check(formulaStock_, kAnchoFormula, "FORMULASTOCK");
}

void TSubFamilia::BindColumnas(db::Statement& sql, const std::string& familia) const {
  sql.ParamByName("subfamilia_").SetString(subFamilia_);
  sql.ParamByName("familia_").SetString(familia);
  sql.ParamByName("nombre").SetString(nombre_);
  sql.ParamByName("ctacon_ventas").SetString(ctaConVentas_);
  sql.ParamByName("formulastock").SetString(formulaStock_);
  sql.ParamByName("ctacon_compras").SetString(ctaConCompras_);
}

int TSubFamilia::Insert(db::Statement& sql) {
  const std::string familia = CodigoFamilia("guardar");
  CheckAnchos(familia);
  sql.Close();
  sql.SetSQL(
      "INSERT INTO SUBFAMILIA (subfamilia_, familia_, nombre, ctacon, formulastock, "
      "ctacon_compras) VALUES (:subfamilia_, :familia_, :nombre, :ctacon_ventas, :formulastock, "
      ":ctacon_compras)");
  BindColumnas(sql, familia);
  const int rows = ExecuteAndClose(sql);
  InsertPropiedades(sql);
  // A new subfamily's links are exactly its set.
  MarcarPropiedadesCargadas();
  nuevo_ = false;
  modificado_ = false;
  return rows;
}

int TSubFamilia::Update(db::Statement& sql) {
  const std::string familia = CodigoFamilia("actualizar");
  CheckAnchos(familia);
  sql.Close();
  sql.SetSQL(
      "UPDATE SUBFAMILIA SET nombre = :nombre, ctacon = :ctacon_ventas, ctacon_compras = "
      ":ctacon_compras, familia_ = :familia_, formulastock = :formulastock WHERE subfamilia_ = "
      ":subfamilia_");
  BindColumnas(sql, familia);
  const int rows = ExecuteAndClose(sql);
  if (GetPropiedadesCargadas()) {
    DeletePropiedades(sql);
    InsertPropiedades(sql);
  } else {
    CompletarPropiedades(sql);
  }
  nuevo_ = false;
  modificado_ = false;
  return rows;
}

int TSubFamilia::InsertPropiedades(db::Statement& sql) {
  for (int i = 0; i < propiedades_.GetCount(); ++i) {
    const std::string& propiedad = propiedades_.GetPropiedad(i)->GetPropiedad();
    columnwidth::Check(propiedad, kAnchoPropiedad, "SUBF_PROP.PROPIEDAD_");
    sql.Close();
    sql.SetSQL("INSERT INTO SUBF_PROP (subfamilia_, propiedad_) VALUES (:subfamilia_, :propiedad_)");
    sql.ParamByName("subfamilia_").SetString(subFamilia_);
    sql.ParamByName("propiedad_").SetString(propiedad);
    if (!sql.Prepared()) sql.Prepare();
    sql.ExecQuery();
    sql.Close();
  }
  return propiedades_.GetCount();
}

void TSubFamilia::CompletarPropiedades(db::Statement& sql) {
  for (int i = 0; i < propiedades_.GetCount(); ++i) {
    const std::string& propiedad = propiedades_.GetPropiedad(i)->GetPropiedad();
    columnwidth::Check(propiedad, kAnchoPropiedad, "SUBF_PROP.PROPIEDAD_");
    sql.Close();
    sql.SetSQL(
        "UPDATE OR INSERT INTO SUBF_PROP (SUBFAMILIA_, PROPIEDAD_) VALUES (:SUBFAMILIA_, "
        ":PROPIEDAD_) MATCHING (SUBFAMILIA_, PROPIEDAD_)");
    sql.ParamByName("SUBFAMILIA_").SetString(subFamilia_);
    sql.ParamByName("PROPIEDAD_").SetString(propiedad);
    if (!sql.Prepared()) sql.Prepare();
    sql.ExecQuery();
    sql.Close();
  }
}

int TSubFamilia::DeletePropiedades(db::Statement& sql) {
  sql.Close();
  if (!columnwidth::Fits(subFamilia_, kAnchoCodigo)) return 0;
  sql.SetSQL("DELETE FROM SUBF_PROP WHERE SUBFAMILIA_ = :SUBFAMILIA_");
  sql.ParamByName("SUBFAMILIA_").SetString(subFamilia_);
  return ExecuteAndClose(sql);
}

#include "model/articles/Familia.h"

#include "model/core/ColumnWidth.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

constexpr size_t kAnchoCodigo = 3;  // FAMILIA.FAMILIA_
constexpr size_t kAnchoNombre = 40;
constexpr size_t kAnchoCuenta = 20;

// The family's own alias when the row has it, else the plain column, which
// then must be there.
db::Field& AliasOPlano(db::Command& row, std::string_view alias, std::string_view plain) {
  if (db::Field* field = row.FindField(alias)) return *field;
  return row.FieldByName(plain);
}

}  // namespace

TFamilia::TFamilia() {
  tabla_ = "FAMILIA";
  campoClave_ = "FAMILIA_";
  longitudCodigo_ = kAnchoCodigo;
  titulo_ = "Familia";
  codigoObjeto_ = "FAMILI";
}

TFamilia::~TFamilia() { ClearLista(); }

void TFamilia::Clear() {
  ClearLista();
  familia_.clear();
  nombre_.clear();
  ctaConVentas_.clear();
  ctaConCompras_.clear();
  SetFlags(true, false, false);
}

void TFamilia::Assign(const TFamilia& other) {
  familia_ = other.familia_;
  nombre_ = other.nombre_;
  ctaConVentas_ = other.ctaConVentas_;
  ctaConCompras_ = other.ctaConCompras_;
}

Variant TFamilia::GetCodigo() const { return Variant(familia_); }
void TFamilia::SetCodigo(const Variant& codigo) { familia_ = codigo.AsString(); }
std::string TFamilia::GetNombre() const { return nombre_; }
std::string TFamilia::GetNombreSecundario() const { return {}; }

void TFamilia::SetDatos(db::Command& row) {
  familia_ = row.FieldByName("FAMILIA_").AsString();
  nombre_ = AliasOPlano(row, "NOMFAM", "NOMBRE").AsString();
  ctaConVentas_ = AliasOPlano(row, "CTACONF_VENTAS", "CTACON").AsString();
  ctaConCompras_ = AliasOPlano(row, "CTACONF_COMPRAS", "CTACON_COMPRAS").AsString();
  SetFlags(false, false, true);
}

int TFamilia::Select(db::Query& query) {
  query.Close();
  if (!columnwidth::Fits(familia_, kAnchoCodigo)) return 0;
  query.SetSQL(
      "SELECT FAMILIA_, NOMBRE AS NOMFAM, CTACON AS CTACONF_VENTAS, CTACON_COMPRAS AS "
      "CTACONF_COMPRAS FROM FAMILIA WHERE familia_ = :familia_");
  query.ParamByName("familia_").SetString(familia_);
  return OpenAndLoad(query);
}

int TFamilia::Insert(db::Statement& sql) {
  columnwidth::Check(familia_, kAnchoCodigo, "FAMILIA_");
  columnwidth::Check(nombre_, kAnchoNombre, "NOMBRE");
  columnwidth::Check(ctaConVentas_, kAnchoCuenta, "CTACON");
  columnwidth::Check(ctaConCompras_, kAnchoCuenta, "CTACON_COMPRAS");
  sql.Close();
  sql.SetSQL(
      "INSERT INTO FAMILIA VALUES (UPPER(:familia_), :nombre, :ctacon_ventas, :ctacon_compras) "
      "RETURNING FAMILIA_");
  sql.ParamByName("familia_").SetString(familia_);
  sql.ParamByName("nombre").SetString(nombre_);
  sql.ParamByName("ctacon_ventas").SetString(ctaConVentas_);
  sql.ParamByName("ctacon_compras").SetString(ctaConCompras_);
  if (!sql.Prepared()) sql.Prepare();
  sql.ExecQuery();
  const int rows = sql.RowsAffected();
  familia_ = sql.FieldByName("FAMILIA_").AsString();
  sql.Close();
  nuevo_ = false;
  modificado_ = false;
  return rows;
}

int TFamilia::Update(db::Statement& sql) {
  sql.Close();
  if (!columnwidth::Fits(familia_, kAnchoCodigo)) return 0;
  columnwidth::Check(nombre_, kAnchoNombre, "NOMBRE");
  columnwidth::Check(ctaConVentas_, kAnchoCuenta, "CTACON");
  columnwidth::Check(ctaConCompras_, kAnchoCuenta, "CTACON_COMPRAS");
  sql.SetSQL(
      "UPDATE FAMILIA SET nombre = :nombre, ctacon = :ctacon_ventas, ctacon_compras = "
      ":ctacon_compras WHERE familia_ = :familia_");
  sql.ParamByName("familia_").SetString(familia_);
  sql.ParamByName("nombre").SetString(nombre_);
  sql.ParamByName("ctacon_ventas").SetString(ctaConVentas_);
  sql.ParamByName("ctacon_compras").SetString(ctaConCompras_);
  const int rows = ExecuteAndClose(sql);
  nuevo_ = false;
  modificado_ = false;
  return rows;
}

// ---------------------------------------------------------------------------
// The subfamily list

int TFamilia::LoadLista(db::Query& query) {
  query.Close();
  query.SetSQL("SELECT subfamilia_, nombre, ctacon, ctacon_compras");
  query.AddSQL("FROM subfamilia");
  query.AddSQL("ORDER BY subfamilia_ ASC");
  if (!query.Prepared()) query.Prepare();
  query.Open();
  while (!query.Eof()) {
    auto subFamilia = std::make_unique<TSubFamilia>();
    subFamilia->SetSubFamilia(query.FieldByName("subfamilia_").AsString());
    subFamilia->SetNombre(query.FieldByName("nombre").AsString());
    subFamilia->SetCtaConVentas(query.FieldByName("ctacon").AsString());
    subFamilia->SetCtaConCompras(query.FieldByName("ctacon_compras").AsString());
    subFamilias_.push_back(std::move(subFamilia));
    query.Next();
  }
  const int count = query.RecordCount();
  query.Close();
  return count;
}

void TFamilia::ClearLista() { subFamilias_.clear(); }

TSubFamilia* TFamilia::GetItem(int index) { return ItemAt(subFamilias_, index); }

int TFamilia::GetCount() const { return static_cast<int>(subFamilias_.size()); }

TSubFamilia* TFamilia::GetSubFamilia(int index) const { return ItemAt(subFamilias_, index); }

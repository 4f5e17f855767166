#include "model/articles/Propiedad.h"

#include "model/core/ColumnWidth.h"
#include "model/core/RowFields.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/core/TextUtils.h"
#include "model/core/ItemLista.h"

namespace {

// Widths of the columns written here.
constexpr size_t kAnchoPropiedad = 8;
constexpr size_t kAnchoNombre = 40;
constexpr size_t kAnchoDescripcion = 100;
constexpr size_t kAnchoImagen = 255;
constexpr size_t kAnchoMascara = 40;
constexpr size_t kAnchoValor = 40;
constexpr size_t kAnchoArticulo = 14;  // DESG_PROP_VAL.ARTICULO_

int Flag(bool value) { return value ? 1 : 0; }

bool FlagColumna(db::Command& row, std::string_view column) {
  return rowfields::IsFlag1(row.FieldByName(column));
}

}  // namespace

// ---------------------------------------------------------------------------
// TValorPropiedad

void TValorPropiedad::SetDatos(db::Command& row) {
  rowfields::ReadText(row, "VALOR", valor_);
  rowfields::ReadText(row, "VALOR_", valor_);
  rowfields::ReadText(row, "DESCRIPCION", descripcion_);
  int orden = orden_;
  if (rowfields::ReadInteger(row, "ORDEN", orden)) orden_ = static_cast<int16_t>(orden);
  rowfields::ReadFlag1(row, "VALCOMBINABLE", valCombinable_);
}

int TValorPropiedad::Insert(db::Statement& sql) {
  if (!propiedad_) return 0;
  columnwidth::Check(propiedad_->GetPropiedad(), kAnchoPropiedad, "VALOR_PROP.PROPIEDAD_");
  columnwidth::Check(valor_, kAnchoValor, "VALOR_PROP.VALOR");
  columnwidth::Check(descripcion_, kAnchoDescripcion, "VALOR_PROP.DESCRIPCION");
  sql.Close();
  sql.SetSQL(
      "INSERT INTO VALOR_PROP (propiedad_, valor, descripcion, orden, valcombinable) "
      "VALUES (:propiedad_, :valor, :descripcion, :orden, :valcombinable)");
  sql.ParamByName("propiedad_").SetString(propiedad_->GetPropiedad());
  sql.ParamByName("valor").SetString(valor_);
  sql.ParamByName("descripcion").SetString(descripcion_);
  sql.ParamByName("orden").SetInteger(orden_);
  sql.ParamByName("valcombinable").SetInteger(Flag(valCombinable_));
  return TObjetoGestion::ExecuteAndClose(sql);
}

void TValorPropiedad::Assign(const TValorPropiedad& other) {
  valor_ = other.valor_;
  descripcion_ = other.descripcion_;
  orden_ = other.orden_;
  valCombinable_ = other.valCombinable_;
}

bool TValorPropiedad::operator!=(const TValorPropiedad& other) const {
  return Trim(valor_) != Trim(other.valor_);
}

// ---------------------------------------------------------------------------
// TPropiedad

TPropiedad::TPropiedad() {
  tabla_ = "PROPIEDAD";
  campoClave_ = "PROPIEDAD_";
  longitudCodigo_ = kAnchoPropiedad;
  titulo_ = "Propiedad";
  codigoObjeto_ = "PROPIE";
}

TPropiedad::~TPropiedad() { ClearValores(); }

void TPropiedad::Clear() {
  ClearValores();
  propiedad_.clear();
  nombre_.clear();
  descripcion_.clear();
  imagen_.clear();
  mascaraGA_.clear();
  valoresVariables_ = false;
  valoresNumericos_ = false;
  valoresDinamicos_ = false;
  valoresFecha_ = false;
  valoresFechaCad_ = false;
  contadorGA_ = 1;
  numDigitContador_ = 4;
  SetFlags(true, false, false);
}

void TPropiedad::ClearValores() { valores_.clear(); }

TValorPropiedad* TPropiedad::AddValor() {
  valores_.push_back(std::make_unique<TValorPropiedad>());
  valores_.back()->SetPropiedad(this);
  return valores_.back().get();
}

TValorPropiedad* TPropiedad::GetValor(int index) const {
  return ItemDeLista(valores_, index);
}

Variant TPropiedad::GetCodigo() const { return Variant(propiedad_); }
void TPropiedad::SetCodigo(const Variant& codigo) { propiedad_ = codigo.AsString(); }
std::string TPropiedad::GetNombre() const { return descripcion_; }
std::string TPropiedad::GetNombreSecundario() const { return imagen_; }

void TPropiedad::SetDatos(db::Command& row) {
  propiedad_ = row.FieldByName("PROPIEDAD_").AsString();
  nombre_ = row.FieldByName("NOMBRE").AsString();
  descripcion_ = row.FieldByName("DESCRIPCION").AsString();
  valoresVariables_ = FlagColumna(row, "VALORESVARIABLES");
  valoresNumericos_ = FlagColumna(row, "VALORESNUMERICOS");
  valoresDinamicos_ = FlagColumna(row, "VALORESDINAMICOS");
  valoresFecha_ = FlagColumna(row, "VALORESFECHA");
  valoresFechaCad_ = FlagColumna(row, "VALORESFECHACAD");
  imagen_ = row.FieldByName("IMAGEN").AsString();
  mascaraGA_ = row.FieldByName("MASCARA_GA").AsString();
  contadorGA_ = row.FieldByName("CONTADOR_GA").AsInteger();
  numDigitContador_ = static_cast<int16_t>(row.FieldByName("NUMDIGITCONTADOR").AsInteger());
  SetFlags(false, false, true);
}

bool TPropiedad::Exists(db::Query& query) {
  query.Close();
  if (!columnwidth::Fits(propiedad_, kAnchoPropiedad)) return false;
  query.SetSQL("SELECT * FROM PROPIEDAD WHERE propiedad_ = :propiedad_");
  query.ParamByName("propiedad_").SetString(propiedad_);
  if (!query.Prepared()) query.Prepare();
  query.Open();
  const bool found = query.RecordCount() > 0;
  if (found) {
    query.First();
    SetDatos(query);
  }
  query.Close();
  return found;
}

int TPropiedad::Select(db::Query& query) { return SelectForArticulo(query, std::string()); }

int TPropiedad::SelectForArticulo(db::Query& query, const std::string& articulo) {
  query.Close();
  if (!columnwidth::Fits(propiedad_, kAnchoPropiedad)) return 0;
  query.SetSQL(
      "SELECT PROPIEDAD_, NOMBRE, DESCRIPCION, VALORESVARIABLES, VALORESNUMERICOS, "
      "VALORESDINAMICOS, VALORESFECHA, VALORESFECHACAD, IMAGEN, CONTADOR_GA, MASCARA_GA, "
      "NUMDIGITCONTADOR");
  query.AddSQL("FROM PROPIEDAD");
  query.AddSQL("WHERE PROPIEDAD_ = :PROPIEDAD_");
  query.ParamByName("PROPIEDAD_").SetString(propiedad_);
  if (!query.Prepared()) query.Prepare();
  query.Open();
  const int count = query.RecordCount();
  if (count > 0) {
    query.First();
    SetDatos(query);
    LoadValores(query, articulo);
    nuevo_ = false;
    modificado_ = false;
  }
  query.Close();
  return count;
}

int TPropiedad::LoadValores(db::Query& query, const std::string& articulo) {
  ClearValores();
  query.Close();
  if (!columnwidth::Fits(propiedad_, kAnchoPropiedad)) return 0;
  if (valoresDinamicos_ && !articulo.empty()) {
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
  query.ParamByName("PROPIEDAD_").SetString(propiedad_);
  if (!query.Prepared()) query.Prepare();
  query.Open();
  while (!query.Eof()) {
    AddValor()->SetDatos(query);
    query.Next();
  }
  query.Close();
  return GetValoresCount();
}

void TPropiedad::BindColumnas(db::Statement& sql) const {
  columnwidth::Check(propiedad_, kAnchoPropiedad, "PROPIEDAD_");
  columnwidth::Check(nombre_, kAnchoNombre, "NOMBRE");
  columnwidth::Check(descripcion_, kAnchoDescripcion, "DESCRIPCION");
  columnwidth::Check(imagen_, kAnchoImagen, "IMAGEN");
  columnwidth::Check(mascaraGA_, kAnchoMascara, "MASCARA_GA");
  sql.ParamByName("propiedad_").SetString(propiedad_);
  sql.ParamByName("nombre").SetString(nombre_);
  sql.ParamByName("descripcion").SetString(descripcion_);
  sql.ParamByName("valoresvariables").SetInteger(Flag(valoresVariables_));
  sql.ParamByName("valoresnumericos").SetInteger(Flag(valoresNumericos_));
  sql.ParamByName("VALORESDINAMICOS").SetInteger(Flag(valoresDinamicos_));
  sql.ParamByName("VALORESFECHA").SetInteger(Flag(valoresFecha_));
  sql.ParamByName("VALORESFECHACAD").SetInteger(Flag(valoresFechaCad_));
  sql.ParamByName("imagen").SetString(imagen_);
  sql.ParamByName("CONTADOR_GA").SetInteger(contadorGA_);
  sql.ParamByName("MASCARA_GA").SetString(mascaraGA_);
  sql.ParamByName("NUMDIGITCONTADOR").SetInteger(numDigitContador_);
}

int TPropiedad::Insert(db::Statement& sql) {
  sql.Close();
  sql.SetSQL(
      "INSERT INTO PROPIEDAD (propiedad_, nombre, descripcion, valoresvariables, "
      "valoresnumericos, VALORESDINAMICOS, VALORESFECHA, VALORESFECHACAD, imagen, CONTADOR_GA, "
      "MASCARA_GA, NUMDIGITCONTADOR) VALUES (:propiedad_, :nombre, :descripcion, "
      ":valoresvariables, :valoresnumericos, :VALORESDINAMICOS, :VALORESFECHA, :VALORESFECHACAD, "
      ":imagen, :CONTADOR_GA, :MASCARA_GA, :NUMDIGITCONTADOR)");
  BindColumnas(sql);
  const int rows = ExecuteAndClose(sql);
  InsertValores(sql);
  SetFlags(false, false, false);
  return rows;
}

int TPropiedad::Update(db::Statement& sql) {
  sql.Close();
  sql.SetSQL(
      "UPDATE PROPIEDAD SET nombre = :nombre, descripcion = :descripcion, "
      "valoresvariables=:valoresvariables, valoresnumericos=:valoresnumericos, "
      "VALORESDINAMICOS=:VALORESDINAMICOS, VALORESFECHA=:VALORESFECHA, "
      "VALORESFECHACAD=:VALORESFECHACAD, imagen=:imagen, CONTADOR_GA=:CONTADOR_GA, "
      "MASCARA_GA=:MASCARA_GA, NUMDIGITCONTADOR=:NUMDIGITCONTADOR WHERE propiedad_ = :propiedad_");
  BindColumnas(sql);
  const int rows = ExecuteAndClose(sql);
  DeleteValores(sql);
  InsertValores(sql);
  SetFlags(false, false, true);
  return rows;
}

int TPropiedad::Delete(db::Statement& sql) {
  sql.Close();
  int rows = 0;
  if (columnwidth::Fits(propiedad_, kAnchoPropiedad)) {
    sql.SetSQL("DELETE FROM PROPIEDAD WHERE propiedad_ = :propiedad_");
    sql.ParamByName("propiedad_").SetString(propiedad_);
    rows = ExecuteAndClose(sql);
  }
  SetFlags(false, false, false);
  return rows;
}

int TPropiedad::InsertValores(db::Statement& sql) {
  for (const auto& valor : valores_) valor->Insert(sql);
  return GetValoresCount();
}

int TPropiedad::DeleteValores(db::Statement& sql) {
  // Both sides trimmed: values stored under a code with stray blanks belong
  // to the property too, and would otherwise block its values' re-insert.
  const std::string codigo = Trim(propiedad_);
  sql.Close();
  if (!columnwidth::Fits(codigo, kAnchoPropiedad)) return 0;
  sql.SetSQL("DELETE FROM VALOR_PROP WHERE TRIM(propiedad_) = :propiedad_");
  sql.ParamByName("propiedad_").SetString(codigo);
  return ExecuteAndClose(sql);
}

void TPropiedad::Assign(const TPropiedad& other) {
  if (&other == this) return;
  propiedad_ = other.propiedad_;
  nombre_ = other.nombre_;
  descripcion_ = other.descripcion_;
  imagen_ = other.imagen_;
  valoresVariables_ = other.valoresVariables_;
  valoresNumericos_ = other.valoresNumericos_;
  valoresDinamicos_ = other.valoresDinamicos_;
  valoresFecha_ = other.valoresFecha_;
  valoresFechaCad_ = other.valoresFechaCad_;
  contadorGA_ = other.contadorGA_;
  mascaraGA_ = other.mascaraGA_;
  numDigitContador_ = other.numDigitContador_;
  ClearValores();
  for (const auto& valor : other.valores_) AddValor()->Assign(*valor);
}

bool TPropiedad::operator!=(const TPropiedad& other) const {
  return Trim(propiedad_) != Trim(other.propiedad_);
}

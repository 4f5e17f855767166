#include "model/pos/DispositivoSalida.h"

#include "model/core/ColumnWidth.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

TDispositivoSalida::TDispositivoSalida() {
  claveNumerica_ = false;
  longitudCodigo_ = kLongitudCodigo;
}

TDispositivoSalida::~TDispositivoSalida() = default;

void TDispositivoSalida::Clear() {
  codigo_.clear();
  descripcion_.clear();
  ClearArticulos();
  SetFlags(true, false, false);
}

int TDispositivoSalida::Select(db::Query& query) {
  ClearArticulos();
  query.Close();
  // Firebird refuses a bound text longer than the key column; no stored
  // device has such a code.
  if (!columnwidth::Fits(codigo_, kLongitudCodigo)) return 0;
  query.SetSQL("SELECT *");
  query.AddSQL("FROM " + tabla_);
  query.AddSQL("WHERE " + campoClave_ + " = :COD_");
  query.ParamByName("COD_").SetString(codigo_);
  return OpenAndLoad(query);
}

int TDispositivoSalida::Delete(db::Statement& sql) {
  sql.Close();
  int rows = 0;
  if (columnwidth::Fits(codigo_, kLongitudCodigo)) {
    // The plus is Firebird's unary plus: the ERP's programs have always sent
    // the statement so, and the server runs it as the plain comparison.
    sql.SetSQL("DELETE FROM " + tabla_ + " WHERE +" + campoClave_ + " = :COD_");
    sql.ParamByName("COD_").SetString(codigo_);
    rows = sql.Execute();
  }
  SetFlags(false, false, false);
  return rows;
}

int TDispositivoSalida::TomarPrimerCodigo(db::Query& query, const char* columnaCodigo) {
  query.Open();
  int encontrado = 0;
  if (!query.IsEmpty()) {
    query.First();
    codigo_ = query.FieldByName(columnaCodigo).AsString();
    encontrado = 1;
  }
  query.Close();
  return encontrado;
}

Variant TDispositivoSalida::GetCodigo() const { return Variant(codigo_); }
void TDispositivoSalida::SetCodigo(const Variant& codigo) { codigo_ = codigo.AsString(); }
std::string TDispositivoSalida::GetNombre() const { return descripcion_; }

void TDispositivoSalida::ClearArticulos() { articulos_.Clear(); }
TArticulo* TDispositivoSalida::GetArticulo(int index) const { return articulos_.Get(index); }
TArticulo* TDispositivoSalida::AddArticulo() {
  return articulos_.Add(TArticuloConCompanias::Crear());
}

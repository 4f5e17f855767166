#include "model/articles/Iva.h"

#include "model/core/Numeracion.h"
#include "model/core/RowFields.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/core/FormatSettings.h"

namespace {

// VAT type numbers are kept to two digits.
constexpr int kUltimoTipoIva = 99;

}  // namespace

TIva::TIva() {
  tabla_ = "IVA";
  campoClave_ = "IVA_";
  claveNumerica_ = true;
  titulo_ = "Tipo de Iva";
  codigoObjeto_ = "TIVA";
}

void TIva::Clear() {
  codigo_ = 0;
  iva_ = 0;
  rec_ = 0;
  SetFlags(true, false, false);
}

void TIva::Assign(const TIva& other) {
  codigo_ = other.codigo_;
  iva_ = other.iva_;
  rec_ = other.rec_;
}

Variant TIva::GetCodigo() const { return Variant(codigo_); }

std::string TIva::GetNombre() const { return FormatFloat("#0.##%", iva_); }

std::string TIva::GetNombreSecundario() const { return {}; }

// ---------------------------------------------------------------------------
// Browse operations on the integer key

bool TIva::Locate() {
  if (!browse_) return false;
  return browse_->Locate("iva_", Variant(codigo_));
}

bool TIva::Next() {
  if (!MoveBrowse(BrowseStep::Next)) return false;
  codigo_ = browse_->FieldByName("iva_").AsInteger();
  return true;
}

bool TIva::Prior() {
  if (!MoveBrowse(BrowseStep::Prior)) return false;
  codigo_ = browse_->FieldByName("iva_").AsInteger();
  return true;
}

bool TIva::First() {
  if (!MoveBrowse(BrowseStep::First)) return false;
  codigo_ = browse_->FieldByName("iva_").AsInteger();
  return true;
}

bool TIva::Last() {
  if (!MoveBrowse(BrowseStep::Last)) return false;
  codigo_ = browse_->FieldByName("iva_").AsInteger();
  return true;
}

// ---------------------------------------------------------------------------
// Storage

Variant TIva::GetSiguienteCodigo(db::Query& query) {
  const TNumerosUsados usados{"SELECT iva_ FROM iva WHERE iva_>0 ORDER BY iva_ ASC;", "", {}};
  const TTramoLibre tramo{1, kUltimoTipoIva, "No quedan tipos de IVA libres."};
  return Variant(static_cast<int>(TNumeracion::PrimerNumeroLibre(query, usados, tramo)));
}

int TIva::Select(db::Query& query) {
  query.Close();
  query.SetSQL("SELECT * FROM iva WHERE iva_ = :iva_");
  query.ParamByName("iva_").SetInteger(codigo_);
  if (!query.Prepared()) query.Prepare();
  query.Open();
  const int count = query.RecordCount();
  if (count > 0) {
    query.First();
    SetDatos(query);
  }
  query.Close();
  return count;
}

int TIva::Insert(db::Statement& sql) {
  sql.Close();
  sql.SetSQL("INSERT INTO iva VALUES (:iva_, :iva, :rec)");
  sql.ParamByName("iva_").SetInteger(codigo_);
  sql.ParamByName("iva").SetDouble(iva_);
  sql.ParamByName("rec").SetDouble(rec_);
  const int rows = ExecuteAndClose(sql);
  nuevo_ = false;
  modificado_ = false;
  return rows;
}

int TIva::Update(db::Statement& sql) {
  sql.Close();
  sql.SetSQL("UPDATE iva SET iva = :iva, rec = :rec WHERE iva_ = :iva_");
  sql.ParamByName("iva_").SetInteger(codigo_);
  sql.ParamByName("iva").SetDouble(iva_);
  sql.ParamByName("rec").SetDouble(rec_);
  const int rows = ExecuteAndClose(sql);
  nuevo_ = false;
  modificado_ = false;
  return rows;
}

int TIva::Delete(db::Statement& sql) {
  sql.Close();
  sql.SetSQL("DELETE FROM iva WHERE iva_ = :iva_");
  sql.ParamByName("iva_").SetString(std::to_string(codigo_));
  const int rows = ExecuteAndClose(sql);
  nuevo_ = false;
  modificado_ = false;
  return rows;
}

// ---------------------------------------------------------------------------
// Filling from rows

void TIva::Fill(db::Command& row, const char* numero, bool numeroRequired, const char* iva,
                const char* rec) {
  if (numeroRequired)
    codigo_ = row.FieldByName(numero).AsInteger();
  else
    rowfields::ReadInteger(row, numero, codigo_);
  rowfields::ReadDouble(row, iva, iva_);
  rowfields::ReadDouble(row, rec, rec_);
  SetFlags(false, false, true);
}

void TIva::SetDatos(db::Command& row) { Fill(row, "iva_", true, "iva", "rec"); }

void TIva::SetDatosIvaCompra(db::Command& row) { Fill(row, "ivacompra_", true, "iva1", "rec1"); }

void TIva::SetDatosIvaCompraTasa(db::Command& row) {
  Fill(row, "ivacompra_tasa_", false, "iva2", "rec2");
}

void TIva::SetDatosIvaVentaTasa(db::Command& row) {
  Fill(row, "ivaventa_tasa_", false, "iva3", "rec3");
}

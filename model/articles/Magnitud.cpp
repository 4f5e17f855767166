#include "model/articles/Magnitud.h"

#include "model/core/RowFields.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/core/TextUtils.h"

namespace {

constexpr int kAnchoCodigo = 2;  // MAGNITUD.MAGNITUD_

const char* SiNo(bool value) { return value ? "S" : "N"; }

// A code longer than the column names no stored unit; Firebird would refuse
// to compare it ("string right truncation").
bool CabeEnColumna(const std::string& codigo) {
  return static_cast<int>(Utf8Length(codigo)) <= kAnchoCodigo;
}

}  // namespace

TMagnitud::TMagnitud() {
  tabla_ = "MAGNITUD";
  campoClave_ = "MAGNITUD_";
  longitudCodigo_ = kAnchoCodigo;
  titulo_ = "Magnitud";
  codigoObjeto_ = "MAGNIT";
}

void TMagnitud::Clear() {
  magnitud_.clear();
  descripcion_.clear();
  sexagesimal_ = false;
  porCajas_ = false;
  SetFlags(true, false, false);
}

void TMagnitud::Assign(const TMagnitud& other) {
  magnitud_ = other.magnitud_;
  descripcion_ = other.descripcion_;
  sexagesimal_ = other.sexagesimal_;
  porCajas_ = other.porCajas_;
}

Variant TMagnitud::GetCodigo() const { return Variant(magnitud_); }
void TMagnitud::SetCodigo(const Variant& codigo) { magnitud_ = codigo.AsString(); }
std::string TMagnitud::GetNombre() const { return descripcion_; }
std::string TMagnitud::GetNombreSecundario() const { return {}; }

void TMagnitud::SetDatos(db::Command& row) {
  magnitud_ = row.FieldByName("magnitud_").AsString();
  rowfields::ReadText(row, "descripcion", descripcion_);
  rowfields::ReadFlagS(row, "sexagesimal", sexagesimal_);
  rowfields::ReadFlagS(row, "porcajas", porCajas_);
  SetFlags(false, false, true);
}

int TMagnitud::Select(db::Query& query) {
  query.Close();
  if (!CabeEnColumna(magnitud_)) return 0;
  query.SetSQL("SELECT * FROM magnitud WHERE magnitud_ = :magnitud_");
  query.ParamByName("magnitud_").SetString(magnitud_);
  return OpenAndLoad(query);
}

int TMagnitud::Insert(db::Statement& sql) {
  sql.Close();
  sql.SetSQL(
      "INSERT INTO magnitud VALUES (UPPER(:magnitud_), :descripcion, :sexagesimal, :porcajas) "
      "RETURNING magnitud_");
  sql.ParamByName("magnitud_").SetString(magnitud_);
  sql.ParamByName("descripcion").SetString(descripcion_);
  sql.ParamByName("sexagesimal").SetString(SiNo(sexagesimal_));
  sql.ParamByName("porcajas").SetString(SiNo(porCajas_));
  if (!sql.Prepared()) sql.Prepare();
  sql.ExecQuery();
  const int rows = sql.RowsAffected();
  magnitud_ = sql.FieldByName("magnitud_").AsString();
  sql.Close();
  nuevo_ = false;
  modificado_ = false;
  return rows;
}

int TMagnitud::Update(db::Statement& sql) {
  sql.Close();
  if (!CabeEnColumna(magnitud_)) return 0;
  sql.SetSQL(
      "UPDATE magnitud SET descripcion = :descripcion, sexagesimal=:sexagesimal, "
      "porcajas=:porcajas WHERE magnitud_ = :magnitud_");
  sql.ParamByName("magnitud_").SetString(magnitud_);
  sql.ParamByName("descripcion").SetString(descripcion_);
  sql.ParamByName("sexagesimal").SetString(SiNo(sexagesimal_));
  sql.ParamByName("porcajas").SetString(SiNo(porCajas_));
  const int rows = ExecuteAndClose(sql);
  nuevo_ = false;
  modificado_ = false;
  return rows;
}

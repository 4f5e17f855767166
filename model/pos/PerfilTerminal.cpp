#include "model/pos/PerfilTerminal.h"

#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/core/TextUtils.h"

namespace {

constexpr int kAnchoPerfil = 10;        // PERFIL_TERM.PERFIL_
constexpr int kAnchoDescripcion = 100;  // PERFIL_TERM.DESCPERFIL

// Firebird refuses a bound text longer than the column it is compared with;
// no stored profile can have such a code.
bool CabeEnClave(const std::string& codigo) {
  return static_cast<int>(Utf8Length(codigo)) <= kAnchoPerfil;
}

void CompruebaAnchos(const std::string& perfil, const std::string& descripcion) {
  if (!CabeEnClave(perfil)) {
    throw Exception("El código de perfil \"" + perfil + "\" supera los " +
                    std::to_string(kAnchoPerfil) + " caracteres de PERFIL_.");
  }
  if (static_cast<int>(Utf8Length(descripcion)) > kAnchoDescripcion) {
    throw Exception("La descripción del perfil \"" + perfil + "\" supera los " +
                    std::to_string(kAnchoDescripcion) + " caracteres de DESCPERFIL.");
  }
}

}  // namespace

TPerfilTerminal::TPerfilTerminal() {
  tabla_ = "PERFIL_TERM";
  campoClave_ = "PERFIL_";
  longitudCodigo_ = kAnchoPerfil;
  titulo_ = "Perfil Terminal";
  codigoObjeto_ = "PERTER";
}

void TPerfilTerminal::Clear() {
  perfil_.clear();
  descPerfil_.clear();
  SetFlags(true, false, false);
}

void TPerfilTerminal::SetDatos(db::Command& row) {
  perfil_ = row.FieldByName("PERFIL_").AsString();
  descPerfil_ = row.FieldByName("DESCPERFIL").AsString();
  SetFlags(false, false, true);
}

int TPerfilTerminal::Insert(db::Statement& sql) {
  sql.Close();
  CompruebaAnchos(perfil_, descPerfil_);
  sql.SetSQL("INSERT INTO PERFIL_TERM (PERFIL_, DESCPERFIL) VALUES (:PERFIL_, :DESCPERFIL)");
  sql.ParamByName("PERFIL_").SetString(perfil_);
  sql.ParamByName("DESCPERFIL").SetString(descPerfil_);
  const int rows = ExecuteAndClose(sql);
  SetFlags(false, false, false);
  return rows;
}

int TPerfilTerminal::Select(db::Query& query) {
  query.Close();
  if (!CabeEnClave(perfil_)) return 0;
  query.SetSQL("SELECT PERFIL_, DESCPERFIL\nFROM PERFIL_TERM\nWHERE PERFIL_ = :PERFIL_");
  query.ParamByName("PERFIL_").SetString(perfil_);
  return OpenAndLoad(query);
}

int TPerfilTerminal::Delete(db::Statement& sql) {
  sql.Close();
  int rows = 0;
  if (CabeEnClave(perfil_)) {
    sql.SetSQL("DELETE FROM PERFIL_TERM WHERE PERFIL_ = :PERFIL_");
    sql.ParamByName("PERFIL_").SetString(perfil_);
    rows = ExecuteAndClose(sql);
  }
  SetFlags(false, false, false);
  return rows;
}

int TPerfilTerminal::Update(db::Statement& sql) {
  sql.Close();
  if (!CabeEnClave(perfil_)) return 0;
  CompruebaAnchos(perfil_, descPerfil_);
  sql.SetSQL("UPDATE PERFIL_TERM SET PERFIL_=:PERFIL_, DESCPERFIL=:DESCPERFIL\nWHERE PERFIL_=:PERFIL_");
  sql.ParamByName("PERFIL_").SetString(perfil_);
  sql.ParamByName("DESCPERFIL").SetString(descPerfil_);
  const int rows = ExecuteAndClose(sql);
  SetFlags(false, false, true);
  return rows;
}

Variant TPerfilTerminal::GetCodigo() const { return Variant(perfil_); }
void TPerfilTerminal::SetCodigo(const Variant& codigo) { perfil_ = codigo.AsString(); }
std::string TPerfilTerminal::GetNombre() const { return descPerfil_; }

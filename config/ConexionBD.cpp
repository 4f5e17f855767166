#include "config/ConexionBD.h"

#include "model/core/ColumnWidth.h"
#include "model/core/Numeracion.h"
#include "platform/core/Exception.h"
#include "platform/db/Statement.h"
#include "platform/core/TextUtils.h"

namespace {

// Widths of the text columns of CONEXIONBD (db/SYSTEM_DB.sql).
constexpr size_t kAnchoDescripcion = 60;
constexpr size_t kAnchoIp = 100;
constexpr size_t kAnchoPath = 255;

// Configuration numbers are written with at most four digits into the INI
// file names the ERP's programs look for.
constexpr int kPrimerPrefijo = 1;
constexpr int kUltimoPrefijo = 9999;

bool StartsWithBytes(std::string_view bytes, std::string_view magic) {
  return bytes.size() >= magic.size() && bytes.substr(0, magic.size()) == magic;
}

}  // namespace

TConexionBD::TConexionBD() {
  tabla_ = "CONEXIONBD";
  campoClave_ = "ID";
  claveNumerica_ = true;
  longitudCodigo_ = 0;
  titulo_ = "Conexión BD";
}

std::string TConexionBD::NormalizePath(std::string_view path) {
  std::string sinComillas;
  sinComillas.reserve(path.size());
  for (char c : path) {
    if (c != '"') sinComillas += c;
  }
  return StringReplaceAll(sinComillas, "\\\\", "\\");
}

bool TConexionBD::EsImagenReconocida(std::string_view bytes) {
  using namespace std::string_view_literals;
  return StartsWithBytes(bytes, "\x89PNG\r\n\x1a\n"sv) || StartsWithBytes(bytes, "BM"sv) ||
         StartsWithBytes(bytes, "\xff\xd8\xff"sv) || StartsWithBytes(bytes, "GIF87a"sv) ||
         StartsWithBytes(bytes, "GIF89a"sv) || StartsWithBytes(bytes, "\x00\x00\x01\x00"sv);
}

void TConexionBD::Clear() {
  id_ = 0;
  descripcion_.clear();
  ip_ = "127.0.0.1";
  port_ = 3050;
  path_.clear();
  prefijoCfg_ = 0;
}

void TConexionBD::Assign(const TConexionBD& other) {
  id_ = other.id_;
  descripcion_ = other.descripcion_;
  ip_ = other.ip_;
  port_ = other.port_;
  SetPath(other.GetPath());
  prefijoCfg_ = other.prefijoCfg_;
  logoEmpresa_ = other.logoEmpresa_;
}

Variant TConexionBD::GetCodigo() const { return Variant(static_cast<int>(id_)); }
std::string TConexionBD::GetNombre() const { return descripcion_; }

void TConexionBD::SetDatos(db::Command& row) {
  id_ = row.FieldByName("ID").AsInteger();
  port_ = row.FieldByName("PORT").AsInteger();
  descripcion_ = row.FieldByName("DESCRIPCION").AsString();
  ip_ = row.FieldByName("IP").AsString();
  SetPath(row.FieldByName("PATH").AsString());
  prefijoCfg_ = row.FieldByName("PREFIJOCFG").AsInteger();
  // A logo the program could not show keeps the one held before; so does a
  // row without one.
  try {
    if (const db::Field* logo = row.FindField("LOGOEMPRESA"); logo && !logo->IsNull()) {
      std::string bytes = logo->AsBytes();
      if (EsImagenReconocida(bytes)) logoEmpresa_ = std::move(bytes);
    }
  } catch (const std::exception&) {
  }
  orden_ = row.FieldByName("ORDEN").AsInteger();
  SetFlags(false, false, true);
}

void TConexionBD::BindColumns(db::Statement& sql) const {
  const std::string path = GetPath();
  columnwidth::Check(descripcion_, kAnchoDescripcion, "DESCRIPCION");
  columnwidth::Check(ip_, kAnchoIp, "IP");
  columnwidth::Check(path, kAnchoPath, "PATH");
  sql.ParamByName("ID").SetInteger(id_);
  sql.ParamByName("DESCRIPCION").SetString(descripcion_);
  sql.ParamByName("IP").SetString(ip_);
  sql.ParamByName("PORT").SetInteger(port_);
  sql.ParamByName("PATH").SetString(path);
  sql.ParamByName("PREFIJOCFG").SetInteger(prefijoCfg_);
  if (TieneLogo())
    sql.ParamByName("LOGOEMPRESA").SetBytes(logoEmpresa_);
  else
    sql.ParamByName("LOGOEMPRESA").SetNull();
}

int TConexionBD::Insert(db::Statement& sql) {
  sql.SetSQL(
      "INSERT INTO CONEXIONBD (ID, DESCRIPCION, IP, PORT, PATH, PREFIJOCFG, LOGOEMPRESA, ORDEN) "
      "VALUES (:ID, :DESCRIPCION, :IP, :PORT, :PATH, :PREFIJOCFG, :LOGOEMPRESA, :ORDEN)");
  BindColumns(sql);
  sql.ParamByName("ORDEN").SetInteger(orden_);
  const int rows = sql.Execute();
  SetFlags(false, false, false);
  return rows;
}

int TConexionBD::Update(db::Statement& sql) {
  sql.SetSQL(
      "UPDATE CONEXIONBD SET DESCRIPCION=:DESCRIPCION, IP=:IP, PORT=:PORT, PATH=:PATH, "
      "PREFIJOCFG=:PREFIJOCFG, LOGOEMPRESA=:LOGOEMPRESA WHERE ID = :ID");
  BindColumns(sql);
  const int rows = sql.Execute();
  SetFlags(false, false, true);
  return rows;
}

int TConexionBD::GetSiguientePrefijoCfg(db::Statement& sql) {
  const TNumerosUsados usados{
      "SELECT PREFIJOCFG FROM CONEXIONBD where PREFIJOCFG>=:inicial and PREFIJOCFG<=:final "
      "ORDER BY PREFIJOCFG ASC;",
      "inicial", [](db::Command& c) { c.ParamByName("final").SetInteger(kUltimoPrefijo); }};
  // The top number is handed out while no company has it; once one has, two
  // companies would share one pair of INI files and one "Formatos BD" folder.
  TTramoLibre tramo{kPrimerPrefijo, kUltimoPrefijo, "No quedan números de configuración libres."};
  tramo.repetidosGastan = true;
  prefijoCfg_ = static_cast<int>(TNumeracion::PrimerNumeroLibre(sql, usados, tramo));
  return prefijoCfg_;
}

int TConexionBD::UpdateOrden(db::Statement& sql, int orden) {
  sql.SetSQL("UPDATE CONEXIONBD SET ORDEN=:ORDEN WHERE ID = :ID");
  sql.ParamByName("ID").SetInteger(id_);
  sql.ParamByName("ORDEN").SetInteger(orden);
  const int rows = sql.Execute();
  SetFlags(false, false, true);
  return rows;
}

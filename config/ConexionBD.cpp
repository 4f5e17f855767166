#include "config/ConexionBD.h"

#include <vector>

#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/core/Numeracion.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Statement.h"

namespace {

// Configuration numbers are written with at most four digits into the INI
// file names the ERP's programs look for.
constexpr int kPrimerPrefijo = 1;
constexpr int kUltimoPrefijo = 9999;

bool StartsWithBytes(std::string_view bytes, std::string_view magic) {
  return bytes.size() >= magic.size() && bytes.substr(0, magic.size()) == magic;
}

constexpr const char* kLogo = "LOGOEMPRESA";

}  // namespace

// CONEXIONBD's row (db/SYSTEM_DB.sql). The logo is a picture: bound as bytes
// and loaded only when the program can show it, by hand beside the table.
struct TConexionBD::Columnas {
  using T = columnas::Tabla<TConexionBD, &TConexionBD::d_>;
  static constexpr columnas::Columna<TConexionBD> kTabla[] = {
      T::De<&Datos::id>("ID"),
      T::De<&Datos::port>("PORT"),
      T::De<&Datos::descripcion>("DESCRIPCION", 60),
      T::De<&Datos::ip>("IP", 100),
      T::Propia(
          "PATH", columnas::Tipo::Texto, [](const TConexionBD& o) { return Variant(o.GetPath()); },
          [](TConexionBD& o, const Variant& v) { o.SetPath(v.AsString()); },
          columnas::Regla::Normal, 255),
      T::De<&Datos::prefijoCfg>("PREFIJOCFG"),
      T::De<&Datos::orden>("ORDEN"),
  };
  // The insert writes the position too; the update leaves it to UpdateOrden.
  static constexpr const char* kInsert[] = {"ID",   "DESCRIPCION", "IP",  "PORT",
                                            "PATH", "PREFIJOCFG",  kLogo, "ORDEN"};
  static constexpr const char* kUpdate[] = {"DESCRIPCION", "IP",  "PORT", "PATH",
                                            "PREFIJOCFG",  kLogo, "ID"};
  static inline const columnas::Registro kRegistroInsert{"CONEXIONBD", "insert", kInsert};
  static inline const columnas::Registro kRegistroUpdate{"CONEXIONBD", "update", kUpdate};
};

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
  const int32_t orden = d_.orden;
  d_ = Datos{};
  d_.orden = orden;
}

void TConexionBD::Assign(const TConexionBD& other) {
  const int32_t orden = d_.orden;
  d_ = other.d_;
  d_.orden = orden;
  logoEmpresa_ = other.logoEmpresa_;
}

Variant TConexionBD::GetCodigo() const { return Variant(static_cast<int>(d_.id)); }
std::string TConexionBD::GetNombre() const { return d_.descripcion; }

void TConexionBD::SetDatos(db::Command& row) {
  columnas::Cargar<TConexionBD>(Columnas::kTabla, *this, row);
  // A logo the program could not show keeps the one held before; so does a
  // row without one.
  try {
    if (const db::Field* logo = row.FindField(kLogo); logo && !logo->IsNull()) {
      std::string bytes = logo->AsBytes();
      if (EsImagenReconocida(bytes)) logoEmpresa_ = std::move(bytes);
    }
  } catch (const std::exception&) {
  }
  SetFlags(false, false, true);
}

void TConexionBD::BindColumns(db::Statement& sql, std::span<const char* const> nombres) const {
  for (const char* nombre : nombres) {
    if (std::string_view(nombre) != kLogo)
      columnas::Asignar<TConexionBD>(Columnas::kTabla, *this, sql, {&nombre, 1});
  }
  if (TieneLogo())
    sql.ParamByName(kLogo).SetBytes(logoEmpresa_);
  else
    sql.ParamByName(kLogo).SetNull();
}

int TConexionBD::Insert(db::Statement& sql) {
  static const std::string texto = columnas::TextoInsert("CONEXIONBD", Columnas::kInsert);
  sql.SetSQL(texto);
  BindColumns(sql, Columnas::kInsert);
  const int rows = sql.Execute();
  SetFlags(false, false, false);
  return rows;
}

int TConexionBD::Update(db::Statement& sql) {
  static const std::string texto = columnas::TextoUpdate("CONEXIONBD", Columnas::kUpdate, {"ID"});
  sql.SetSQL(texto);
  BindColumns(sql, Columnas::kUpdate);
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
  d_.prefijoCfg = static_cast<int>(TNumeracion::PrimerNumeroLibre(sql, usados, tramo));
  return d_.prefijoCfg;
}

int TConexionBD::UpdateOrden(db::Statement& sql, int orden) {
  sql.SetSQL("UPDATE CONEXIONBD SET ORDEN=:ORDEN WHERE ID = :ID");
  sql.ParamByName("ID").SetInteger(d_.id);
  sql.ParamByName("ORDEN").SetInteger(orden);
  const int rows = sql.Execute();
  SetFlags(false, false, true);
  return rows;
}

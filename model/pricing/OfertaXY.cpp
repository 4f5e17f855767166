#include "model/pricing/OfertaXY.h"

#include <cmath>

#include "model/articles/Articulo.h"
#include "model/articles/Marca.h"
#include "model/articles/SubFamilia.h"
#include "model/pricing/ColumnasOferta.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

struct TOfertaXY::Columnas {
  using Comunes = TOferta::ColumnasComunes<TOfertaXY>;
  using T = columnas::Tabla<TOfertaXY, &TOfertaXY::v_>;
  static constexpr std::array<columnas::Columna<TOfertaXY>, 2> kValores = {{
      T::De<&Valores::x>("X").Opcional(),
      T::De<&Valores::y>("Y").Opcional(),
  }};
  // Read after ENVIADA; any integer but 0 sets it.
  static constexpr std::array<columnas::Columna<TOfertaXY>, 1> kMarca = {{
      T::De<&Valores::tipo2x1DtoArtChecked>("TIPO2X1DTOARTCHECKED", columnas::Regla::UnoCero)
          .Opcional(),
  }};
  static constexpr auto kTabla =
      columnas::Juntar(Comunes::kCabeza, kValores, Comunes::kCola, kMarca);

  static constexpr const char* kSelect =
      "SELECT * FROM OFERTA O LEFT OUTER JOIN OFERTA_XY OXY ON OXY.OFERTA_=O.OFERTA_ WHERE "
      "O.OFERTA_=:OFERTA_";
  static constexpr const char* kInsert =
      "INSERT INTO OFERTA_XY (OFERTA_, FECHAINI, HORAINI, FECHAFIN, HORAFIN, X, Y, SINCRONIZADO, "
      "TIPO_, TIPO2X1DTOARTCHECKED, DIASEMANA) \n"
      "VALUES (:OFERTA_, :FECHAINI, :HORAINI, :FECHAFIN, :HORAFIN, :X, :Y, :SINCRONIZADO, :TIPO_, "
      ":TIPO2X1DTOARTCHECKED, :DIASEMANA)";
  static constexpr const char* kUpdate =
      "UPDATE OFERTA_XY SET TIPO_=:TIPO_, FECHAINI=:FECHAINI, HORAINI=:HORAINI, "
      "FECHAFIN=:FECHAFIN, HORAFIN=:HORAFIN, X=:X, Y=:Y, SINCRONIZADO=:SINCRONIZADO, "
      "TIPO2X1DTOARTCHECKED=:TIPO2X1DTOARTCHECKED, DIASEMANA=:DIASEMANA WHERE OFERTA_=:OFERTA_";
  // What both statements bind, in the insert's order.
  static constexpr const char* kFila[] = {
      "OFERTA_",  "FECHAINI", "HORAINI",      "FECHAFIN", "HORAFIN",
      "X",        "Y",        "SINCRONIZADO", "TIPO_",    "TIPO2X1DTOARTCHECKED",
      "DIASEMANA"};
  static inline const columnas::Registro kRegistro{"OFERTA_XY", "insert and update", kFila};

  static int Escribir(TOfertaXY& oferta, db::Statement& sql, const char* texto) {
    sql.SetSQL(texto);
    columnas::Asignar<TOfertaXY>(kTabla, oferta, sql, kFila);
    return ExecuteAndClose(sql);
  }
};

TOfertaXY::TOfertaXY() : TOferta(kTipoXY, "Oferta X por Y", "OFEXY") {}

TOfertaXY::~TOfertaXY() = default;

void TOfertaXY::Clear() {
  v_ = Valores{};
  d_.tipo = kTipoXY;
  TOferta::Clear();
}

void TOfertaXY::SetDatos(db::Command& row) {
  d_.tipo = kTipoXY;
  columnas::Cargar<TOfertaXY>(Columnas::kTabla, *this, row);
  if (v_.tipo2x1DtoArtChecked) {
    v_.x = 2;
    v_.y = 1;
  }
  SetFlags(false, false, true);
}

int TOfertaXY::Select(db::Query& query) { return SelectOferta(query, Columnas::kSelect, true); }

int TOfertaXY::Insert(db::Statement& sql) {
  columnas::CheckAnchos<TOfertaXY>(Columnas::kTabla, *this, Columnas::kFila);
  return InsertOferta(
      sql, [this](db::Statement& s) { return Columnas::Escribir(*this, s, Columnas::kInsert); },
      true);
}

int TOfertaXY::Update(db::Statement& sql) {
  columnas::CheckAnchos<TOfertaXY>(Columnas::kTabla, *this, Columnas::kFila);
  return UpdateOferta(
      sql, [this](db::Statement& s) { return Columnas::Escribir(*this, s, Columnas::kUpdate); });
}

int TOfertaXY::Delete(db::Statement& sql) { return TOferta::Delete(sql); }

void TOfertaXY::Aplicar(TDocumentoVenta&) {}

// ---------------------------------------------------------------------------
// What the point of sale asks

namespace {

// The first entry with the code decides; later ones with the same code are
// not looked at.
template <class Lista, class Codigo>
bool Match(const Lista& lista, std::string_view codigo, bool soloMarcadas, Codigo codigoDe) {
  for (const auto& entrada : lista)
    if (codigoDe(entrada) == codigo) return !soloMarcadas || entrada.GetTag() > 0;
  return false;
}

}  // namespace

bool TOfertaXY::MatchArticulo(std::string_view codigo, bool soloMarcadas) const {
  return Match(GetArticulos(), codigo, soloMarcadas,
               [](const TArticulo& a) -> const std::string& { return a.GetArticulo(); });
}

bool TOfertaXY::MatchSubFamilia(std::string_view codigo, bool soloMarcadas) const {
  return Match(GetSubFamilias(), codigo, soloMarcadas,
               [](const TSubFamilia& s) -> const std::string& { return s.GetSubFamilia(); });
}

bool TOfertaXY::MatchMarca(std::string_view codigo, bool soloMarcadas) const {
  return Match(GetMarcas(), codigo, soloMarcadas,
               [](const TMarca& m) -> const std::string& { return m.GetCodigoMarca(); });
}

double TOfertaXY::GetUnidadesGratis(double cantidad) const {
  // Without a group to count, or with more paid than bought, no units are
  // free: no division by zero, no negative gift.
  if (v_.x < 1 || v_.y < 0 || v_.y > v_.x) return 0;
  const double grupos = std::trunc(cantidad / v_.x);
  return grupos * (v_.x - v_.y);
}

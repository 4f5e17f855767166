#include "model/pos/TipoTarjetaFidelizacion.h"

#include <array>
#include <cstddef>
#include <string_view>

#include "model/core/Columnas.h"
#include "model/pos/DetalleTjtaFidelizacion.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Query.h"

namespace {

// One ranked selection of the rule lookup: a rule of the article, brand or
// subfamily, within its window or without one.
struct SeleccionRegla {
  const char* prioridad;
  const char* condicion;
};

constexpr std::array<SeleccionRegla, 6> kSelecciones{{
    {"1",
     "WHERE D.FIDE_TT_TIPO_=:TIPO_ AND D.FIDE_TT_ARTICULO_=:ART AND :HORA_LINEA BETWEEN "
     "D.FIDE_TT_INICIO AND D.FIDE_TT_FIN "},
    {"2",
     "WHERE D.FIDE_TT_TIPO_=:TIPO_ AND D.FIDE_TT_MARCA_=:MARCA AND :HORA_LINEA BETWEEN "
     "D.FIDE_TT_INICIO AND D.FIDE_TT_FIN "},
    {"3",
     "WHERE D.FIDE_TT_TIPO_=:TIPO_ AND D.FIDE_TT_SUBFAMILIA_=:SUBF AND :HORA_LINEA BETWEEN "
     "D.FIDE_TT_INICIO AND D.FIDE_TT_FIN "},
    {"4",
     "WHERE D.FIDE_TT_TIPO_=:TIPO_ AND D.FIDE_TT_ARTICULO_=:ART AND D.FIDE_TT_INICIO IS NULL "
     "AND D.FIDE_TT_FIN IS NULL "},
    {"5",
     "WHERE D.FIDE_TT_TIPO_=:TIPO_ AND D.FIDE_TT_SUBFAMILIA_=:SUBF AND D.FIDE_TT_INICIO IS "
     "NULL AND D.FIDE_TT_FIN IS NULL "},
    {"6",
     "WHERE D.FIDE_TT_TIPO_=:TIPO_ AND D.FIDE_TT_MARCA_=:MARCA AND D.FIDE_TT_INICIO IS NULL "
     "AND D.FIDE_TT_FIN IS NULL "},
}};

// Widths of the rule's code columns: Firebird refuses a bound text longer
// than the column it is compared with.
constexpr std::size_t kAnchoArticulo = 14;
constexpr std::size_t kAnchoSubFamilia = 4;
constexpr std::size_t kAnchoMarca = 8;

// A code longer than its column names no rule: it is bound as NULL, which
// matches nothing, instead of failing the whole lookup.
void BindCodigo(db::Query& query, std::string_view parametro, const std::string& codigo,
                std::size_t ancho) {
  db::Param& param = query.ParamByName(parametro);
  if (Utf8Length(codigo) > ancho)
    param.SetNull();
  else
    param.SetString(codigo);
}

// The six selections united, ranked by their first column.
const std::string& SqlDetalle() {
  static const std::string sql = [] {
    std::string texto;
    for (const SeleccionRegla& seleccion : kSelecciones) {
      if (!texto.empty()) texto += "UNION ALL\n";
      texto += std::string("SELECT ") + seleccion.prioridad +
               " AS PRIORIDAD, D.*, A.NOMBRE AS NOMBRE_ART, S.NOMBRE AS NOMBRE_SUBF, "
               "M.MARCA AS NOMBRE_MARCA \n"
               "FROM FIDE_DETALLE_TIPO_TARJETA D \n"
               "LEFT OUTER JOIN ARTICULO A ON A.ARTICULO_=D.FIDE_TT_ARTICULO_\n"
               "LEFT OUTER JOIN MARCA M ON M.MARCA_=D.FIDE_TT_MARCA_\n"
               "LEFT OUTER JOIN SUBFAMILIA S ON S.SUBFAMILIA_=D.FIDE_TT_SUBFAMILIA_\n";
      texto += seleccion.condicion;
      texto += '\n';
    }
    return texto + "ORDER BY 1;";
  }();
  return sql;
}

}  // namespace

// FIDE_TIPO_TARJETA's earning settings, each read when the row has it.
struct TTipoTarjetaFidelizacion::Columnas {
  using T = columnas::Tabla<TTipoTarjetaFidelizacion, &TTipoTarjetaFidelizacion::d_>;
  using R = columnas::Regla;
  static constexpr columnas::Columna<TTipoTarjetaFidelizacion> kTabla[] = {
      T::De<&Datos::tipo>("FIDE_TT_TIPO_").Opcional(),
      T::De<&Datos::descripcion>("FIDE_TT_DESCRIPCION", 60).Opcional(),
      T::De<&Datos::puntosAcum>("FIDE_TT_PUNTOS_ACUM").Opcional(),
      T::De<&Datos::importeAcum>("FIDE_TT_IMPORTE_ACUM").Opcional(),
      T::De<&Datos::todosArt>("FIDE_TT_TODOS_ART", R::SiNo).Inicial(1).Opcional(),
      T::De<&Datos::impMinVenta>("FIDE_TT_IMP_MIN_VENTA").Opcional(),
  };
};

TTipoTarjetaFidelizacion::TTipoTarjetaFidelizacion() {
  tabla_ = "FIDE_TIPO_TARJETA";
  campoClave_ = "FIDE_TT_TIPO_";
  claveNumerica_ = true;
  titulo_ = "Tipo tarjeta fidelización";
  codigoObjeto_ = "TTFID";
}

TTipoTarjetaFidelizacion::~TTipoTarjetaFidelizacion() = default;

void TTipoTarjetaFidelizacion::Clear() {
  d_ = Datos{};
  SetFlags(true, false, false);
}

void TTipoTarjetaFidelizacion::SetDatos(db::Command& row) {
  columnas::Cargar<TTipoTarjetaFidelizacion>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

Variant TTipoTarjetaFidelizacion::GetCodigo() const { return Variant(d_.tipo); }
void TTipoTarjetaFidelizacion::SetCodigo(const Variant& codigo) { d_.tipo = codigo.AsInteger(); }
std::string TTipoTarjetaFidelizacion::GetNombre() const { return d_.descripcion; }

std::unique_ptr<TDetalleTjtaFidelizacion> TTipoTarjetaFidelizacion::GetDetalle(
    db::Query& query, const std::string& articulo, const std::string& subFamilia,
    const std::string& marca, TDateTime momento) {
  query.SetSQL(SqlDetalle());

  query.ParamByName("TIPO_").SetInteger(d_.tipo);
  BindCodigo(query, "ART", articulo, kAnchoArticulo);
  BindCodigo(query, "MARCA", marca, kAnchoMarca);
  BindCodigo(query, "SUBF", subFamilia, kAnchoSubFamilia);
  query.ParamByName("HORA_LINEA").SetDateTime(static_cast<TDateTime>(DateOf(momento)));
  query.Open();

  std::unique_ptr<TDetalleTjtaFidelizacion> detalle;
  if (!query.IsEmpty()) {
    query.First();
    detalle = std::make_unique<TDetalleTjtaFidelizacion>();
    detalle->SetDatos(query);
  }
  query.Close();
  return detalle;
}

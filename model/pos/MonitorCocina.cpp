#include "model/pos/MonitorCocina.h"

#include "model/core/Columnas.h"
#include "platform/db/Command.h"

namespace {

// A font stored as name, colour and size columns; an empty name leaves the
// font as it is.
void LeerFuente(db::Command& row, const std::string& prefijo, TFuenteBoton& fuente) {
  const std::string nombre = row.FieldByName(prefijo + "FONTNAME").AsString();
  if (nombre.empty()) return;
  fuente.nombre = nombre;
  fuente.color = row.FieldByName(prefijo + "FONTCOLOR").AsInteger();
  fuente.size = static_cast<int16_t>(row.FieldByName(prefijo + "FONTSIZE").AsInteger());
  fuente.estilo = 0;
}

}  // namespace

// MONITORCOCINA's row but its two fonts, every column required, read in this
// order.
struct TMonitorCocina::Columnas {
  using T = columnas::Tabla<TMonitorCocina, &TMonitorCocina::d_>;
  static constexpr columnas::Columna<TMonitorCocina> kTabla[] = {
      T::Propia(
          "CODMON_", columnas::Tipo::Texto,
          [](const TMonitorCocina& o) { return Variant(o.GetCodigoDispositivo()); },
          [](TMonitorCocina& o, const Variant& v) { o.SetCodigoDispositivo(v.AsString()); },
          columnas::Regla::Normal, kLongitudCodigo),
      T::Propia(
          "DESCMON", columnas::Tipo::Texto,
          [](const TMonitorCocina& o) { return Variant(o.GetDescripcion()); },
          [](TMonitorCocina& o, const Variant& v) { o.SetDescripcion(v.AsString()); },
          columnas::Regla::Normal, 60),
      T::De<&Datos::modo>("MODO"),
      T::De<&Datos::anchoComanda>("ANCHOCOMANDA"),
      T::De<&Datos::tipoAviso>("TIPOAVISO"),
      T::De<&Datos::pathSonidoAviso>("PATHSONIDOAVISO", 255),
      T::De<&Datos::textoTTSAviso>("TEXTOTTSAVISO", 255),
      T::De<&Datos::maxTiempoPreparacion>("MAXTIEMPOPREPARACION"),
      T::De<&Datos::idxVoice>("IDXVOICE"),
      T::De<&Datos::ultHoraFinal>("ULTHORAFINAL"),
  };
};

TMonitorCocina::TMonitorCocina() {
  titulo_ = "Monitor Cocina";
  codigoObjeto_ = "MONCOC";
  tabla_ = "MONITORCOCINA";
  campoClave_ = "CODMON_";
  tablaEnlace_ = "ARTMONITOR";
  Clear();
}

TMonitorCocina::~TMonitorCocina() = default;

void TMonitorCocina::Clear() {
  TDispositivoSalida::Clear();
  // The preparation time, the order's width and the voice stay.
  const Datos nuevo;
  d_.modo = nuevo.modo;
  d_.tipoAviso = nuevo.tipoAviso;
  d_.pathSonidoAviso.clear();
  d_.textoTTSAviso.clear();
  d_.ultHoraFinal = nuevo.ultHoraFinal;
  headerFont_ = FuentePorDefecto();
  contentFont_ = FuentePorDefecto();
}

void TMonitorCocina::SetDatos(db::Command& row) {
  Clear();
  columnas::Cargar<TMonitorCocina>(Columnas::kTabla, *this, row);
  if (d_.ultHoraFinal < 1) d_.ultHoraFinal = kUltHoraFinalPorDefecto;
  LeerFuente(row, "HEADER", headerFont_);
  LeerFuente(row, "CONTENT", contentFont_);
  SetFlags(false, false, true);
}

void TMonitorCocina::Assign(const TMonitorCocina& other) {
  codigo_ = other.codigo_;
  descripcion_ = other.descripcion_;
  // Not the preparation time nor the voice.
  const int16_t maxTiempoPreparacion = d_.maxTiempoPreparacion;
  const int16_t idxVoice = d_.idxVoice;
  d_ = other.d_;
  d_.maxTiempoPreparacion = maxTiempoPreparacion;
  d_.idxVoice = idxVoice;
  headerFont_ = other.headerFont_;
  contentFont_ = other.contentFont_;
}

#include "model/pos/MonitorCocina.h"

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

int16_t Corto(db::Command& row, const char* columna) {
  return static_cast<int16_t>(row.FieldByName(columna).AsInteger());
}

}  // namespace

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
  modo_ = 0;
  tipoAviso_ = 1;
  pathSonidoAviso_.clear();
  textoTTSAviso_.clear();
  ultHoraFinal_ = kUltHoraFinalPorDefecto;
  headerFont_ = FuentePorDefecto();
  contentFont_ = FuentePorDefecto();
}

void TMonitorCocina::SetDatos(db::Command& row) {
  Clear();
  codigo_ = row.FieldByName("CODMON_").AsString();
  descripcion_ = row.FieldByName("DESCMON").AsString();
  modo_ = Corto(row, "MODO");
  anchoComanda_ = Corto(row, "ANCHOCOMANDA");
  tipoAviso_ = Corto(row, "TIPOAVISO");
  pathSonidoAviso_ = row.FieldByName("PATHSONIDOAVISO").AsString();
  textoTTSAviso_ = row.FieldByName("TEXTOTTSAVISO").AsString();
  maxTiempoPreparacion_ = Corto(row, "MAXTIEMPOPREPARACION");
  idxVoice_ = Corto(row, "IDXVOICE");
  ultHoraFinal_ = Corto(row, "ULTHORAFINAL");
  if (ultHoraFinal_ < 1) ultHoraFinal_ = kUltHoraFinalPorDefecto;
  LeerFuente(row, "HEADER", headerFont_);
  LeerFuente(row, "CONTENT", contentFont_);
  SetFlags(false, false, true);
}

void TMonitorCocina::Assign(const TMonitorCocina& other) {
  codigo_ = other.codigo_;
  descripcion_ = other.descripcion_;
  modo_ = other.modo_;
  anchoComanda_ = other.anchoComanda_;
  tipoAviso_ = other.tipoAviso_;
  pathSonidoAviso_ = other.pathSonidoAviso_;
  textoTTSAviso_ = other.textoTTSAviso_;
  ultHoraFinal_ = other.ultHoraFinal_;
  headerFont_ = other.headerFont_;
  contentFont_ = other.contentFont_;
}

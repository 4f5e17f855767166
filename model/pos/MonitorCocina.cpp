/*
 * Reads and writes a kitchen monitor's row in MONITORCOCINA: its mode, order width, alert
 * settings, preparation time, voice, last-hour value and two fonts. Loading, width checks and
 * statement binding all go through the one column table in TMonitorCocina::Columnas. Each font's
 * three columns are written from that table but skipped when loading, and SetDatos reads them
 * itself through LeerFuente. Insert and Update share Escribir, which checks every width before
 * binding, and then set the object's flags differently. FindCodigo looks a monitor up by code or
 * description, and Assign copies another monitor's settings.
 */
#include "model/pos/MonitorCocina.h"

#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "platform/db/Command.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

constexpr size_t kAnchoDescripcion = 60;   // MONITORCOCINA.DESCMON
constexpr size_t kAnchoNombreFuente = 40;  // HEADERFONTNAME, CONTENTFONTNAME

// The three columns of a font, named by their prefix.
struct ColumnasFuente {
  // Column names for one font, taken from the two prefixes HEADER and CONTENT.
  const char* nombre;
  const char* color;
  const char* size;
};
constexpr ColumnasFuente kCabecera{"HEADERFONTNAME", "HEADERFONTCOLOR", "HEADERFONTSIZE"};
constexpr ColumnasFuente kContenido{"CONTENTFONTNAME", "CONTENTFONTCOLOR", "CONTENTFONTSIZE"};

// The three columns of one of the monitor's fonts; SetDatos reads them by
// hand, and Clear gives their default.
using Fuente = const TFuenteBoton& (TMonitorCocina::*)() const;
using F = columnas::Campos<TMonitorCocina>;

// The getter is a template argument, not a capture, so the lambda captures nothing; one template
// serves both fonts.
template <Fuente kFuente>
constexpr columnas::Columna<TMonitorCocina> FuenteNombre(const ColumnasFuente& columnas) {
  // No loader and SinCarga: the table writes the name but never reads it back. Only the name has a
  // width (40), so an overlong font name is refused like any other text.
  return F::Propia(
             columnas.nombre, columnas::Tipo::Texto,
             [](const TMonitorCocina& o) { return Variant((o.*kFuente)().nombre); }, nullptr,
             columnas::Regla::Normal, kAnchoNombreFuente)
      .SinCarga()
      .Aparte();
}
template <Fuente kFuente>
constexpr columnas::Columna<TMonitorCocina> FuenteColor(const ColumnasFuente& columnas) {
  return F::Propia(
             columnas.color, columnas::Tipo::Entero,
             [](const TMonitorCocina& o) {
               // The colour and size are widened to int64_t because the column is typed Entero.
               return Variant(static_cast<int64_t>((o.*kFuente)().color));
             },
             nullptr)
      .SinCarga()
      .Aparte();
}
template <Fuente kFuente>
constexpr columnas::Columna<TMonitorCocina> FuenteSize(const ColumnasFuente& columnas) {
  return F::Propia(
             columnas.size, columnas::Tipo::Entero,
             [](const TMonitorCocina& o) {
               return Variant(static_cast<int64_t>((o.*kFuente)().size));
             },
             nullptr)
      .SinCarga()
      .Aparte();
}

// A font stored as name, colour and size columns; an empty name leaves the
// font as it is.
void LeerFuente(db::Command& row, const std::string& prefijo, TFuenteBoton& fuente) {
  // The name decides whether the row stores a font at all; colour and size are read only when it
  // is present.
  const std::string nombre = row.FieldByName(prefijo + "FONTNAME").AsString();
  if (nombre.empty()) return;
  fuente.nombre = nombre;
  fuente.color = row.FieldByName(prefijo + "FONTCOLOR").AsInteger();
  fuente.size = static_cast<int16_t>(row.FieldByName(prefijo + "FONTSIZE").AsInteger());
  // The style is not stored in any column, so a loaded font always has style 0.
  fuente.estilo = 0;
}

}  // namespace

// MONITORCOCINA's row, every column required; the fonts' columns are read
// by hand, the rest in this order.
struct TMonitorCocina::Columnas {
  using T = columnas::Tabla<TMonitorCocina, &TMonitorCocina::d_>;
  // Cargar, CheckAnchos and AsignarParametros all go through this table. The code and description
  // use the base class's accessors with their own widths. The other Datos members map straight to
  // their columns, and the path and TTS text are capped at 255.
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
          columnas::Regla::Normal, kAnchoDescripcion),
      T::De<&Datos::modo>("MODO"),
      T::De<&Datos::anchoComanda>("ANCHOCOMANDA"),
      T::De<&Datos::tipoAviso>("TIPOAVISO"),
      T::De<&Datos::pathSonidoAviso>("PATHSONIDOAVISO", 255),
      T::De<&Datos::textoTTSAviso>("TEXTOTTSAVISO", 255),
      T::De<&Datos::maxTiempoPreparacion>("MAXTIEMPOPREPARACION"),
      T::De<&Datos::idxVoice>("IDXVOICE"),
      T::De<&Datos::ultHoraFinal>("ULTHORAFINAL"),
      FuenteNombre<&TMonitorCocina::GetHeaderFont>(kCabecera),
      FuenteColor<&TMonitorCocina::GetHeaderFont>(kCabecera),
      FuenteSize<&TMonitorCocina::GetHeaderFont>(kCabecera),
      FuenteNombre<&TMonitorCocina::GetContentFont>(kContenido),
      FuenteColor<&TMonitorCocina::GetContentFont>(kContenido),
      FuenteSize<&TMonitorCocina::GetContentFont>(kContenido),
  };

  // The statements as the ERP's other programs have always written them,
  // one line of text each.
  static constexpr const char* kTextoInsert =
      "INSERT INTO MONITORCOCINA (CODMON_, DESCMON, MODO, ANCHOCOMANDA, TIPOAVISO, "
      "PATHSONIDOAVISO, TEXTOTTSAVISO, MAXTIEMPOPREPARACION, IDXVOICE,\n"
      "ULTHORAFINAL, HEADERFONTNAME, HEADERFONTCOLOR, HEADERFONTSIZE, CONTENTFONTNAME, "
      "CONTENTFONTCOLOR, CONTENTFONTSIZE)\n"
      "VALUES\n"
      "(:CODMON_, :DESCMON, :MODO, :ANCHOCOMANDA, :TIPOAVISO, :PATHSONIDOAVISO, :TEXTOTTSAVISO, "
      ":MAXTIEMPOPREPARACION, :IDXVOICE,\n"
      ":ULTHORAFINAL, :HEADERFONTNAME, :HEADERFONTCOLOR, :HEADERFONTSIZE, :CONTENTFONTNAME, "
      ":CONTENTFONTCOLOR, :CONTENTFONTSIZE)";
  // CODMON_ is bound from the same table entry as in the insert, so here it selects the row
  // instead of setting it.
  static constexpr const char* kTextoUpdate =
      "UPDATE MONITORCOCINA SET DESCMON=:DESCMON, MODO=:MODO, ANCHOCOMANDA=:ANCHOCOMANDA, "
      "TIPOAVISO=:TIPOAVISO, PATHSONIDOAVISO=:PATHSONIDOAVISO, TEXTOTTSAVISO=:TEXTOTTSAVISO, "
      "MAXTIEMPOPREPARACION=:MAXTIEMPOPREPARACION, IDXVOICE=:IDXVOICE,\n"
      "ULTHORAFINAL=:ULTHORAFINAL, HEADERFONTNAME=:HEADERFONTNAME, "
      "HEADERFONTCOLOR=:HEADERFONTCOLOR, HEADERFONTSIZE=:HEADERFONTSIZE, "
      "CONTENTFONTNAME=:CONTENTFONTNAME, CONTENTFONTCOLOR=:CONTENTFONTCOLOR, "
      "CONTENTFONTSIZE=:CONTENTFONTSIZE\n"
      "WHERE CODMON_ = :CODMON_";
  static inline const columnas::Registro kRegistroInsert{"MONITORCOCINA", "insert", kTextoInsert,
                                                         kTabla};
  static inline const columnas::Registro kRegistroUpdate{"MONITORCOCINA", "update", kTextoUpdate,
                                                         kTabla};
};

// Sets the base class's table, key and link-table names, then Clear gives the starting mode, alert
// and fonts.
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
  // The base class is cleared first, so a monitor-specific default is never overwritten by it.
  TDispositivoSalida::Clear();
  // The preparation time, the order's width and the voice stay.
  const Datos nuevo;
  // The defaults come from a fresh Datos: mode 0, alert type 1 and last-hour value 4.
  d_.modo = nuevo.modo;
  d_.tipoAviso = nuevo.tipoAviso;
  d_.pathSonidoAviso.clear();
  d_.textoTTSAviso.clear();
  d_.ultHoraFinal = nuevo.ultHoraFinal;
  headerFont_ = FuentePorDefecto();
  contentFont_ = FuentePorDefecto();
}

void TMonitorCocina::SetDatos(db::Command& row) {
  // Clear comes first so that a font whose name column is empty ends up as the default font, not
  // the previous row's font.
  Clear();
  columnas::Cargar<TMonitorCocina>(Columnas::kTabla, *this, row);
  // A stored 0 or any negative value becomes kUltHoraFinalPorDefecto, which is 4.
  if (d_.ultHoraFinal < 1) d_.ultHoraFinal = kUltHoraFinalPorDefecto;
  LeerFuente(row, "HEADER", headerFont_);
  LeerFuente(row, "CONTENT", contentFont_);
  SetFlags(false, false, true);
}

int TMonitorCocina::Escribir(db::Statement& sql, const char* texto) {
  // The statement may still be open from an earlier use, so it is closed before its text is
  // replaced.
  sql.Close();
  // Every width is checked before the statement is touched: a text longer
  // than its column names the field and nothing is written.
  columnas::CheckAnchos<TMonitorCocina>(Columnas::kTabla, *this, Columnas::kTextoInsert);
  sql.SetSQL(texto);
  // Parameters are bound only after SetSQL has given the statement its placeholders.
  columnas::AsignarParametros<TMonitorCocina>(Columnas::kTabla, *this, sql);
  return sql.Execute();
}

int TMonitorCocina::Insert(db::Statement& sql) {
  const int rows = Escribir(sql, Columnas::kTextoInsert);
  SetFlags(false, false, false);
  return rows;
}

int TMonitorCocina::Update(db::Statement& sql) {
  const int rows = Escribir(sql, Columnas::kTextoUpdate);
  SetFlags(false, false, true);
  return rows;
}

int TMonitorCocina::FindCodigo(db::Query& query, bool porNombre) {
  query.Close();
  // A value longer than its column names no stored device.
  const std::string& valor = porNombre ? descripcion_ : codigo_;
  // The value is checked against the column it will be compared with: 60 for DESCMON,
  // kLongitudCodigo for the code.
  if (!columnwidth::Fits(valor, porNombre ? kAnchoDescripcion : kLongitudCodigo)) return 0;
  query.SetSQL("SELECT CODMON_ FROM MONITORCOCINA");
  const char* columna = porNombre ? "DESCMON" : "CODMON_";
  // The parameter has the column's name, for example "WHERE DESCMON = :DESCMON".
  query.AddSQL(std::string("WHERE ") + columna + " = :" + columna);
  query.ParamByName(columna).SetString(valor);
  return TomarPrimerCodigo(query, "CODMON_");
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
  // The article list belongs to this monitor and is emptied, not copied from the other one.
  ClearArticulos();
}

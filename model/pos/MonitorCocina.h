#pragma once
#include <cstdint>
#include <string>

#include "model/articles/FuenteBoton.h"
#include "model/pos/DispositivoSalida.h"

// A kitchen monitor (table MONITORCOCINA): how it lays out and announces the
// orders sent to it, and the fonts of its header and content.
class TMonitorCocina : public TDispositivoSalida {
public:
  // Both fonts of a monitor that stores none.
  static TFuenteBoton FuentePorDefecto() {
    return {"Arial", TFuenteBoton::kColorTextoVentana, 11, 0};
  }
  // What a stored ULTHORAFINAL below 1 stands for.
  static constexpr int16_t kUltHoraFinalPorDefecto = 4;

  TMonitorCocina();
  ~TMonitorCocina() override;

  // Back to a new monitor's mode, alert and fonts; preparation time, order
  // width and voice stay.
  void Clear() override;
  // Clears the monitor, then reads every column of a MONITORCOCINA row; a
  // font whose name column is empty keeps the default font.
  void SetDatos(db::Command& row) override;
  // A new row; the three flags cleared. A text longer than its column (the
  // font names included) is refused naming it, before anything is written.
  int Insert(db::Statement& sql) override;
  // Every column but the code, in the code's row. Loaded.
  int Update(db::Statement& sql) override;
  // By the description (DESCMON) or by the code.
  int FindCodigo(db::Query& query, bool porNombre) override;
  // Copies the other monitor's settings except the preparation time and the
  // voice, not the state flags, and empties this monitor's article list.
  void Assign(const TMonitorCocina& other);

  int16_t GetModo() const { return d_.modo; }
  void SetModo(int16_t value) { d_.modo = value; }
  int16_t GetTipoAviso() const { return d_.tipoAviso; }
  void SetTipoAviso(int16_t value) { d_.tipoAviso = value; }
  const std::string& GetPathSonidoAviso() const { return d_.pathSonidoAviso; }
  void SetPathSonidoAviso(std::string value) { d_.pathSonidoAviso = std::move(value); }
  const std::string& GetTextoTTSAviso() const { return d_.textoTTSAviso; }
  void SetTextoTTSAviso(std::string value) { d_.textoTTSAviso = std::move(value); }
  int16_t GetMaxTiempoPreparacion() const { return d_.maxTiempoPreparacion; }
  void SetMaxTiempoPreparacion(int16_t value) { d_.maxTiempoPreparacion = value; }
  int16_t GetUltHoraFinal() const { return d_.ultHoraFinal; }
  void SetUltHoraFinal(int16_t value) { d_.ultHoraFinal = value; }
  int16_t GetAnchoComanda() const { return d_.anchoComanda; }
  void SetAnchoComanda(int16_t value) { d_.anchoComanda = value; }
  int16_t GetIdxVoice() const { return d_.idxVoice; }
  void SetIdxVoice(int16_t value) { d_.idxVoice = value; }

  TFuenteBoton& GetHeaderFont() { return headerFont_; }
  const TFuenteBoton& GetHeaderFont() const { return headerFont_; }
  TFuenteBoton& GetContentFont() { return contentFont_; }
  const TFuenteBoton& GetContentFont() const { return contentFont_; }

private:
  struct Columnas;  // the column table, in the source

  int Escribir(db::Statement& sql, const char* texto);

  struct Datos {
    int16_t modo = 0;
    int16_t tipoAviso = 1;
    std::string pathSonidoAviso;
    std::string textoTTSAviso;
    int16_t maxTiempoPreparacion = 0;
    int16_t ultHoraFinal = kUltHoraFinalPorDefecto;
    int16_t anchoComanda = 270;
    int16_t idxVoice = 0;
  };

  Datos d_;
  // Each font spreads over a name, a colour and a size column: by hand.
  TFuenteBoton headerFont_ = FuentePorDefecto();
  TFuenteBoton contentFont_ = FuentePorDefecto();
};

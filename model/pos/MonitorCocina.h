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
  // Copies the other monitor's settings except the preparation time and the
  // voice; not the state flags.
  void Assign(const TMonitorCocina& other);

  int16_t GetModo() const { return modo_; }
  void SetModo(int16_t value) { modo_ = value; }
  int16_t GetTipoAviso() const { return tipoAviso_; }
  void SetTipoAviso(int16_t value) { tipoAviso_ = value; }
  const std::string& GetPathSonidoAviso() const { return pathSonidoAviso_; }
  void SetPathSonidoAviso(std::string value) { pathSonidoAviso_ = std::move(value); }
  const std::string& GetTextoTTSAviso() const { return textoTTSAviso_; }
  void SetTextoTTSAviso(std::string value) { textoTTSAviso_ = std::move(value); }
  int16_t GetMaxTiempoPreparacion() const { return maxTiempoPreparacion_; }
  void SetMaxTiempoPreparacion(int16_t value) { maxTiempoPreparacion_ = value; }
  int16_t GetUltHoraFinal() const { return ultHoraFinal_; }
  void SetUltHoraFinal(int16_t value) { ultHoraFinal_ = value; }
  int16_t GetAnchoComanda() const { return anchoComanda_; }
  void SetAnchoComanda(int16_t value) { anchoComanda_ = value; }
  int16_t GetIdxVoice() const { return idxVoice_; }
  void SetIdxVoice(int16_t value) { idxVoice_ = value; }
  TFuenteBoton& GetHeaderFont() { return headerFont_; }
  const TFuenteBoton& GetHeaderFont() const { return headerFont_; }
  TFuenteBoton& GetContentFont() { return contentFont_; }
  const TFuenteBoton& GetContentFont() const { return contentFont_; }

private:
  int16_t modo_ = 0;
  int16_t tipoAviso_ = 1;
  std::string pathSonidoAviso_;
  std::string textoTTSAviso_;
  int16_t maxTiempoPreparacion_ = 0;
  int16_t ultHoraFinal_ = kUltHoraFinalPorDefecto;
  int16_t anchoComanda_ = 270;
  int16_t idxVoice_ = 0;
  TFuenteBoton headerFont_ = FuentePorDefecto();
  TFuenteBoton contentFont_ = FuentePorDefecto();
};

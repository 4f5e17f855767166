#pragma once
#include <string>

#include "model/core/ObjetoGestion.h"

// An output device of the point of sale: a printer or a kitchen monitor,
// known by a text code of up to eight characters and a description. The
// articles keep lists of the devices their orders go to and write only the
// device's code into their link table.
class TDispositivoSalida : public TObjetoGestion {
public:
  static constexpr size_t kLongitudCodigo = 8;

  TDispositivoSalida();
  ~TDispositivoSalida() override;

  // Code and description empty; new, neither modified nor loaded.
  void Clear() override;
  Variant GetCodigo() const override;  // always a text
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override;  // the description

  const std::string& GetCodigoDispositivo() const { return codigo_; }
  void SetCodigoDispositivo(std::string codigo) { codigo_ = std::move(codigo); }
  const std::string& GetDescripcion() const { return descripcion_; }
  void SetDescripcion(std::string descripcion) { descripcion_ = std::move(descripcion); }
  // The table that links articles to devices of this kind.
  const std::string& GetTablaEnlace() const { return tablaEnlace_; }

protected:
  std::string codigo_;
  std::string descripcion_;
  std::string tablaEnlace_;
};

#pragma once
#include <cstdint>

// What a customer advance due and a supplier advance due share: the reference
// of the document that uses the advance and whether it went through the
// portfolio. Each kind adds its own party and document.
class TVtoAnticipo {
public:
  TVtoAnticipo() = default;
  virtual ~TVtoAnticipo() = default;
  TVtoAnticipo(const TVtoAnticipo&) = delete;
  TVtoAnticipo& operator=(const TVtoAnticipo&) = delete;

  void SetConCartera(int32_t value) { conCartera_ = value; }
  void SetTipoRef(int32_t value) { tipoRef_ = value; }
  void SetSerieRef(int32_t value) { serieRef_ = value; }
  void SetNumDocRef(int32_t value) { numDocRef_ = value; }
  void SetImporteRef(double value) { importeRef_ = value; }
  void SetFacturaRef(int32_t value) { facturaRef_ = value; }
  int32_t GetConCartera() const { return conCartera_; }
  int32_t GetTipoRef() const { return tipoRef_; }
  int32_t GetSerieRef() const { return serieRef_; }
  int32_t GetNumDocRef() const { return numDocRef_; }
  double GetImporteRef() const { return importeRef_; }
  int32_t GetFacturaRef() const { return facturaRef_; }

private:
  int32_t tipoRef_ = 0;
  int32_t serieRef_ = 0;
  int32_t numDocRef_ = 0;
  double importeRef_ = 0;
  int32_t facturaRef_ = 0;
  int32_t conCartera_ = 0;
};

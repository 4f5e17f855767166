#pragma once
#include <cstdint>
#include <memory>

class TCliente;
class TSalidaAlmacen;

// A customer advance due (link table VTOANTICOBRO) as the stock documents hold it in
// their advance and due-reference lists: the reference of the document that
// uses the advance, the party, and the document the advance was paid on
// (not owned). The due itself is completed by the treasury.
class TVtoAnticipoCobro {
public:
  TVtoAnticipoCobro();
  virtual ~TVtoAnticipoCobro();
  TVtoAnticipoCobro(const TVtoAnticipoCobro&) = delete;
  TVtoAnticipoCobro& operator=(const TVtoAnticipoCobro&) = delete;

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

  TCliente& GetTercero() { return *tercero_; }
  TSalidaAlmacen* GetDocumento() const { return documento_; }
  void SetDocumento(TSalidaAlmacen* documento) { documento_ = documento; }

private:
  int32_t tipoRef_ = 0;
  int32_t serieRef_ = 0;
  int32_t numDocRef_ = 0;
  double importeRef_ = 0;
  int32_t facturaRef_ = 0;
  int32_t conCartera_ = 0;
  std::unique_ptr<TCliente> tercero_;
  TSalidaAlmacen* documento_ = nullptr;
};

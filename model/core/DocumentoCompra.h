#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/core/Documento.h"

class TLocalizador;
class TProveedor;
class TTurno;
class TVendedor;

// The base of the purchase invoice: the document that bills a supplier. It
// adds the shift, salesperson and locator every document carries, the
// supplier it owns and the header amounts the invoice stores.
class TDocumentoCompra : public TDocumento {
public:
  TDocumentoCompra();
  ~TDocumentoCompra() override;

  // Copies the invoice header from the current row.
  virtual void SetDatos(db::Command& row) = 0;
  // Loads the invoice's delivery notes.
  virtual void LoadLineas(db::Query& query) = 0;
  // Releases the invoice's delivery notes; rows affected.
  virtual int DeleteLineas(db::Statement& sql) = 0;

  TTurno& GetTurno() { return *turno_; }
  const TTurno& GetTurno() const { return *turno_; }
  TVendedor& GetVendedor() { return *vendedor_; }
  const TVendedor& GetVendedor() const { return *vendedor_; }
  TLocalizador& GetLocalizador() { return *localizador_; }
  const TLocalizador& GetLocalizador() const { return *localizador_; }
  TProveedor& GetProveedor() { return *proveedor_; }
  const TProveedor& GetProveedor() const { return *proveedor_; }

  // ---- setters, memory only
  void SetCodigoProveedor(std::string value) { CODIGOPROVEEDOR = std::move(value); }
  void SetPorDto(double value) { PORDTO = value; }
  void SetImporteDto(double value) { IMPORTEDTO = value; }
  void SetSubtotal(double value) { SUBTOTAL = value; }
  void SetTotalIva(double value) { TOTALIVA = value; }
  void SetTotalRecargo(double value) { TOTALRECARGO = value; }
  void SetBase1(double value) { BASE1 = value; }
  void SetBase2(double value) { BASE2 = value; }
  void SetBase3(double value) { BASE3 = value; }
  void SetBaseExenta(double value) { BASEEXENTA = value; }
  void SetIva1(double value) { IVA1 = value; }
  void SetIva2(double value) { IVA2 = value; }
  void SetIva3(double value) { IVA3 = value; }
  void SetRecargo1(double value) { RECARGO1 = value; }
  void SetRecargo2(double value) { RECARGO2 = value; }
  void SetRecargo3(double value) { RECARGO3 = value; }

  // ---- header fields, read and written directly by the purchase invoice
  // The supplier code kept with the invoice, taken from its first delivery
  // note's supplier.
  std::string CODIGOPROVEEDOR;
  double PORDTO = 0;
  double IMPORTEDTO = 0;
  double SUBTOTAL = 0;
  double TOTALIVA = 0;
  double TOTALRECARGO = 0;
  double BASE1 = 0;
  double BASE2 = 0;
  double BASE3 = 0;
  double BASEEXENTA = 0;
  double IVA1 = 0;
  double IVA2 = 0;
  double IVA3 = 0;
  double RECARGO1 = 0;
  double RECARGO2 = 0;
  double RECARGO3 = 0;

private:
  std::unique_ptr<TTurno> turno_;
  std::unique_ptr<TVendedor> vendedor_;
  std::unique_ptr<TLocalizador> localizador_;
  std::unique_ptr<TProveedor> proveedor_;
};

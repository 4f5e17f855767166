#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/core/CabeceraDocumento.h"
#include "model/core/Documento.h"

class TLocalizador;
class TProveedor;
class TTurno;
class TVendedor;

// The base of the purchase invoice: the document that bills a supplier. It
// adds the shift, salesperson and locator every document carries, the
// supplier it owns and the header amounts the invoice stores.
class TDocumentoCompra : public TDocumento, public TImportesIva {
public:
  TDocumentoCompra();
  ~TDocumentoCompra() override;

  // Copies the invoice header from the current row.
  virtual void SetDatos(db::Command& row) = 0;
  // Loads the invoice's delivery notes; the notes found.
  virtual int LoadLineas(db::Query& query) = 0;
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

  // ---- setters, memory only; the amounts' are TImportesIva's
  void SetCodigoProveedor(std::string value) { CODIGOPROVEEDOR = std::move(value); }

  // ---- header fields, read and written directly by the purchase invoice
  // The supplier code kept with the invoice, taken from its first delivery
  // note's supplier.
  std::string CODIGOPROVEEDOR;

private:
  std::unique_ptr<TTurno> turno_;
  std::unique_ptr<TVendedor> vendedor_;
  std::unique_ptr<TLocalizador> localizador_;
  std::unique_ptr<TProveedor> proveedor_;
};

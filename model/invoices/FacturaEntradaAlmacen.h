#pragma once
#include <string>

#include "model/core/DocumentoCompra.h"
#include "platform/core/DateTime.h"

// A purchase invoice (table FACTURACOMPRA), so far as far as its dues use it:
// series and number (the bases'), its date and the supplier's reference, and
// the supplier. Its stored operations do nothing and return 0 for now.
class TFacturaEntradaAlmacen : public TDocumentoCompra {
public:
  TFacturaEntradaAlmacen();
  ~TFacturaEntradaAlmacen() override;

  int Delete(db::Statement&) override { return 0; }
  int Update(db::Statement&) override { return 0; }
  int Insert(db::Statement&) override { return 0; }
  int Select(db::Query&) override { return 0; }
  void ClearLineas() override {}
  void EmptyHook13() override {}
  std::string GetDescripcion() const override { return {}; }
  void SetDatos(db::Command&) override {}
  void LoadLineas(db::Query&) override {}
  int DeleteLineas(db::Statement&) override { return 0; }

  void SetFecha(TDateTime value) { FECHA = value; }
  TDateTime GetFecha() const { return FECHA; }
  void SetReferencia(std::string value) { REFERENCIA = std::move(value); }
  const std::string& GetReferencia() const { return REFERENCIA; }

  TDateTime FECHA = 0;
  std::string REFERENCIA;
};

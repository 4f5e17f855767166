#pragma once
#include <string>

#include "model/core/DocumentoVenta.h"

// A sales invoice (table FACTURA), so far as far as its dues use it: series,
// number, closing date, customer and the till of its shift, all the bases'.
// Its stored operations do nothing and return 0 for now.
class TFacturaSalidaAlmacen : public TDocumentoVenta {
public:
  TFacturaSalidaAlmacen();
  ~TFacturaSalidaAlmacen() override;

  int Delete(db::Statement&) override { return 0; }
  int Update(db::Statement&) override { return 0; }
  int Insert(db::Statement&) override { return 0; }
  int Select(db::Query&) override { return 0; }
  void ClearLineas() override {}
  void EmptyHook13() override {}
  std::string GetDescripcion() const override { return {}; }
  void SetDatos(db::Command&) override {}
  bool ReloadCabecera(db::Query&) override { return false; }
  int LoadLineas(db::Query&) override { return 0; }
  int DeleteLineas(db::Statement&) override { return 0; }
};

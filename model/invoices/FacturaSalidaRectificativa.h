#pragma once
#include <memory>

#include "model/invoices/FacturaSalidaAlmacen.h"

// A rectifying sales invoice: a sales invoice, stored in FACTURA like any
// other, whose row names the invoice it corrects (SERIEFRA_RECTIFICADA_,
// NUMFRA_RECTIFICADA_). The caller fills FacturaRectificada with that
// invoice's series and number before saving; nothing else of it is used.
class TFacturaSalidaRectificativa : public TFacturaSalidaAlmacen {
public:
  TFacturaSalidaRectificativa();
  ~TFacturaSalidaRectificativa() override;

  // Both refuse a rectified invoice that does not exist with a box ("¡La
  // factura a rectificar no existe!") and 0, before anything is written.
  // Otherwise the sales invoice's save, then the rectified invoice's key
  // and, for an invoice without dues, the rectified invoice's collected
  // state; the rows of the last statement. Update answers 0, with nothing of
  // the call left, when the sales invoice's part fails.
  int Insert(db::Statement& sql) override;
  int Update(db::Statement& sql) override;
  // The sales invoice's load, and a fresh FacturaRectificada with the
  // series and number the row names (not selected).
  void SetDatos(db::Command& row) override;
  int SetDatosLista(db::Command& row) override;

  std::unique_ptr<TFacturaSalidaAlmacen> FacturaRectificada;

private:
  // The check and the two statements after the sales invoice's own save.
  bool ExisteRectificada(db::Statement& sql, const char* titulo);
  int GuardarRectificada(db::Statement& sql);
  void CargarRectificada(db::Command& row);
};

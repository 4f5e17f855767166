#include "model/treasury/VtoAnticipo.h"

#include <type_traits>

#include "model/core/RowFields.h"
#include "model/treasury/MvtoCarteraCobro.h"
#include "model/treasury/MvtoCarteraPago.h"
#include "platform/db/Query.h"

namespace {

template <class V>
V Valor(db::Command& row, const char* nombre) {
  db::Field* f = rowfields::Find(row, nombre);
  if (!f || f->IsNull()) return V(0);
  if constexpr (std::is_floating_point_v<V>)
    return f->AsDouble();
  else
    return f->AsInteger();
}

}  // namespace

void TVtoAnticipo::SetDatos(db::Command& row) {
  TVencimiento::SetDatos(row);
  tipoRef_ = Valor<int32_t>(row, "TIPO_REF");
  serieRef_ = Valor<int32_t>(row, "SERIE_REF");
  numDocRef_ = Valor<int32_t>(row, "NUMDOC_REF");
  facturaRef_ = Valor<int32_t>(row, "FACTURA_REF");
  importeRef_ = Valor<double>(row, "IMPORTE_REF");
}

std::unique_ptr<TMovimientoCartera> TVtoAnticipo::MovimientoInicial(bool deudor) {
  std::unique_ptr<TMovimientoCartera> movimiento;
  if (deudor) {
    movimiento = std::make_unique<TMvtoCarteraCobro>();
    movimiento->SetDebe(IMPORTE);
  } else {
    movimiento = std::make_unique<TMvtoCarteraPago>();
    movimiento->SetHaber(IMPORTE);
  }
  movimiento->SetFecha(FECHA);
  movimiento->SetTextoConcepto(CONCEPTO);
  movimiento->SetNumero(1);
  movimiento->SetVencimiento(this);
  return movimiento;
}

int TVtoAnticipo::Cargar(db::Query& query, const char* texto,
                         const std::function<void(db::Query&)>& cargar) {
  query.SetSQL(texto);
  query.ParamByName("VENCIMIENTO_").SetInteger(VENCIMIENTO_);
  query.Open();
  int rows = 0;
  if (!query.IsEmpty()) {
    SetDatos(query);
    cargar(query);
    SetNuevo(false);
    SetModificado(false);
    query.Last();
    rows = query.RecordCount();
  }
  query.Close();
  return rows;
}

#include "model/documents/AlbaranVenta.h"

#include "model/invoices/LineaAlmacen.h"

TAlbaranVenta::TAlbaranVenta() {
  TIPO_ = 10;
  SetNombreClase("TAlbaranVenta");
}

std::optional<TDocumento::TDatosPuntos> TAlbaranVenta::GetDatosPuntos() const {
  TDatosPuntos datos;
  datos.total = GetTotal();
  datos.fecha = FECHA;
  for (const TLineaAlmacen& linea : GetLineas()) {
    datos.lineas.push_back({linea.GetArticulo(), linea.GetSubFamilia(), linea.GetMarca(),
                            linea.GetImporteTotal() + linea.GetImporteIva() +
                                linea.GetImporteRecargo() + linea.GetImpIvaTasas() +
                                linea.GetImpRecargoTasas()});
  }
  return datos;
}

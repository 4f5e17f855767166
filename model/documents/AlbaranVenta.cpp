#include "model/documents/AlbaranVenta.h"

#include "model/articles/Articulo.h"
#include "model/articles/Marca.h"
#include "model/articles/SubFamilia.h"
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
    // The codes the loyalty rules match are the article's.
    const TArticulo& articulo = linea.GetArticulo();
    const TSubFamilia* subFamilia = articulo.GetSubFamilia();
    datos.lineas.push_back(
        {articulo.GetArticulo(), subFamilia ? subFamilia->GetSubFamilia() : std::string(),
         articulo.GetMarca().GetCodigoMarca(),
         linea.GetImporteTotal() + linea.GetImporteIva() + linea.GetImporteRecargo() +
             linea.GetImpIvaTasas() + linea.GetImpRecargoTasas()});
  }
  return datos;
}

#include "partners/core/ArticuloAlmacen.h"

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/core/ColumnWidth.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogService.h"

bool AddArticuloAlmacen(db::Query& query, TArticulo& articulo, const std::string& almacen) {
  TAlmacen existe;
  existe.SetCodigoAlmacen(almacen);
  query.Close();
  // A code wider than the column names no warehouse; bound as it is, the
  // database would refuse it as a truncation instead of finding nothing.
  const bool hay = !almacen.empty() && columnwidth::Fits(almacen, TAlmacen::kAnchoCodigo) &&
                   existe.Select(query) > 0;
  query.Close();
  if (!hay) {
    ui::ShowMessage("Alta Artículo Almacén", "No existe almacén para dar de alta el artículo.",
                    ui::MsgIcon::Stop, ui::mbOK);
    return false;
  }
  return articulo.RegistrarEnAlmacen(almacen);
}

/*
 * The payables version of the portfolio loads, covering supplier invoice dues and supplier
 * advances. With an owner set, both are narrowed to one supplier by binding its code as a text
 * PROVEEDOR_ parameter. Each invoice row adopts a payable due, gets a purchase invoice built from
 * the row's keys when FACTURA_ is set, and appends its movement. Advance rows go through
 * AnadirAnticipo with the goods-in note's number. The full load clears the list, walks the invoice
 * dues, then appends the advances.
 */
#include "model/treasury/CarteraPagos.h"

#include <memory>
#include <string>

#include "model/core/EntradaAlmacen.h"
#include "model/core/Serie.h"
#include "model/invoices/FacturaEntradaAlmacen.h"
#include "model/parties/Proveedor.h"
#include "model/treasury/FilaCartera.h"
#include "model/treasury/VencimientoPago.h"
#include "model/treasury/VtoAnticipoPago.h"
#include "platform/db/Query.h"

namespace {

// The party columns are cast to the widths PROVEEDOR and CLIENTE give them,
// so that the code and the name read back as the texts they are.
constexpr const char* kVencimientos =
    "SELECT M.FECHA, M.TIPO_, M.CONCEPTO_, M.VENCIMIENTO_, M.NUMERO, M.CONCEPTO, DEBE, HABER, "
    "M.CONTABILIZADO, M.CONTRAPARTIDA, V.PROVEEDOR_, V.SERIE_, V.FACTURA_, V.NUMERO, VTO.IMPORTE, "
    "\n"
    "V.PAGADO, V.REMESA_, C.PARTIDA, VTO.CONTABILIZADO AS VTOCONTABILIZADO, M.SUBTIPO, M.USADO, "
    "M.VTO_REF, M.NUM_REF, M.VENDEDOR_, VTO.TIPOPAGO, VTO.REMESADO, VTO.DEVUELTO, F.FECHA AS "
    "FECHA_DOC\n"
    "FROM (MOVIMIENTOCARTERA M JOIN VENCIMIENTOPAGO V ON M.VENCIMIENTO_=V.VENCIMIENTO_ JOIN "
    "VENCIMIENTO VTO ON VTO.VENCIMIENTO_=V.VENCIMIENTO_) \n"
    "LEFT OUTER JOIN CONCEPTOCARTERA C ON M.CONCEPTO_=C.CONCEPTO_ AND M.TIPO_=C.TIPO_\n"
    "LEFT OUTER JOIN FACTURACOMPRA F ON F.SERIEFAC_=V.SERIE_ AND F.FACTURA_=V.FACTURA_";
constexpr const char* kVencimientosOrden =
    "ORDER BY M.VENCIMIENTO_ ASC, M.NUMERO ASC, M.FECHA DESC";

// Unlike the receivable statement, ENTRADAALMACEN is an inner join here, so an advance with no
// matching goods-in note is not returned. WHERE M.NUMERO>1 is already in place, so the supplier
// filter starts with AND.
constexpr const char* kAnticipos =
    "SELECT M.FECHA, M.TIPO_, M.CONCEPTO_, M.VENCIMIENTO_, M.NUMERO, \n"
    "M.CONCEPTO, M.DEBE, M.HABER, M.CONTABILIZADO, M.CONTRAPARTIDA, SUBTIPO,USADO,VTO_REF,NUM_REF, "
    "\n"
    "CAST(V.PROVEEDOR_ AS VARCHAR(10)) AS TERCERO, CAST(PR.NOMBRE AS VARCHAR(80)) AS NOMTERCERO, \n"
    "PR.CTACONANTICIPOS AS CTACON, V.SERIE_, v.numeroentrada_, v.tipo_ as tipodoc, V.NUMERO, "
    "VTO.IMPORTE,\n"
    "C.PARTIDA, VTO.CONTABILIZADO AS VTOCONTABILIZADO, M.SUBTIPO, M.USADO, M.VTO_REF, M.NUM_REF, "
    "M.VENDEDOR_, e.fecha as fecha_doc \n"
    "FROM ((MOVIMIENTOCARTERA M JOIN VTOANTIPAGO V ON M.VENCIMIENTO_=V.VENCIMIENTO_ \n"
    "JOIN VENCIMIENTO VTO ON VTO.VENCIMIENTO_=V.VENCIMIENTO_) LEFT OUTER JOIN CONCEPTOCARTERA C \n"
    "ON M.CONCEPTO_=C.CONCEPTO_ AND M.TIPO_=C.TIPO_) JOIN PROVEEDOR PR ON "
    "PR.PROVEEDOR_=V.PROVEEDOR_ join entradaalmacen e on e.tipo_=v.tipo_ and e.serie_=v.serie_ "
    "and e.numeroentrada_=v.numeroentrada_\n"
    "WHERE M.NUMERO>1";
// Puts the newest movements first, unlike the invoice dues' order.
constexpr const char* kAnticiposOrden = "ORDER BY M.FECHA DESC, M.VENCIMIENTO_ ASC, M.NUMERO ASC";

using filacartera::Entero;
using filacartera::Fecha;
using filacartera::Texto;

}  // namespace

void TCarteraPagos::AsignarProveedor(db::Command& sql) const {
  // The supplier code is bound as text.
  if (proveedor_) sql.ParamByName("PROVEEDOR_").SetString(proveedor_->GetProveedor());
}

std::string TCarteraPagos::TextoVencimientos() const {
  std::string texto = kVencimientos;
  // The base statement has no WHERE of its own.
  if (proveedor_) texto += "\nWHERE V.PROVEEDOR_=:PROVEEDOR_";
  return texto + "\n" + kVencimientosOrden;
}

std::string TCarteraPagos::TextoAnticipos() const {
  std::string texto = kAnticipos;
  if (proveedor_) texto += "\n and V.PROVEEDOR_=:PROVEEDOR_";
  return texto + "\n" + kAnticiposOrden;
}

int TCarteraPagos::LoadMovimientosVencimientos(db::Query& query, bool) {
  ClearMovimientos();
  const int filas = Recorrer(
      query, TextoVencimientos(), [this](db::Command& sql) { AsignarProveedor(sql); },
      [this](db::Query& row) {
        // Adoptar returns the same object, so the cast gives back the payable due.
        auto* v = static_cast<TVencimientoPago*>(Adoptar(std::make_unique<TVencimientoPago>()));
        // Read once and given to both the invoice and the due.
        const std::string proveedor = Texto(row, "PROVEEDOR_");
        if (!row.FieldByName("FACTURA_").IsNull()) {
          TFacturaEntradaAlmacen* factura =
              AdoptarDocumento(std::make_unique<TFacturaEntradaAlmacen>());
          factura->SetNumero(Entero(row, "FACTURA_"));
          factura->GetSerie().SetSerie(Entero(row, "SERIE_"));
          factura->GetProveedor().SetProveedor(proveedor);
          // FECHA_DOC is the purchase invoice's date; it is NULL when no FACTURACOMPRA row
          // matched, but then FACTURA_ is NULL too and this branch is skipped.
          factura->SetFecha(Fecha(row, "FECHA_DOC"));
          v->SetFactura(factura);
        }
        v->GetProveedor().SetProveedor(proveedor);
        // The first letter of PAGADO; NULL or empty gives 0.
        v->SetPagado(Letra(row.FieldByName("PAGADO")));
        LeerVencimiento(*v, row);
        LeerEstadoFactura(*v, row);
        Anadir(v->NuevoMovimiento(), v, row);
      });
  // The advances are appended and their count is dropped, so the result counts invoice rows only.
  LoadMovimientosAnticipos(query);
  return filas;
}

int TCarteraPagos::LoadMovimientosAnticipos(db::Query& query, bool) {
  return Recorrer(
      query, TextoAnticipos(), [this](db::Command& sql) { AsignarProveedor(sql); },
      [this](db::Query& row) {
        // Only the payable side's movements belong in a supplier's account.
        if (Texto(row, "TIPO_") != "P") return;
        // A document for the advance is built only when numeroentrada_ is set and tipodoc is 9 or
        // 10.
        AnadirAnticipo<TVtoAnticipoPago>(row, "numeroentrada_");
      });
}

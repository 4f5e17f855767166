#include "model/treasury/VencimientoPago.h"

#include "model/core/Columnas.h"
#include "model/invoices/FacturaEntradaAlmacen.h"
#include "model/parties/Proveedor.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

constexpr TTextosVencimientoFactura kTextos{
    "Vencimiento pago",
    "VTOPAG",
    "SELECT VTO.VENCIMIENTO_, VTO.TIPO, VTO.FECHA, VTO.CONCEPTO, VTO.IMPORTE, VTO.ESTADO, "
    "VTO.REMESADO, VTO.TIPOPAGO, VTO.REMESA_, VTO.SERIE_, VTO.FACTURA_, CAST(F.FECHA AS DATE) AS "
    "FECHAFACTURA, VTO.NUMERO, VTO.TERCERO_, VTO.NOMTERCERO, VTO.CONTABILIZADO, VTO.COBRO_PAGO, "
    "VTO.CTACONTABLE, F.REFERENCIA AS FACREF, VTO.REFERENCIA, VTO.DEVUELTO\n"
    "FROM VIEW_VENCIMIENTOS VTO LEFT OUTER JOIN FACTURACOMPRA F ON VTO.SERIE_=F.SERIEFAC_ AND "
    "VTO.FACTURA_=F.FACTURA_\n"
    "WHERE VTO.VENCIMIENTO_=:VENCIMIENTO_",
    "INSERT INTO VENCIMIENTOPAGO (PROVEEDOR_, SERIE_,FACTURA_,NUMERO,VENCIMIENTO_,PAGADO) VALUES "
    "(:PROVEEDOR_,:SERIE_,:FACTURA_,:NUMERO,:VENCIMIENTO_,:PAGADO)",
    "SELECT numero FROM vencimientopago WHERE serie_=:serie_ AND factura_=:factura_ ORDER BY "
    "numero ASC;",
    "SELECT SUM(HABER) as suma_haber, SUM(DEBE) AS suma_debe\n"
    "FROM MOVIMIENTOCARTERA\n"
    "WHERE VENCIMIENTO_=:VENCIMIENTO_",
    "DELETE FROM MOVIMIENTOCARTERA WHERE TIPO_='P' AND VENCIMIENTO_=:VENCIMIENTO_ AND NUMERO>1",
    "UPDATE VENCIMIENTOPAGO SET PAGADO=:PAGADO WHERE VENCIMIENTO_=:VENCIMIENTO_",
    "PAGADO",
    "Eliminar vencimiento de pago",
    "No se puede eliminar un vencimiento pagado (",
};
// The insert, bound by hand from the due and its document.
const columnas::Registro kRegistro{"VENCIMIENTOPAGO", "insert", kTextos.insert};

}  // namespace

TVencimientoPago::TVencimientoPago() : TVencimientoFactura(kTextos) {}

TVencimientoPago::~TVencimientoPago() = default;

void TVencimientoPago::LeerFactura(TFacturaEntradaAlmacen& factura, db::Query& row) const {
  factura.SetFecha(row.FieldByName("FECHAFACTURA").AsDateTime());
  factura.SetReferencia(row.FieldByName("FACREF").AsString());
}

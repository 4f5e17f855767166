#include "model/treasury/VencimientoCobro.h"

#include "model/core/Columnas.h"
#include "model/invoices/FacturaSalidaAlmacen.h"
#include "model/parties/Cliente.h"
#include "model/pos/Caja.h"
#include "model/pos/Turno.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

constexpr TTextosVencimientoFactura kTextos{
    "Vencimiento cobro",
    "VTOCOB",
    "SELECT VTO.VENCIMIENTO_, VTO.TIPO, VTO.FECHA, VTO.CONCEPTO, VTO.IMPORTE, VTO.ESTADO, "
    "VTO.REMESADO, VTO.TIPOPAGO, VTO.REMESA_, VTO.SERIE_, VTO.FACTURA_, CAST(F.FECHACIERRE AS "
    "DATE) AS FECHAFACTURA, VTO.NUMERO, VTO.TERCERO_, VTO.NOMTERCERO, VTO.CONTABILIZADO, "
    "VTO.COBRO_PAGO, VTO.CTACONTABLE, VTO.REFERENCIA, F.CAJA_, VTO.DEVUELTO\n"
    "FROM VIEW_VENCIMIENTOS VTO LEFT OUTER JOIN FACTURA F ON VTO.SERIE_=F.SERIE_ AND "
    "VTO.FACTURA_=F.FACTURA_\n"
    "WHERE VTO.VENCIMIENTO_=:VENCIMIENTO_",
    "INSERT INTO VENCIMIENTOCOBRO (CLIENTE_, SERIE_,FACTURA_,NUMERO,VENCIMIENTO_,COBRADO) VALUES "
    "(:CLIENTE_,:SERIE_,:FACTURA_,:NUMERO,:VENCIMIENTO_,:COBRADO)",
    "SELECT numero FROM vencimientocobro WHERE serie_=:serie_ AND factura_=:factura_ ORDER BY "
    "numero ASC;",
    "SELECT SUM(DEBE) as suma_debe, SUM(HABER) AS suma_haber\n"
    "FROM MOVIMIENTOCARTERA\n"
    "WHERE VENCIMIENTO_=:VENCIMIENTO_",
    "DELETE FROM MOVIMIENTOCARTERA WHERE TIPO_='C' AND VENCIMIENTO_=:VENCIMIENTO_ AND NUMERO>1",
    "UPDATE VENCIMIENTOCOBRO SET COBRADO=:COBRADO WHERE VENCIMIENTO_=:VENCIMIENTO_",
    "COBRADO",
    "Eliminar vencimiento de cobro",
    "No se puede eliminar un vencimiento cobrado (",
};
// The insert, bound by hand from the due and its document.
const columnas::Registro kRegistro{"VENCIMIENTOCOBRO", "insert", kTextos.insert};

}  // namespace

TVencimientoCobro::TVencimientoCobro() : TVencimientoFactura(kTextos) {}

TVencimientoCobro::~TVencimientoCobro() = default;

void TVencimientoCobro::LeerFactura(TFacturaSalidaAlmacen& factura, db::Query& row) const {
  factura.SetFechaCierre(row.FieldByName("FECHAFACTURA").AsDateTime());
  factura.GetTurno().GetCaja().SetCaja(row.FieldByName("CAJA_").AsInteger());
}

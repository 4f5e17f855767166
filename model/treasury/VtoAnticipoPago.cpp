#include "model/treasury/VtoAnticipoPago.h"

#include "model/core/Columnas.h"
#include "model/parties/Proveedor.h"
#include "model/treasury/TerceroCartera.h"

namespace {

constexpr TTextosAnticipo kTextos{
    "SELECT V.VENCIMIENTO_, V.FECHA, V.CONCEPTO, V.IMPORTE, V.TIPOPAGO, V.REFERENCIA, V.ESTADO, "
    "V.REMESADO, V.CONTABILIZADO, \n"
    "VA.SERIE_, VA.NUMEROENTRADA_, VA.TIPO_, VA.NUMERO, VA.PROVEEDOR_, \n"
    "CAST(EA.FECHA AS DATE) AS FECHADOC, P.NOMBRE, P.CTACONANTICIPOS, \n"
    "R.TIPO_REF, R.SERIE_REF, R.NUMDOC_REF, FACTURA_REF, IMPORTE_REF, V.DEVUELTO \n"
    "FROM VENCIMIENTO V JOIN VTOANTIPAGO VA ON V.VENCIMIENTO_=VA.VENCIMIENTO_ \n"
    "LEFT OUTER JOIN REFERENCIASVTO R ON V.VENCIMIENTO_=R.VENCIMIENTO_ \n"
    "JOIN PROVEEDOR P ON VA.PROVEEDOR_=P.PROVEEDOR_ \n"
    "LEFT OUTER JOIN ENTRADAALMACEN EA ON VA.SERIE_=EA.SERIE_ AND "
    "VA.NUMEROENTRADA_=EA.NUMEROENTRADA_ AND VA.TIPO_=EA.TIPO_ \n"
    "WHERE V.VENCIMIENTO_=:VENCIMIENTO_",
    "INSERT INTO VTOANTIPAGO (VENCIMIENTO_, PROVEEDOR_, SERIE_, NUMEROENTRADA_, TIPO_, NUMERO) \n"
    "VALUES (:VENCIMIENTO_, :PROVEEDOR_, :SERIE_, :NUMEROENTRADA_, :TIPO_, :NUMERO)",
    "DELETE FROM MOVIMIENTOCARTERA WHERE TIPO_='P' AND VENCIMIENTO_=:VENCIMIENTO_ AND NUMERO>1 "
    "AND SUBTIPO='A'",
    "PROVEEDOR_",
    "NUMEROENTRADA_",
};
// The insert, bound by hand from the due and its document.
const columnas::Registro kRegistro{"VTOANTIPAGO", "insert", kTextos.insert};

}  // namespace

TVtoAnticipoPago::TVtoAnticipoPago() : TVtoAnticipoDe(kTextos) {}

TVtoAnticipoPago::~TVtoAnticipoPago() = default;

void TVtoAnticipoPago::LeerTercero(TProveedor& proveedor, const std::string& codigo,
                                   const std::string& nombre, const std::string& cuenta) const {
  tercerocartera::LeerConAnticipos(proveedor, codigo, nombre, cuenta);
}

#include "model/treasury/VtoAnticipoCobro.h"

#include "model/core/Columnas.h"
#include "model/parties/Cliente.h"
#include "model/treasury/TerceroCartera.h"

namespace {

constexpr TTextosAnticipo kTextos{
    "SELECT V.VENCIMIENTO_, V.FECHA, V.CONCEPTO, V.IMPORTE, V.TIPOPAGO, V.REFERENCIA, V.ESTADO, "
    "V.REMESADO, V.CONTABILIZADO, \n"
    "VA.SERIE_, VA.NUMEROSALIDA_, VA.TIPO_, VA.NUMERO, VA.CLIENTE_, \n"
    "CAST(SA.FECHA AS DATE) AS FECHADOC, C.NOMBRE, C.CTACONANTICIPOS, \n"
    "R.TIPO_REF, R.SERIE_REF, R.NUMDOC_REF, FACTURA_REF, IMPORTE_REF, V.DEVUELTO \n"
    "FROM VENCIMIENTO V JOIN VTOANTICOBRO VA ON V.VENCIMIENTO_=VA.VENCIMIENTO_ \n"
    "LEFT OUTER JOIN REFERENCIASVTO R ON V.VENCIMIENTO_=R.VENCIMIENTO_ \n"
    "JOIN CLIENTE C ON VA.CLIENTE_=C.CLIENTE_ \n"
    "LEFT OUTER JOIN SALIDAALMACEN SA ON VA.SERIE_=SA.SERIE_ AND "
    "VA.NUMEROSALIDA_=SA.NUMEROSALIDA_ AND VA.TIPO_=SA.TIPO_ \n"
    "WHERE V.VENCIMIENTO_=:VENCIMIENTO_",
    "INSERT INTO VTOANTICOBRO (VENCIMIENTO_, CLIENTE_, SERIE_, \n"
    "NUMEROSALIDA_, TIPO_, NUMERO)\n"
    "VALUES (:VENCIMIENTO_, :CLIENTE_, :SERIE_, :NUMEROSALIDA_, :TIPO_, \n"
    ":NUMERO)",
    "DELETE FROM MOVIMIENTOCARTERA WHERE TIPO_='C' AND VENCIMIENTO_=:VENCIMIENTO_ AND NUMERO>1 "
    "AND SUBTIPO='A'",
    "CLIENTE_",
    "NUMEROSALIDA_",
};
// The insert, bound by hand from the due and its document.
const columnas::Registro kRegistro{"VTOANTICOBRO", "insert", kTextos.insert};

}  // namespace

TVtoAnticipoCobro::TVtoAnticipoCobro() : TVtoAnticipoDe(kTextos) {}

TVtoAnticipoCobro::~TVtoAnticipoCobro() = default;

void TVtoAnticipoCobro::LeerTercero(TCliente& cliente, const std::string& codigo,
                                    const std::string& nombre, const std::string& cuenta) const {
  tercerocartera::Leer(cliente, codigo, nombre, cuenta);
}

/*
 * Builds and runs the three receivable statements: invoice dues, advances and point-of-sale dues.
 * With an owner set, each is narrowed to one customer by binding CLIENTE_. Each row adopts a due
 * of the matching kind, builds the invoice, corrective invoice, ticket or point-of-sale invoice it
 * refers to from the row's keys, hands that document to the portfolio and appends the movement.
 * The full load clears the list, walks the invoice dues, then appends the advances and the
 * point-of-sale dues on the same query.
 */
#include "model/treasury/CarteraCobros.h"

#include <memory>
#include <string>

#include "model/core/SalidaAlmacen.h"
#include "model/core/Serie.h"
#include "model/invoices/FacturaSalidaAlmacen.h"
#include "model/invoices/FacturaSalidaRectificativa.h"
#include "model/parties/Cliente.h"
#include "model/pos/Caja.h"
#include "model/pos/FacturaTPV.h"
#include "model/pos/Ticket.h"
#include "model/pos/Turno.h"
#include "model/treasury/FilaCartera.h"
#include "model/treasury/VencimientoCobro.h"
#include "model/treasury/VencimientoTPV.h"
#include "model/treasury/VtoAnticipoCobro.h"
#include "platform/db/Query.h"

namespace {

// This statement has no WHERE of its own, so TextoVencimientos starts one. V.NUMERO comes after
// M.NUMERO, which is why NumeroVencimiento reads the later column. CAJA_ and TICKET_ come back as
// NULL here. F2 is the corrective invoice that points back at F, if there is one.
constexpr const char* kVencimientos =
    "SELECT M.FECHA, M.TIPO_, M.CONCEPTO_, M.VENCIMIENTO_, M.NUMERO, M.CONCEPTO, DEBE, HABER, "
    "M.CONTABILIZADO, M.CONTRAPARTIDA, V.CLIENTE_, V.SERIE_, V.FACTURA_, V.NUMERO, VTO.IMPORTE, \n"
    "V.COBRADO, V.REMESA_, C.PARTIDA, VTO.CONTABILIZADO AS VTOCONTABILIZADO, "
    "F.SERIEFRA_RECTIFICADA_, F.NUMFRA_RECTIFICADA_, F2.SERIE_ AS SERIEFRA_RECTIFICATIVA, \n"
    "F2.FACTURA_ AS NUMFRA_RECTIFICATIVA, S.RECTIFICATIVA AS SERIE_RECTIFICATIVA, M.SUBTIPO, "
    "CAST (NULL AS INTEGER) AS CAJA_,CAST (NULL AS INTEGER) AS TICKET_, M.USADO, M.VTO_REF, "
    "M.NUM_REF, \n"
    "M.VENDEDOR_, VTO.TIPOPAGO, VTO.REMESADO, VTO.DEVUELTO, F.FECHA_APERTURA\n"
    "FROM (MOVIMIENTOCARTERA M JOIN VENCIMIENTOCOBRO V ON M.VENCIMIENTO_=V.VENCIMIENTO_ JOIN "
    "VENCIMIENTO VTO ON VTO.VENCIMIENTO_=V.VENCIMIENTO_) \n"
    "LEFT OUTER JOIN CONCEPTOCARTERA C ON M.CONCEPTO_=C.CONCEPTO_ AND M.TIPO_=C.TIPO_\n"
    "LEFT OUTER JOIN SERIE S ON S.SERIE_=V.SERIE_ \n"
    "LEFT OUTER JOIN FACTURA F ON V.SERIE_=F.SERIE_ AND V.FACTURA_=F.FACTURA_ \n"
    "LEFT OUTER JOIN FACTURA F2 ON F.SERIE_=F2.SERIEFRA_RECTIFICADA_ AND "
    "F.FACTURA_=F2.NUMFRA_RECTIFICADA_ ";
// Keeps each due's movements together, ordered by movement number, with the newest date first
// among equals. The advances' statement reuses this order.
constexpr const char* kVencimientosOrden =
    "ORDER BY M.VENCIMIENTO_ ASC, M.NUMERO ASC, M.FECHA DESC";

// Already ends in WHERE M.NUMERO>1, which skips each advance's opening movement, so the filters
// added after it start with AND. The left join to SALIDAALMACEN keeps advances that have no
// delivery note, with FECHA_DOC NULL.
constexpr const char* kAnticipos =
    "SELECT M.FECHA, M.TIPO_, M.CONCEPTO_, M.VENCIMIENTO_, M.NUMERO, \n"
    "M.CONCEPTO, M.DEBE, M.HABER, M.CONTABILIZADO, M.CONTRAPARTIDA,SUBTIPO,USADO,VTO_REF,NUM_REF, "
    "\n"
    "CAST(V.CLIENTE_ AS VARCHAR(10)) AS TERCERO, CAST(CL.NOMBRE AS VARCHAR(80)) AS NOMTERCERO, \n"
    "CL.CTACONANTICIPOS AS CTACON, V.SERIE_, v.numerosalida_, v.tipo_ as tipodoc, V.NUMERO, "
    "VTO.IMPORTE,\n"
    "C.PARTIDA, VTO.CONTABILIZADO AS VTOCONTABILIZADO, M.SUBTIPO, M.USADO, M.VTO_REF,M.NUM_REF, "
    "M.VENDEDOR_, S.FECHA AS FECHA_DOC\n"
    "FROM ((MOVIMIENTOCARTERA M JOIN VTOANTICOBRO V ON M.VENCIMIENTO_=V.VENCIMIENTO_ \n"
    "JOIN VENCIMIENTO VTO ON VTO.VENCIMIENTO_=V.VENCIMIENTO_) LEFT OUTER JOIN CONCEPTOCARTERA C \n"
    "ON M.CONCEPTO_=C.CONCEPTO_ AND M.TIPO_=C.TIPO_) JOIN CLIENTE CL ON CL.CLIENTE_=V.CLIENTE_\n"
    "LEFT OUTER JOIN SALIDAALMACEN S ON S.TIPO_=V.TIPO_ AND S.SERIE_=V.SERIE_ AND "
    "S.NUMEROSALIDA_=V.NUMEROSALIDA_\n"
    "WHERE M.NUMERO>1";

// Selects NULL for the remittance and corrective-invoice columns, so the names the invoice
// statement uses still exist. The invoice and the ticket are each matched on till, series and
// number and left-joined, so a due with neither still comes back.
constexpr const char* kTPV =
    "SELECT M.FECHA, M.TIPO_, M.CONCEPTO_, M.VENCIMIENTO_, M.NUMERO, M.CONCEPTO, DEBE, HABER, "
    "M.CONTABILIZADO, M.CONTRAPARTIDA, V.CLIENTE_, V.SERIE_, V.FACTURA_, V.NUMERO, VTO.IMPORTE, "
    "V.COBRADO, \n"
    "CAST(NULL AS INTEGER) AS REMESA_, C.PARTIDA, VTO.CONTABILIZADO AS VTOCONTABILIZADO, \n"
    "CAST(NULL AS INTEGER) AS SERIEFRA_RECTIFICADA_, CAST(NULL AS INTEGER) AS "
    "NUMFRA_RECTIFICADA_, \n"
    "CAST(NULL AS INTEGER) AS SERIEFRA_RECTIFICATIVA, CAST(NULL AS INTEGER) AS "
    "NUMFRA_RECTIFICATIVA, CAST(NULL AS CHAR) AS SERIE_RECTIFICATIVA, \n"
    "M.SUBTIPO,V.CAJA_,V.TICKET_, M.USADO, M.VTO_REF,M.NUM_REF, M.VENDEDOR_, F.FECHA_APERTURA AS "
    "FECHA_FACTURA, T.FECHA_APERTURA AS FECHA_TICKET\n"
    "FROM (MOVIMIENTOCARTERA M JOIN VENCIMIENTOTPV V ON M.VENCIMIENTO_=V.VENCIMIENTO_ JOIN "
    "VENCIMIENTO VTO ON VTO.VENCIMIENTO_=V.VENCIMIENTO_) \n"
    "LEFT OUTER JOIN CONCEPTOCARTERA C ON M.CONCEPTO_=C.CONCEPTO_ AND M.TIPO_=C.TIPO_\n"
    "LEFT OUTER JOIN SERIE S ON S.SERIE_=V.SERIE_ LEFT OUTER JOIN FACTURA F ON V.CAJA_=F.CAJA_ "
    "AND V.SERIE_=F.SERIE_ AND V.FACTURA_=F.FACTURA_ \n"
    "LEFT OUTER JOIN TICKET T ON T.CAJA_=V.CAJA_ AND T.SERIE_=V.SERIE_ AND T.TICKET_=V.TICKET_ ";
constexpr const char* kTPVOrden = "ORDER BY V.VENCIMIENTO_ ASC, M.NUMERO ASC, M.FECHA DESC";

using filacartera::Entero;
using filacartera::Fecha;
using filacartera::Texto;

// A sales invoice as a due shows it: its key and customer only.
template <class F>
std::unique_ptr<F> FacturaVenta(int32_t numero, int32_t serie, int32_t cliente) {
  auto factura = std::make_unique<F>();
  factura->SetNumero(numero);
  factura->GetSerie().SetSerie(serie);
  factura->GetCliente().SetCliente(cliente);
  return factura;
}

// A point-of-sale document by its till, the till's series and its shift's
// opening.
void DocumentoTPV(TDocumentoVenta& documento, db::Command& row, const char* numero,
                  const char* apertura) {
  // One series value serves both the document and its till's series.
  const int32_t serie = Entero(row, "SERIE_");
  documento.SetNumero(Entero(row, numero));
  documento.GetSerie().SetSerie(serie);
  documento.GetTurno().GetCaja().SetCaja(Entero(row, "CAJA_"));
  documento.GetTurno().GetCaja().GetSerie().SetSerie(serie);
  documento.GetCliente().SetCliente(Entero(row, "CLIENTE_"));
  documento.GetTurno().SetFechaApertura(Fecha(row, apertura));
}

}  // namespace

void TCarteraCobros::AsignarCliente(db::Command& sql) const {
  // With no customer the statement carries no :CLIENTE_, so nothing is bound.
  if (cliente_) sql.ParamByName("CLIENTE_").SetInteger(cliente_->GetCliente());
}

std::string TCarteraCobros::TextoVencimientos(bool pendientes) const {
  std::string texto = kVencimientos;
  if (cliente_) texto += "\nWHERE V.CLIENTE_=:CLIENTE_";
  // The base statement holds no WHERE, so one is found only when the customer filter was added.
  // With a customer the text ends WHERE V.CLIENTE_=:CLIENTE_ AND V.COBRADO='N'; without one it
  // ends WHERE V.COBRADO='N'.
  if (pendientes)
    texto +=
        texto.find("WHERE") != std::string::npos ? "\nAND V.COBRADO='N'" : "\nWHERE V.COBRADO='N'";
  return texto + "\n" + kVencimientosOrden;
}

std::string TCarteraCobros::TextoAnticipos(bool conSaldo) const {
  std::string texto = kAnticipos;
  if (cliente_) texto += "\n and V.CLIENTE_=:CLIENTE_";
  // Keeps a movement while USADO is below HABER: HABER 100 with USADO 40 stays, with USADO 100 it
  // goes.
  if (conSaldo) texto += "\nAND USADO<M.HABER";
  return texto + "\n" + kVencimientosOrden;
}

std::string TCarteraCobros::TextoTPV() const {
  std::string texto = kTPV;
  if (cliente_) texto += "\nWHERE V.CLIENTE_=:CLIENTE_";
  return texto + "\n" + kTPVOrden;
}

int TCarteraCobros::LoadMovimientosVencimientos(db::Query& query, bool pendientes) {
  // Only the full load starts from an empty list; the advance and point-of-sale loads only append.
  ClearMovimientos();
  const int filas = Recorrer(
      query, TextoVencimientos(pendientes), [this](db::Command& sql) { AsignarCliente(sql); },
      [this](db::Query& row) {
        // Adoptar returns the object it was just given, so the cast recovers its real type.
        auto* v = static_cast<TVencimientoCobro*>(Adoptar(std::make_unique<TVencimientoCobro>()));
        const int32_t cliente = Entero(row, "CLIENTE_");
        if (!row.FieldByName("FACTURA_").IsNull()) {
          TFacturaSalidaAlmacen* factura = nullptr;
          // When the invoice's series is a corrective one, the invoice is built as a corrective
          // invoice holding a stub of the invoice it corrects. Otherwise it is a plain invoice,
          // which is given a stub of the corrective invoice issued against it when F2 matched.
          if (EsS(row, "SERIE_RECTIFICATIVA")) {
            auto rectificativa = std::make_unique<TFacturaSalidaRectificativa>();
            rectificativa->FacturaRectificada = FacturaVenta<TFacturaSalidaAlmacen>(
                Entero(row, "NUMFRA_RECTIFICADA_"), Entero(row, "SERIEFRA_RECTIFICADA_"), cliente);
            factura = AdoptarDocumento(std::move(rectificativa));
          } else {
            factura = AdoptarDocumento(std::make_unique<TFacturaSalidaAlmacen>());
            if (!row.FieldByName("NUMFRA_RECTIFICATIVA").IsNull())
              factura->SetFacturaRectificativa(FacturaVenta<TFacturaSalidaRectificativa>(
                  Entero(row, "NUMFRA_RECTIFICATIVA"), Entero(row, "SERIEFRA_RECTIFICATIVA"),
                  cliente));
          }
          // These fields apply to either branch, through the common base pointer.
          factura->SetNumero(Entero(row, "FACTURA_"));
          factura->GetSerie().SetSerie(Entero(row, "SERIE_"));
          factura->GetCliente().SetCliente(cliente);
          factura->SetFechaCierre(Fecha(row, "FECHA_APERTURA"));
          v->SetFactura(factura);
        }
        v->GetCliente().SetCliente(cliente);
        // The first letter of COBRADO; NULL or empty gives 0.
        v->SetCobrado(Letra(row.FieldByName("COBRADO")));
        LeerVencimiento(*v, row);
        // Only invoice dues read the payment type and the remittance flags, because the
        // point-of-sale statement does not select them.
        LeerEstadoFactura(*v, row);
        Anadir(v->NuevoMovimiento(), v, row);
      });
  // These run on the same query, which Recorrer closes after each statement. All advances are
  // taken whatever the pending flag. Both counts are dropped, so the result counts invoice rows
  // only.
  LoadMovimientosAnticipos(query, false);
  LoadMovimientosTPV(query);
  return filas;
}

int TCarteraCobros::LoadMovimientosAnticipos(db::Query& query, bool conSaldo) {
  // The count includes every row the statement returned.
  return Recorrer(
      query, TextoAnticipos(conSaldo), [this](db::Command& sql) { AsignarCliente(sql); },
      [this](db::Query& row) { AnadirAnticipo<TVtoAnticipoCobro>(row, "numerosalida_"); });
}

int TCarteraCobros::LoadMovimientosTPV(db::Query& query) {
  return Recorrer(
      query, TextoTPV(), [this](db::Command& sql) { AsignarCliente(sql); },
      [this](db::Query& row) {
        auto* v = static_cast<TVencimientoTPV*>(Adoptar(std::make_unique<TVencimientoTPV>()));
        const bool conFactura = !row.FieldByName("FACTURA_").IsNull();
        // An invoice wins over a ticket. With FACTURA_ 12 and TICKET_ 5, only point-of-sale
        // invoice 12 is built; with both NULL, the due has no document.
        if (!conFactura && !row.FieldByName("TICKET_").IsNull()) {
          TTicket* ticket = AdoptarDocumento(std::make_unique<TTicket>());
          DocumentoTPV(*ticket, row, "TICKET_", "FECHA_TICKET");
          v->SetTicket(ticket);
        }
        if (conFactura) {
          TFacturaTPV* factura = AdoptarDocumento(std::make_unique<TFacturaTPV>());
          DocumentoTPV(*factura, row, "FACTURA_", "FECHA_FACTURA");
          v->SetFacturaTPV(factura);
        }
        v->GetCliente().SetCliente(Entero(row, "CLIENTE_"));
        v->SetCobrado(Letra(row.FieldByName("COBRADO")));
        // There is no LeerEstadoFactura call here, because its columns are absent from this
        // statement.
        LeerVencimiento(*v, row);
        Anadir(v->NuevoMovimiento(), v, row);
      });
}

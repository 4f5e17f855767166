/*
 * Loads and inserts a customer advance due together with its VTOANTICOBRO row and the outgoing
 * warehouse document it was paid on. Select goes through Cargar with a single statement that joins
 * the due, its kind's row, the REFERENCIASVTO references, the customer and the document. A set
 * TIPO_ yields a document the advance owns, while SetDocumento attaches one the caller keeps.
 * CheckInsert rejects an advance with no document, and InsertFila takes customer, series, number
 * and type from that document. DeleteMovimientosPosteriores keeps the opening movement.
 */
#include "model/treasury/VtoAnticipoCobro.h"

#include "model/core/Columnas.h"
#include "model/core/SalidaAlmacen.h"
#include "model/core/Serie.h"
#include "model/parties/Cliente.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

constexpr const char* kTextoInsert =
    "INSERT INTO VTOANTICOBRO (VENCIMIENTO_, CLIENTE_, SERIE_, \n"
    "NUMEROSALIDA_, TIPO_, NUMERO)\n"
    "VALUES (:VENCIMIENTO_, :CLIENTE_, :SERIE_, :NUMEROSALIDA_, :TIPO_, \n"
    ":NUMERO)";
// The insert, bound by hand from the due and its document.
const columnas::Registro kRegistro{"VTOANTICOBRO", "insert", kTextoInsert};
// REFERENCIASVTO is outer joined, so the references come back NULL, read as 0, when none exist,
// and each match adds a row. The customer join is inner, so an advance whose customer row is
// missing loads nothing.
constexpr const char* kTextoSelect =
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
    "WHERE V.VENCIMIENTO_=:VENCIMIENTO_";
// Only NUMERO above 1 with TIPO_ 'C' and SUBTIPO 'A' is deleted, so the opening movement stays.
constexpr const char* kTextoPosteriores =
    "DELETE FROM MOVIMIENTOCARTERA WHERE TIPO_='C' AND VENCIMIENTO_=:VENCIMIENTO_ AND NUMERO>1 "
    "AND SUBTIPO='A'";

}  // namespace

// The advance's own customer exists from construction.
TVtoAnticipoCobro::TVtoAnticipoCobro() : tercero_(std::make_unique<TCliente>()) {}

TVtoAnticipoCobro::~TVtoAnticipoCobro() = default;

void TVtoAnticipoCobro::SetDocumento(TSalidaAlmacen* documento) {
  // Frees the owned document unless that same document is passed back; any other pointer, nullptr
  // included, releases it.
  if (documentoPropio_.get() != documento) documentoPropio_.reset();
  documento_ = documento;
}

void TVtoAnticipoCobro::SetDocumentoPropio(std::unique_ptr<TSalidaAlmacen> documento) {
  documentoPropio_ = std::move(documento);
  documento_ = documentoPropio_.get();
}

int TVtoAnticipoCobro::Select(db::Query& query) {
  return Cargar(query, kTextoSelect, [this](db::Query& row) {
    // CLIENTE_ is read as an integer code.
    const int32_t cliente = row.FieldByName("CLIENTE_").AsInteger();
    const std::string nombre = row.FieldByName("NOMBRE").AsString();
    const std::string cuenta = row.FieldByName("CTACONANTICIPOS").AsString();
    // A NULL TIPO_ leaves whatever document is already attached.
    if (!row.FieldByName("TIPO_").IsNull()) {
      auto documento = std::make_unique<TSalidaAlmacen>();
      const int32_t tipo = row.FieldByName("TIPO_").AsInteger();
      documento->SetTipo(tipo);
      documento->SetFecha(row.FieldByName("FECHADOC").AsDateTime());
      documento->SetNumero(row.FieldByName("NUMEROSALIDA_").AsInteger());
      documento->GetSerie().SetSerie(row.FieldByName("SERIE_").AsInteger());
      documento->GetCliente().SetCliente(cliente);
      documento->GetCliente().SetNombre(nombre);
      // The document's customer gets the same account, stored as its advances account.
      documento->GetCliente().SetCtaConAnticipos(cuenta);
      documentoPropio_ = std::move(documento);
      documento_ = documentoPropio_.get();
      // Records the kind of document from its type code.
      MarcarDocumento(tipo);
    }
    // The advance's own customer books it on the advances account.
    tercero_->SetCliente(cliente);
    tercero_->SetNombre(nombre);
    tercero_->SetCtaContable(cuenta);
  });
}

void TVtoAnticipoCobro::CheckInsert() const {
  if (!documento_)
    throw Exception("El anticipo " + NumeroVencimientoTexto(VENCIMIENTO_) + " no tiene documento.");
}

int TVtoAnticipoCobro::InsertFila(db::Statement& sql) {
  sql.SetSQL(kTextoInsert);
  sql.ParamByName("VENCIMIENTO_").SetInteger(VENCIMIENTO_);
  // The customer comes from the document, not from the advance's own customer object.
  sql.ParamByName("CLIENTE_").SetInteger(documento_->GetCliente().GetCliente());
  sql.ParamByName("SERIE_").SetInteger(documento_->GetSerieCodigo());
  sql.ParamByName("NUMEROSALIDA_").SetInteger(documento_->GetNumero());
  // The document's type is stored as TIPO_, the same column Select checks for NULL.
  sql.ParamByName("TIPO_").SetInteger(documento_->GetTipo());
  sql.ParamByName("NUMERO").SetInteger(NUMERO);
  return ExecuteAndClose(sql);
}

int TVtoAnticipoCobro::DeleteMovimientosPosteriores(db::Statement& sql) {
  return BorrarConVencimiento(sql, kTextoPosteriores);
}

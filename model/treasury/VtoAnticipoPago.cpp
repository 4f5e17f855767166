/*
 * Loads and inserts a supplier advance due together with its VTOANTIPAGO row and the incoming
 * warehouse document it was paid on. Select goes through Cargar with a single statement that joins
 * the due, its kind's row, the REFERENCIASVTO references, the supplier and the document. A set
 * TIPO_ yields a document the advance owns, while SetDocumento attaches one the caller keeps.
 * CheckInsert rejects an advance with no document, and InsertFila takes supplier, series, number
 * and type from that document. DeleteMovimientosPosteriores keeps the opening movement.
 */
#include "model/treasury/VtoAnticipoPago.h"

#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/core/EntradaAlmacen.h"
#include "model/core/Serie.h"
#include "model/parties/Proveedor.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

constexpr const char* kTextoInsert =
    "INSERT INTO VTOANTIPAGO (VENCIMIENTO_, PROVEEDOR_, SERIE_, NUMEROENTRADA_, TIPO_, NUMERO) \n"
    "VALUES (:VENCIMIENTO_, :PROVEEDOR_, :SERIE_, :NUMEROENTRADA_, :TIPO_, :NUMERO)";
// The insert, bound by hand from the due and its document.
const columnas::Registro kRegistro{"VTOANTIPAGO", "insert", kTextoInsert};
// REFERENCIASVTO is outer joined, so the references come back NULL, read as 0, when none exist,
// and each match adds a row. The supplier join is inner, so an advance whose supplier row is
// missing loads nothing.
constexpr const char* kTextoSelect =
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
    "WHERE V.VENCIMIENTO_=:VENCIMIENTO_";
// TIPO_ is 'P' here where the customer side uses 'C'. Only NUMERO above 1 is deleted, so the
// opening movement stays.
constexpr const char* kTextoPosteriores =
    "DELETE FROM MOVIMIENTOCARTERA WHERE TIPO_='P' AND VENCIMIENTO_=:VENCIMIENTO_ AND NUMERO>1 "
    "AND SUBTIPO='A'";

}  // namespace

// The advance's own supplier exists from construction.
TVtoAnticipoPago::TVtoAnticipoPago() : tercero_(std::make_unique<TProveedor>()) {}

TVtoAnticipoPago::~TVtoAnticipoPago() = default;

void TVtoAnticipoPago::SetDocumento(TEntradaAlmacen* documento) {
  // Frees the owned document unless that same document is passed back; any other pointer, nullptr
  // included, releases it.
  if (documentoPropio_.get() != documento) documentoPropio_.reset();
  documento_ = documento;
}

void TVtoAnticipoPago::SetDocumentoPropio(std::unique_ptr<TEntradaAlmacen> documento) {
  documentoPropio_ = std::move(documento);
  documento_ = documentoPropio_.get();
}

int TVtoAnticipoPago::Select(db::Query& query) {
  return Cargar(query, kTextoSelect, [this](db::Query& row) {
    // The supplier code is kept as text, not parsed.
    const std::string proveedor = row.FieldByName("PROVEEDOR_").AsString();
    const std::string nombre = row.FieldByName("NOMBRE").AsString();
    const std::string cuenta = row.FieldByName("CTACONANTICIPOS").AsString();
    // A NULL TIPO_ leaves whatever document is already attached.
    if (!row.FieldByName("TIPO_").IsNull()) {
      auto documento = std::make_unique<TEntradaAlmacen>();
      const int32_t tipo = row.FieldByName("TIPO_").AsInteger();
      documento->SetTipo(tipo);
      documento->SetFecha(row.FieldByName("FECHADOC").AsDateTime());
      documento->SetNumero(row.FieldByName("NUMEROENTRADA_").AsInteger());
      documento->GetSerie().SetSerie(row.FieldByName("SERIE_").AsInteger());
      documento->GetProveedor().SetProveedor(proveedor);
      documento->GetProveedor().SetNombre(nombre);
      documento->GetProveedor().SetCtaConAnticipos(cuenta);
      documentoPropio_ = std::move(documento);
      documento_ = documentoPropio_.get();
      // Records the kind of document from its type code.
      MarcarDocumento(tipo);
    }
    // Unlike the customer side, the advance's own supplier receives the account as its advances
    // account rather than its accounting account.
    tercero_->SetProveedor(proveedor);
    tercero_->SetNombre(nombre);
    tercero_->SetCtaConAnticipos(cuenta);
  });
}

void TVtoAnticipoPago::CheckInsert() const {
  if (!documento_)
    throw Exception("El anticipo " + NumeroVencimientoTexto(VENCIMIENTO_) + " no tiene documento.");
}

int TVtoAnticipoPago::InsertFila(db::Statement& sql) {
  sql.SetSQL(kTextoInsert);
  sql.ParamByName("VENCIMIENTO_").SetInteger(VENCIMIENTO_);
  // The code comes from the document's supplier and is checked against the 10-character width of
  // PROVEEDOR_ before binding.
  const std::string& proveedor = documento_->GetProveedor().GetProveedor();
  columnwidth::Check(proveedor, 10, "PROVEEDOR_");
  sql.ParamByName("PROVEEDOR_").SetString(proveedor);
  sql.ParamByName("SERIE_").SetInteger(documento_->GetSerieCodigo());
  sql.ParamByName("NUMEROENTRADA_").SetInteger(documento_->GetNumero());
  // The document's type is stored as TIPO_, the same column Select checks for NULL.
  sql.ParamByName("TIPO_").SetInteger(documento_->GetTipo());
  sql.ParamByName("NUMERO").SetInteger(NUMERO);
  return ExecuteAndClose(sql);
}

int TVtoAnticipoPago::DeleteMovimientosPosteriores(db::Statement& sql) {
  return BorrarConVencimiento(sql, kTextoPosteriores);
}

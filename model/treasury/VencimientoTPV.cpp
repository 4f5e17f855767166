/*
 * Loads, inserts and clears the later movements of a due collected at the point of sale, tied to a
 * till invoice, a ticket, or both. Select reads the due through a two-part query and builds
 * documents the due owns. A caller may instead attach its own documents through SetFacturaTPV or
 * SetTicket. Documento picks the invoice first, and InsertFila writes the VENCIMIENTOTPV row from
 * the till and series of that document's shift. CreateMovimientoInicial yields movement 1, which
 * charges the whole amount, and DeleteMovimientosPosteriores removes only the point-of-sale
 * movements numbered above it.
 */
#include "model/treasury/VencimientoTPV.h"

#include <string>

#include "model/core/Columnas.h"
#include "model/core/Serie.h"
#include "model/parties/Cliente.h"
#include "model/pos/Caja.h"
#include "model/pos/FacturaTPV.h"
#include "model/pos/Ticket.h"
#include "model/pos/Turno.h"
#include "model/treasury/MvtoCarteraCobro.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

// Each half of the select reads the same columns; the first joins the
// invoice, the second the ticket.
constexpr const char* kColumnasSelect =
    "SELECT VENCIMIENTO_, VTO.FECHA, VTO.CONCEPTO, VTO.IMPORTE, VTO.ESTADO, VTO.REMESADO, "
    "VTO.TIPOPAGO, VTO.REMESA_, VTO.CAJA_, VTO.SERIE_, VTO.FACTURA_, VTO.TICKET_, "
    "CAST(F.FECHACIERRE AS DATE) AS FECHAFACTURA, VTO.NUMERO, VTO.TERCERO_, VTO.NOMTERCERO, "
    "VTO.CONTABILIZADO, VTO.COBRO_PAGO, VTO.CTACONTABLE, VTO.REFERENCIA, VTO.DEVUELTO\n";
// The halves differ only in the join. Both FACTURA and TICKET are aliased F, so FECHAFACTURA is
// the invoice's closing date in the first half and the ticket's in the second. UNION ALL keeps
// both rows, so an existing due yields two and Select reads the first.
const std::string kTextoSelect =
    std::string(kColumnasSelect) +
    "FROM VIEW_VENCIMIENTOS VTO LEFT OUTER JOIN FACTURA F ON VTO.CAJA_=F.CAJA_ AND "
    "VTO.SERIE_=F.SERIE_ AND VTO.FACTURA_=F.FACTURA_\n"
    "WHERE VTO.VENCIMIENTO_=:VENCIMIENTO_\n"
    "UNION ALL \n" +
    kColumnasSelect +
    "FROM VIEW_VENCIMIENTOS VTO LEFT OUTER JOIN TICKET F ON VTO.CAJA_=F.CAJA_ AND "
    "VTO.SERIE_=F.SERIE_ AND VTO.TICKET_=F.TICKET_\n"
    "WHERE VTO.VENCIMIENTO_=:VENCIMIENTO_";

// There are two inserts because a row names either FACTURA_ or TICKET_; InsertFila picks one by
// whether an invoice is attached.
constexpr const char* kTextoInsertFactura =
    "INSERT INTO VENCIMIENTOTPV (CLIENTE_, SERIE_, CAJA_, FACTURA_, NUMERO,VENCIMIENTO_,COBRADO) "
    "VALUES (:CLIENTE_,:SERIE_,:CAJA_,:FACTURA_,:NUMERO,:VENCIMIENTO_,:COBRADO)";
constexpr const char* kTextoInsertTicket =
    "INSERT INTO VENCIMIENTOTPV (CLIENTE_, SERIE_, CAJA_, TICKET_, NUMERO,VENCIMIENTO_,COBRADO) "
    "VALUES (:CLIENTE_,:SERIE_,:CAJA_,:TICKET_,:NUMERO,:VENCIMIENTO_,:COBRADO)";
// The inserts, bound by hand from the due and its document.
const columnas::Registro kRegistros[] = {
    {"VENCIMIENTOTPV", "insert (invoice)", kTextoInsertFactura},
    {"VENCIMIENTOTPV", "insert (ticket)", kTextoInsertTicket},
};
// The instalment numbers already used on one till invoice, in ascending order, as handed to
// NumeroLibre.
constexpr const char* kTextoNumeros =
    "SELECT numero FROM vencimientotpv WHERE caja_=:caja_ and serie_=:serie_ AND "
    "factura_=:factura_ ORDER BY numero ASC;";
// Debit and credit totals over all of the due's portfolio movements.
constexpr const char* kTextoSaldo =
    "SELECT SUM(DEBE) as suma_debe, SUM(HABER) AS suma_haber\n"
    "FROM MOVIMIENTOCARTERA\n"
    "WHERE VENCIMIENTO_=:VENCIMIENTO_";
// Keeps movement 1, the one CreateMovimientoInicial numbers, and deletes only rows with TIPO_ 'C'
// and SUBTIPO 'T' above it.
constexpr const char* kTextoPosteriores =
    "DELETE FROM MOVIMIENTOCARTERA WHERE TIPO_='C' AND VENCIMIENTO_=:VENCIMIENTO_ AND NUMERO>1 "
    "AND SUBTIPO='T'";

// Number, customer, series and till of a point-of-sale document, as a due
// loads or copies it.
void Rellenar(TDocumentoVenta& documento, int32_t numero, int32_t serie, int32_t caja) {
  documento.SetNumero(numero);
  // The till and series go on the shift's till, where InsertFila and GetNumerosVencimiento read
  // them back. The document's own series is set to the same value.
  documento.GetTurno().GetCaja().SetCaja(caja);
  documento.GetTurno().GetCaja().GetSerie().SetSerie(serie);
  documento.GetSerie().SetSerie(serie);
}

}  // namespace

// The customer object exists from construction, so GetCliente has something to return before any
// Select.
TVencimientoTPV::TVencimientoTPV() : cliente_(std::make_unique<TCliente>()) {}

TVencimientoTPV::~TVencimientoTPV() = default;

void TVencimientoTPV::SetFacturaTPV(TFacturaTPV* factura) {
  // Frees the owned invoice unless that same invoice is passed back. After Select,
  // SetFacturaTPV(GetFacturaTPV()) keeps it, while any other pointer, nullptr included, releases
  // it before the raw pointer is replaced.
  if (facturaPropia_.get() != factura) facturaPropia_.reset();
  facturaTPV_ = factura;
}

void TVencimientoTPV::SetTicket(TTicket* ticket) {
  // Same ownership rule as SetFacturaTPV, applied to the ticket.
  if (ticketPropio_.get() != ticket) ticketPropio_.reset();
  ticket_ = ticket;
}

const TDocumentoVenta* TVencimientoTPV::Documento() const {
  // The invoice wins when both are set. The result is null when neither is set, which is the case
  // CheckInsert rejects.
  if (facturaTPV_) return facturaTPV_;
  return ticket_;
}

void TVencimientoTPV::SetDatos(db::Command& row) {
  VENCIMIENTO_ = row.FieldByName("VENCIMIENTO_").AsInteger();
  FECHA = row.FieldByName("FECHA").AsDateTime();
  // The value is narrowed to 16 bits to fit NUMERO.
  NUMERO = static_cast<int16_t>(row.FieldByName("NUMERO").AsInteger());
  CONCEPTO = row.FieldByName("CONCEPTO").AsString();
  IMPORTE = row.FieldByName("IMPORTE").AsDouble();
  SetFlags(false, false, true);
}

int TVencimientoTPV::Select(db::Query& query) {
  query.SetSQL(kTextoSelect);
  query.ParamByName("VENCIMIENTO_").SetInteger(VENCIMIENTO_);
  query.Open();
  int rows = 0;
  // With no rows, nothing on the due changes and 0 is returned.
  if (!query.IsEmpty()) {
    SetDatos(query);
    cobrado_ = Letra(query.FieldByName("COBRO_PAGO"));
    const std::string tercero = query.FieldByName("TERCERO_").AsString();
    // An empty TERCERO_ becomes customer 0; otherwise std::stoi parses it and throws on a code
    // that is not numeric.
    const int32_t cliente = tercero.empty() ? 0 : std::stoi(tercero);
    const std::string nombre = query.FieldByName("NOMTERCERO").AsString();
    const std::string cuenta = query.FieldByName("CTACONTABLE").AsString();
    const TDateTime fecha = query.FieldByName("FECHAFACTURA").AsDateTime();
    const int32_t serie = query.FieldByName("SERIE_").AsInteger();
    const int32_t caja = query.FieldByName("CAJA_").AsInteger();
    // Every built document gets the same date, till, series and customer from the first row; only
    // the number differs.
    auto rellenar = [&](TDocumentoVenta& documento, int32_t numero) {
      documento.SetFechaCierre(fecha);
      Rellenar(documento, numero, serie, caja);
      documento.GetCliente().SetCliente(cliente);
      documento.GetCliente().SetNombre(nombre);
      documento.GetCliente().SetCtaContable(cuenta);
    };
    // FACTURA_ and TICKET_ are checked separately, so a row naming both gives the due two owned
    // documents, each replacing any owned one held before.
    if (!query.FieldByName("FACTURA_").IsNull()) {
      facturaPropia_ = std::make_unique<TFacturaTPV>();
      rellenar(*facturaPropia_, query.FieldByName("FACTURA_").AsInteger());
      facturaTPV_ = facturaPropia_.get();
    }
    if (!query.FieldByName("TICKET_").IsNull()) {
      ticketPropio_ = std::make_unique<TTicket>();
      rellenar(*ticketPropio_, query.FieldByName("TICKET_").AsInteger());
      ticket_ = ticketPropio_.get();
    }
    // The due's own customer gets the same code, name and account as the documents' customer.
    cliente_->SetCliente(cliente);
    cliente_->SetNombre(nombre);
    cliente_->SetCtaContable(cuenta);
    SetNuevo(false);
    SetModificado(false);
    // Moves to the last row before counting, so the count covers both halves of the union.
    query.Last();
    rows = query.RecordCount();
  }
  query.Close();
  return rows;
}

void TVencimientoTPV::CheckInsert() const {
  // Without a document the kind's row could not be written: nothing is.
  if (!facturaTPV_ && !ticket_)
    throw Exception("El vencimiento " + NumeroVencimientoTexto(VENCIMIENTO_) +
                    " no tiene factura ni ticket.");
}

int TVencimientoTPV::InsertFila(db::Statement& sql) {
  const TDocumentoVenta& documento = *Documento();
  // Both the statement and the key parameter below follow facturaTPV_, so a due holding both
  // documents writes the invoice row.
  sql.SetSQL(facturaTPV_ ? kTextoInsertFactura : kTextoInsertTicket);
  sql.ParamByName("CLIENTE_").SetInteger(documento.GetCliente().GetCliente());
  const TCaja& caja = documento.GetTurno().GetCaja();
  // Series and till come from the shift's till, where Rellenar stores them.
  AsignarPositivo(sql, "SERIE_", caja.GetSerie().GetSerie());
  AsignarPositivo(sql, "CAJA_", caja.GetCaja());
  AsignarPositivo(sql, facturaTPV_ ? "FACTURA_" : "TICKET_", documento.GetNumero());
  sql.ParamByName("NUMERO").SetInteger(NUMERO);
  sql.ParamByName("VENCIMIENTO_").SetInteger(VENCIMIENTO_);
  AsignarLetra(sql, "COBRADO", cobrado_);
  return ExecuteAndClose(sql);
}

int32_t TVencimientoTPV::GetNumerosVencimiento(db::Query& query) {
  // Only the invoice is consulted: with just a ticket attached, till, series and number are all
  // bound as 0.
  const TDocumentoVenta* documento = facturaTPV_;
  const int32_t caja = documento ? documento->GetTurno().GetCaja().GetCaja() : 0;
  const int32_t serie = documento ? documento->GetTurno().GetCaja().GetSerie().GetSerie() : 0;
  const int32_t numero = documento ? documento->GetNumero() : 0;
  return NumeroLibre(query, kTextoNumeros, [=](db::Command& c) {
    c.ParamByName("caja_").SetInteger(caja);
    c.ParamByName("serie_").SetInteger(serie);
    c.ParamByName("factura_").SetInteger(numero);
  });
}

// Movement 1 debits the full IMPORTE at the due's date and concept. It is the number
// DeleteMovimientosPosteriores leaves in place.
std::unique_ptr<TMovimientoCartera> TVencimientoTPV::CreateMovimientoInicial() {
  auto movimiento = std::make_unique<TMvtoCarteraCobro>();
  movimiento->SetFecha(FECHA);
  movimiento->SetTextoConcepto(CONCEPTO);
  movimiento->SetNumero(1);
  movimiento->SetDebe(IMPORTE);
  movimiento->SetVencimiento(this);
  return movimiento;
}

double TVencimientoTPV::GetSumasDebeHaber(db::Query& query) {
  return Saldo(query, kTextoSaldo, true);
}

int TVencimientoTPV::DeleteMovimientosPosteriores(db::Statement& sql) {
  return BorrarConVencimiento(sql, kTextoPosteriores);
}

// Fields are copied one by one. A document is rebuilt as an owned copy only when origen has one,
// so otherwise this due's current document stays. Each copy carries number, series, till and
// customer, but not the date.
void TVencimientoTPV::Assign(const TVencimientoTPV& origen) {
  VENCIMIENTO_ = origen.VENCIMIENTO_;
  FECHA = origen.FECHA;
  NUMERO = origen.NUMERO;
  CONCEPTO = origen.CONCEPTO;
  IMPORTE = origen.IMPORTE;
  TIPOPAGO = origen.TIPOPAGO;
  ESTADO = origen.ESTADO;
  REMESADO = origen.REMESADO;
  CONTABILIZADO = origen.CONTABILIZADO;
  REFERENCIA = origen.REFERENCIA;
  auto copiar = [](TDocumentoVenta& destino, const TDocumentoVenta& fuente) {
    const TCaja& caja = fuente.GetTurno().GetCaja();
    Rellenar(destino, fuente.GetNumero(), caja.GetSerie().GetSerie(), caja.GetCaja());
    destino.GetCliente().Assign(fuente.GetCliente());
  };
  if (origen.facturaTPV_) {
    facturaPropia_ = std::make_unique<TFacturaTPV>();
    copiar(*facturaPropia_, *origen.facturaTPV_);
    facturaTPV_ = facturaPropia_.get();
  }
  if (origen.ticket_) {
    ticketPropio_ = std::make_unique<TTicket>();
    copiar(*ticketPropio_, *origen.ticket_);
    ticket_ = ticketPropio_.get();
  }
  cliente_->Assign(*origen.cliente_);
  DEVUELTO = origen.DEVUELTO;
}

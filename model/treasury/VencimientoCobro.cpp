/*
 * Keeps a receivable due on a sales invoice in step with its VENCIMIENTOCOBRO row. Select fills
 * the due, its customer and, when the view row names an invoice, an invoice object that the due
 * owns. The base Insert calls InsertFila after the VENCIMIENTO row and the opening movement.
 * Delete refuses collected or invoice-bound dues before handing over to the base. InsertFila,
 * UpdateCobrado and Delete read the collected letter in cobrado_, and MarcarSaldado sets it to 'S'
 * before writing it.
 */
#include "model/treasury/VencimientoCobro.h"

#include "model/core/Columnas.h"
#include "model/core/Serie.h"
#include "model/invoices/FacturaSalidaAlmacen.h"
#include "model/parties/Cliente.h"
#include "model/pos/Caja.h"
#include "model/pos/Turno.h"
#include "model/treasury/MvtoCarteraCobro.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

// The outer join keeps dues that have no invoice; their FACTURA_, FECHAFACTURA and CAJA_ come back
// NULL. FECHAFACTURA is the invoice's closing date, cut to a date.
constexpr const char* kTextoSelect =
    "SELECT VTO.VENCIMIENTO_, VTO.TIPO, VTO.FECHA, VTO.CONCEPTO, VTO.IMPORTE, VTO.ESTADO, "
    "VTO.REMESADO, VTO.TIPOPAGO, VTO.REMESA_, VTO.SERIE_, VTO.FACTURA_, CAST(F.FECHACIERRE AS "
    "DATE) AS FECHAFACTURA, VTO.NUMERO, VTO.TERCERO_, VTO.NOMTERCERO, VTO.CONTABILIZADO, "
    "VTO.COBRO_PAGO, VTO.CTACONTABLE, VTO.REFERENCIA, F.CAJA_, VTO.DEVUELTO\n"
    "FROM VIEW_VENCIMIENTOS VTO LEFT OUTER JOIN FACTURA F ON VTO.SERIE_=F.SERIE_ AND "
    "VTO.FACTURA_=F.FACTURA_\n"
    "WHERE VTO.VENCIMIENTO_=:VENCIMIENTO_";
constexpr const char* kTextoInsert =
    "INSERT INTO VENCIMIENTOCOBRO (CLIENTE_, SERIE_,FACTURA_,NUMERO,VENCIMIENTO_,COBRADO) VALUES "
    "(:CLIENTE_,:SERIE_,:FACTURA_,:NUMERO,:VENCIMIENTO_,:COBRADO)";
// The insert, bound by hand from the due and its document.
const columnas::Registro kRegistro{"VENCIMIENTOCOBRO", "insert", kTextoInsert};
// Ascending instalment numbers of one invoice, for NumeroLibre's walk: with 1, 2 and 4 taken, the
// lowest free number is 3.
constexpr const char* kTextoNumeros =
    "SELECT numero FROM vencimientocobro WHERE serie_=:serie_ AND factura_=:factura_ ORDER BY "
    "numero ASC;";
constexpr const char* kTextoSaldo =
    "SELECT SUM(DEBE) as suma_debe, SUM(HABER) AS suma_haber\n"
    "FROM MOVIMIENTOCARTERA\n"
    "WHERE VENCIMIENTO_=:VENCIMIENTO_";
// NUMERO>1 keeps the opening movement, and only movements of kind 'C' are removed.
constexpr const char* kTextoPosteriores =
    "DELETE FROM MOVIMIENTOCARTERA WHERE TIPO_='C' AND VENCIMIENTO_=:VENCIMIENTO_ AND NUMERO>1";
constexpr const char* kTextoCobrado =
    "UPDATE VENCIMIENTOCOBRO SET COBRADO=:COBRADO WHERE VENCIMIENTO_=:VENCIMIENTO_";

}  // namespace

// The customer is made here so that Select and InsertFila can dereference cliente_ without a
// check.
TVencimientoCobro::TVencimientoCobro() : cliente_(std::make_unique<TCliente>()) {
  titulo_ = "Vencimiento cobro";
  codigoObjeto_ = "VTOCOB";
}

TVencimientoCobro::~TVencimientoCobro() = default;

// Drops the invoice that Select made unless that same pointer is passed back; an invoice passed in
// stays the caller's.
void TVencimientoCobro::SetFactura(TFacturaSalidaAlmacen* factura) {
  if (facturaPropia_.get() != factura) facturaPropia_.reset();
  factura_ = factura;
}

int TVencimientoCobro::Select(db::Query& query) {
  query.SetSQL(kTextoSelect);
  query.ParamByName("VENCIMIENTO_").SetInteger(VENCIMIENTO_);
  query.Open();
  const int rows = query.RecordCount();
  // When no row matches, nothing changes: the due stays new and keeps its fields.
  if (rows > 0) {
    // The view carries no salesperson: the code stays as it was.
    SetDatos(query);
    cobrado_ = Letra(query.FieldByName("COBRO_PAGO"));
    const std::string tercero = query.FieldByName("TERCERO_").AsString();
    // An empty TERCERO_ gives customer 0; any other text goes through std::stoi, which throws on
    // text that is not a number.
    const int32_t cliente = tercero.empty() ? 0 : std::stoi(tercero);
    const std::string nombre = query.FieldByName("NOMTERCERO").AsString();
    const std::string cuenta = query.FieldByName("CTACONTABLE").AsString();
    // Only a row that names an invoice replaces factura_; otherwise the invoice attached earlier
    // stays.
    if (!query.FieldByName("FACTURA_").IsNull()) {
      auto factura = std::make_unique<TFacturaSalidaAlmacen>();
      factura->SetFechaCierre(query.FieldByName("FECHAFACTURA").AsDateTime());
      factura->SetNumero(query.FieldByName("FACTURA_").AsInteger());
      factura->GetSerie().SetSerie(query.FieldByName("SERIE_").AsInteger());
      factura->GetCliente().SetCliente(cliente);
      factura->GetCliente().SetNombre(nombre);
      factura->GetCliente().SetCtaContable(cuenta);
      factura->GetTurno().GetCaja().SetCaja(query.FieldByName("CAJA_").AsInteger());
      facturaPropia_ = std::move(factura);
      factura_ = facturaPropia_.get();
    }
    cliente_->SetCliente(cliente);
    cliente_->SetNombre(nombre);
    cliente_->SetCtaContable(cuenta);
    SetNuevo(false);
    SetModificado(false);
  }
  query.Close();
  return rows;
}

// Series and number are bound as NULL when there is no invoice, and COBRADO as NULL while cobrado_
// is 0.
int TVencimientoCobro::InsertFila(db::Statement& sql) {
  sql.SetSQL(kTextoInsert);
  sql.ParamByName("CLIENTE_").SetInteger(cliente_->GetCliente());
  AsignarPositivo(sql, "SERIE_", factura_ ? factura_->GetSerieCodigo() : 0);
  AsignarPositivo(sql, "FACTURA_", factura_ ? factura_->GetNumero() : 0);
  sql.ParamByName("NUMERO").SetInteger(NUMERO);
  sql.ParamByName("VENCIMIENTO_").SetInteger(VENCIMIENTO_);
  AsignarLetra(sql, "COBRADO", cobrado_);
  return ExecuteAndClose(sql);
}

// Collected is tested before invoice-bound. Only an unattached, uncollected due reaches the base's
// remitted and posted guards.
int TVencimientoCobro::Delete(db::Statement& sql) {
  constexpr const char* kTitulo = "Eliminar vencimiento de cobro";
  if (cobrado_ == 'S')
    return Rehusar(kTitulo, "No se puede eliminar un vencimiento cobrado (" +
                                NumeroVencimientoTexto(VENCIMIENTO_) + ")");
  if (factura_)
    return Rehusar(kTitulo, "No se puede eliminar el vencimiento " +
                                NumeroVencimientoTexto(VENCIMIENTO_) +
                                ".\r\nEstá asociado a la factura " +
                                NumeroVencimientoTexto(factura_->GetSerieCodigo(), 4) + "/" +
                                NumeroVencimientoTexto(factura_->GetNumero()));
  return TVencimiento::Delete(sql);
}

int32_t TVencimientoCobro::GetNumerosVencimiento(db::Query& query) {
  const int32_t serie = factura_ ? factura_->GetSerieCodigo() : 0;
  const int32_t numero = factura_ ? factura_->GetNumero() : 0;
  return NumeroLibre(query, kTextoNumeros, [serie, numero](db::Command& c) {
    c.ParamByName("serie_").SetInteger(serie);
    c.ParamByName("factura_").SetInteger(numero);
  });
}

// The receivable side opens with the due's amount as a debit, and the movement points back at this
// due.
std::unique_ptr<TMovimientoCartera> TVencimientoCobro::CreateMovimientoInicial() {
  auto movimiento = std::make_unique<TMvtoCarteraCobro>();
  movimiento->SetFecha(FECHA);
  movimiento->SetTextoConcepto(CONCEPTO);
  movimiento->SetNumero(1);
  movimiento->SetDebe(IMPORTE);
  movimiento->SetVencimiento(this);
  return movimiento;
}

double TVencimientoCobro::GetSumasDebeHaber(db::Query& query) {
  return Saldo(query, kTextoSaldo, true);
}

int TVencimientoCobro::DeleteMovimientosPosteriores(db::Statement& sql) {
  return BorrarConVencimiento(sql, kTextoPosteriores);
}

int TVencimientoCobro::UpdateCobrado(db::Statement& sql) {
  sql.SetSQL(kTextoCobrado);
  AsignarLetra(sql, "COBRADO", cobrado_);
  sql.ParamByName("VENCIMIENTO_").SetInteger(VENCIMIENTO_);
  const int rows = ExecuteAndClose(sql);
  SetFlags(false, false, true);
  return rows;
}

// The letter is set first so that the UPDATE writes 'S'. AddMovimiento calls this when it finds
// the due settled.
void TVencimientoCobro::MarcarSaldado(db::Statement& sql) {
  cobrado_ = 'S';
  UpdateCobrado(sql);
}

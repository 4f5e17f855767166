/*
 * Keeps a payable due on a purchase invoice in step with its VENCIMIENTOPAGO row, with supplier
 * codes held as text. Select fills the due, its supplier and, when the view names an invoice, a
 * purchase invoice that the due owns. InsertFila writes the side's own row after the base's
 * VENCIMIENTO row and opening movement. Delete refuses paid or invoice-bound dues first.
 * InsertFila, UpdatePagado and Delete read the paid letter in pagado_, and MarcarSaldado sets it
 * to 'S'.
 */
#include "model/treasury/VencimientoPago.h"

#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/core/Serie.h"
#include "model/invoices/FacturaEntradaAlmacen.h"
#include "model/parties/Proveedor.h"
#include "model/treasury/MvtoCarteraPago.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

// The join matches the purchase invoice's SERIEFAC_ column and also brings its date and its
// reference as FACREF. A due without an invoice gets NULLs there.
constexpr const char* kTextoSelect =
    "SELECT VTO.VENCIMIENTO_, VTO.TIPO, VTO.FECHA, VTO.CONCEPTO, VTO.IMPORTE, VTO.ESTADO, "
    "VTO.REMESADO, VTO.TIPOPAGO, VTO.REMESA_, VTO.SERIE_, VTO.FACTURA_, CAST(F.FECHA AS DATE) AS "
    "FECHAFACTURA, VTO.NUMERO, VTO.TERCERO_, VTO.NOMTERCERO, VTO.CONTABILIZADO, VTO.COBRO_PAGO, "
    "VTO.CTACONTABLE, F.REFERENCIA AS FACREF, VTO.REFERENCIA, VTO.DEVUELTO\n"
    "FROM VIEW_VENCIMIENTOS VTO LEFT OUTER JOIN FACTURACOMPRA F ON VTO.SERIE_=F.SERIEFAC_ AND "
    "VTO.FACTURA_=F.FACTURA_\n"
    "WHERE VTO.VENCIMIENTO_=:VENCIMIENTO_";
constexpr const char* kTextoInsert =
    "INSERT INTO VENCIMIENTOPAGO (PROVEEDOR_, SERIE_,FACTURA_,NUMERO,VENCIMIENTO_,PAGADO) VALUES "
    "(:PROVEEDOR_,:SERIE_,:FACTURA_,:NUMERO,:VENCIMIENTO_,:PAGADO)";
// The insert, bound by hand from the due and its document.
const columnas::Registro kRegistro{"VENCIMIENTOPAGO", "insert", kTextoInsert};
// Ascending numbers of one purchase invoice; NumeroLibre takes the lowest gap, which is 2 when 1
// and 3 are held.
constexpr const char* kTextoNumeros =
    "SELECT numero FROM vencimientopago WHERE serie_=:serie_ AND factura_=:factura_ ORDER BY "
    "numero ASC;";
// Credits are selected first here, and Saldo with the payable flag returns credits less debits.
constexpr const char* kTextoSaldo =
    "SELECT SUM(HABER) as suma_haber, SUM(DEBE) AS suma_debe\n"
    "FROM MOVIMIENTOCARTERA\n"
    "WHERE VENCIMIENTO_=:VENCIMIENTO_";
// Keeps NUMERO 1, the opening credit, and removes only movements of kind 'P'.
constexpr const char* kTextoPosteriores =
    "DELETE FROM MOVIMIENTOCARTERA WHERE TIPO_='P' AND VENCIMIENTO_=:VENCIMIENTO_ AND NUMERO>1";
constexpr const char* kTextoPagado =
    "UPDATE VENCIMIENTOPAGO SET PAGADO=:PAGADO WHERE VENCIMIENTO_=:VENCIMIENTO_";

}  // namespace

// The supplier is made here so that Select and InsertFila can dereference proveedor_ without a
// check.
TVencimientoPago::TVencimientoPago() : proveedor_(std::make_unique<TProveedor>()) {
  titulo_ = "Vencimiento pago";
  codigoObjeto_ = "VTOPAG";
}

TVencimientoPago::~TVencimientoPago() = default;

// Frees the owned invoice unless it is the one passed again; an invoice passed in is not freed.
void TVencimientoPago::SetFactura(TFacturaEntradaAlmacen* factura) {
  if (facturaPropia_.get() != factura) facturaPropia_.reset();
  factura_ = factura;
}

int TVencimientoPago::Select(db::Query& query) {
  query.SetSQL(kTextoSelect);
  query.ParamByName("VENCIMIENTO_").SetInteger(VENCIMIENTO_);
  query.Open();
  const int rows = query.RecordCount();
  // With no row, the due is left as it was.
  if (rows > 0) {
    // The view carries no salesperson: the code stays as it was.
    SetDatos(query);
    pagado_ = Letra(query.FieldByName("COBRO_PAGO"));
    // The supplier code stays text and goes to the invoice and the supplier as read.
    const std::string tercero = query.FieldByName("TERCERO_").AsString();
    const std::string nombre = query.FieldByName("NOMTERCERO").AsString();
    const std::string cuenta = query.FieldByName("CTACONTABLE").AsString();
    // A row without an invoice keeps the invoice attached earlier.
    if (!query.FieldByName("FACTURA_").IsNull()) {
      auto factura = std::make_unique<TFacturaEntradaAlmacen>();
      factura->SetFecha(query.FieldByName("FECHAFACTURA").AsDateTime());
      factura->SetNumero(query.FieldByName("FACTURA_").AsInteger());
      factura->GetSerie().SetSerie(query.FieldByName("SERIE_").AsInteger());
      factura->SetReferencia(query.FieldByName("FACREF").AsString());
      factura->GetProveedor().SetProveedor(tercero);
      factura->GetProveedor().SetNombre(nombre);
      factura->GetProveedor().SetCtaCon(cuenta);
      facturaPropia_ = std::move(factura);
      factura_ = facturaPropia_.get();
    }
    proveedor_->SetProveedor(tercero);
    proveedor_->SetNombre(nombre);
    proveedor_->SetCtaCon(cuenta);
    SetNuevo(false);
    SetModificado(false);
  }
  query.Close();
  return rows;
}

// Runs on the same statement as the base Insert. Series and number are bound as NULL without an
// invoice, and PAGADO as NULL while pagado_ is 0.
int TVencimientoPago::InsertFila(db::Statement& sql) {
  sql.SetSQL(kTextoInsert);
  // The code goes through its width: a longer one is an error naming it.
  columnwidth::Check(proveedor_->GetProveedor(), 10, "PROVEEDOR_");
  sql.ParamByName("PROVEEDOR_").SetString(proveedor_->GetProveedor());
  AsignarPositivo(sql, "SERIE_", factura_ ? factura_->GetSerieCodigo() : 0);
  AsignarPositivo(sql, "FACTURA_", factura_ ? factura_->GetNumero() : 0);
  sql.ParamByName("NUMERO").SetInteger(NUMERO);
  sql.ParamByName("VENCIMIENTO_").SetInteger(VENCIMIENTO_);
  AsignarLetra(sql, "PAGADO", pagado_);
  return ExecuteAndClose(sql);
}

int TVencimientoPago::Delete(db::Statement& sql) {
  constexpr const char* kTitulo = "Eliminar vencimiento de pago";
  // Paid is tested before invoice-bound. Only an unattached, unpaid due reaches the base's
  // remitted and posted guards.
  if (pagado_ == 'S')
    return Rehusar(kTitulo, "No se puede eliminar un vencimiento pagado (" +
                                NumeroVencimientoTexto(VENCIMIENTO_) + ")");
  if (factura_)
    return Rehusar(kTitulo, "No se puede eliminar el vencimiento " +
                                NumeroVencimientoTexto(VENCIMIENTO_) +
                                ".\r\nEstá asociado a la factura " +
                                NumeroVencimientoTexto(factura_->GetSerieCodigo(), 4) + "/" +
                                NumeroVencimientoTexto(factura_->GetNumero()));
  return TVencimiento::Delete(sql);
}

int32_t TVencimientoPago::GetNumerosVencimiento(db::Query& query) {
  const int32_t serie = factura_ ? factura_->GetSerieCodigo() : 0;
  const int32_t numero = factura_ ? factura_->GetNumero() : 0;
  return NumeroLibre(query, kTextoNumeros, [serie, numero](db::Command& c) {
    c.ParamByName("serie_").SetInteger(serie);
    c.ParamByName("factura_").SetInteger(numero);
  });
}

// The payable side opens with the due's amount as a credit, and the movement points back at this
// due.
std::unique_ptr<TMovimientoCartera> TVencimientoPago::CreateMovimientoInicial() {
  auto movimiento = std::make_unique<TMvtoCarteraPago>();
  movimiento->SetFecha(FECHA);
  movimiento->SetTextoConcepto(CONCEPTO);
  movimiento->SetNumero(1);
  movimiento->SetHaber(IMPORTE);
  movimiento->SetVencimiento(this);
  return movimiento;
}

// Credits of 250.00 and debits of 100.00 leave 150.00 to pay.
double TVencimientoPago::GetSumasDebeHaber(db::Query& query) {
  return Saldo(query, kTextoSaldo, false);
}

int TVencimientoPago::DeleteMovimientosPosteriores(db::Statement& sql) {
  return BorrarConVencimiento(sql, kTextoPosteriores);
}

// Writes only PAGADO, for this due number; a 0 letter goes in as NULL.
int TVencimientoPago::UpdatePagado(db::Statement& sql) {
  sql.SetSQL(kTextoPagado);
  AsignarLetra(sql, "PAGADO", pagado_);
  sql.ParamByName("VENCIMIENTO_").SetInteger(VENCIMIENTO_);
  const int rows = ExecuteAndClose(sql);
  SetFlags(false, false, true);
  return rows;
}

// Sets 'S' before writing it; AddMovimiento reaches this when it finds the due settled.
void TVencimientoPago::MarcarSaldado(db::Statement& sql) {
  pagado_ = 'S';
  UpdatePagado(sql);
}

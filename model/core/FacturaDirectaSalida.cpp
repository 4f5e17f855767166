/*
 * The sales direct invoice. Insert checks the note's series, customer and warehouse. It then
 * inserts the note with its stock and builds, numbers, totals and inserts the invoice from it.
 * InsertWithQuery takes the same road without the checks. SaveWithQuery always runs the shared
 * Guardar. Select goes the other way: it loads the invoice by this pair's own series and number,
 * then rebuilds the single note from the invoice's notes. The header comes from the first note,
 * and TomarNotaGuardada gives the rebuilt note the stored key so its next save updates that row.
 */
#include "model/core/FacturaDirectaSalida.h"

#include "model/articles/Almacen.h"
#include "model/core/FacturaDirectaPasos.h"
#include "model/core/Numeracion.h"
#include "model/core/Serie.h"
#include "model/documents/AlbaranVenta.h"
#include "model/invoices/FacturaSalidaAlmacen.h"
#include "model/parties/Cliente.h"
#include "model/parties/DireccionEnvio.h"
#include "model/parties/FormaEnvio.h"
#include "model/parties/Subcuenta.h"
#include "model/parties/Vendedor.h"
#include "model/treasury/FormaPago.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

// Defines the shared steps for the sales pair, matching the extern template declaration that other
// users of the class see.
template class TFacturaDirecta<TAlbaranVenta, TFacturaSalidaAlmacen>;

TFacturaDirectaSalida::TFacturaDirectaSalida() { SetNombreClase("TFacturaDirectaSalida"); }

TFacturaDirectaSalida::~TFacturaDirectaSalida() = default;

// ---------------------------------------------------------------------------
// Steps shared by the saves

void TFacturaDirectaSalida::AnadirAlbaran(db::Query& query) {
  factura_->AddAlbaran(albaran_.get(), &query, nullptr);
}

void TFacturaDirectaSalida::NumerarFactura(db::Statement& sql, db::Query& query) {
  TSerie& serie = factura_->GetSerie();
  // The series is loaded even when the invoice already has a number. An invoice that comes with 57
  // keeps 57, and only one with 0 takes the counter.
  serie.Select(query);
  if (factura_->GetNumero() != 0) return;
  // The series' row stays locked until the caller ends the transaction, so
  // two workstations never hand out the same invoice number.
  factura_->SetNumero(
      TNumeracion().Numerar(serie, TNumeracion::ContadorDocumento(TClaseDocumento::FacturaVenta),
                            query, sql, TNumeracion::UsadosFacturaVenta(serie.GetSerie())));
}

// ---------------------------------------------------------------------------
// Insert

int TFacturaDirectaSalida::Insert(db::Statement& sql) {
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());

  if (albaran_->GetSerie().Select(query) == 0) throw Exception("¡La serie indicada no existe!");
  if (!albaran_->GetCliente().Exists(query)) throw Exception("¡El cliente indicado no existe!");
  if (albaran_->GetAlmacen().Select(query) == 0) throw Exception("¡El almacén indicado no existe!");

  // The note is inserted as not finalised, whatever flag it came with.
  albaran_->SetFinalizado(false);
  if (!InsertarAlbaran(sql)) return 0;

  // The order matters here. The note is added first, then its discount percentage, the number and
  // the closing date are set. Totals are computed last, so the inserted invoice carries the totals
  // of the added note.
  RehacerFactura(query);
  factura_->SetPorDto(albaran_->PORDTO);
  NumerarFactura(sql, query);
  factura_->SetFechaCierre(albaran_->FECHA);
  factura_->CalculateTotales(query);
  return InsertarFactura(sql);
}

int TFacturaDirectaSalida::InsertWithQuery(db::Statement& sql, db::Query& query) {
  if (!InsertarAlbaran(sql)) return 0;
  RehacerFactura(query);
  // An invoice is never stored with number 0: on this road too it takes the
  // series' next invoice number.
  NumerarFactura(sql, query);
  return InsertarFactura(sql);
}

// ---------------------------------------------------------------------------
// Saving

int TFacturaDirectaSalida::SaveWithQuery(db::Statement& sql, db::Query& query) {
  // No check of GetNuevo here: the save always goes through Guardar, which saves the note first.
  return Guardar(sql, query);
}

// ---------------------------------------------------------------------------
// Loading

int TFacturaDirectaSalida::Select(db::Query& query) {
  // The invoice is looked up under this pair's own key, so that key must be set before Select.
  factura_->GetSerie().SetSerie(GetSerieCodigo());
  factura_->SetNumero(GetNumero());
  const int filas = factura_->Select(query);

  // Each sales note's lines are handed to AssignLineas, but only the first note supplies the
  // header values.
  bool primero = true;
  for (TSalidaAlmacen& nota : factura_->GetAlbaranes()) {
    // The invoice's notes are TSalidaAlmacen. One that is not a TAlbaranVenta gives null here and
    // adds no lines, subaccount, shipping address or stored key. If it comes first, it still
    // supplies the customer, seller and totals copied below.
    auto* venta = dynamic_cast<TAlbaranVenta*>(&nota);
    if (venta) albaran_->AssignLineas(*venta);
    if (!primero) continue;
    primero = false;
    albaran_->GetCliente().Assign(nota.GetCliente());
    albaran_->SetTfideNumero(nota.GetTfideNumero());
    if (venta) {
      albaran_->GetSubcuenta().Assign(venta->GetSubcuenta());
      albaran_->GetDireccionEnvio().Assign(venta->GetDireccionEnvio());
    }
    albaran_->GetVendedor().Assign(nota.GetVendedor());
    albaran_->REFERENCIA = nota.REFERENCIA;
    albaran_->NUMBULTOS = nota.NUMBULTOS;
    albaran_->PORDTO = nota.PORDTO;
    albaran_->SetPorRecFinanciero(nota.GetPorRecFinanciero());
    albaran_->GetFormaPago().Assign(nota.GetFormaPago());
    albaran_->IMPRETENCION = nota.IMPRETENCION;
    albaran_->TOTALTASAS = nota.TOTALTASAS;
    albaran_->TOTALIVA_TASAS = nota.TOTALIVA_TASAS;
    albaran_->TOTALRECARGO_TASAS = nota.TOTALRECARGO_TASAS;
    if (venta) TomarNotaGuardada(*venta);
  }
  // Only the invoice's header and total stay loaded. The next RehacerFactura adds the note to the
  // invoice again.
  factura_->ClearLineas();
  factura_->ClearVencimientos();

  SetTotal(factura_->GetTotal());
  GetSerie().Assign(factura_->GetSerie());
  SetNumero(factura_->GetNumero());
  // A stored pair: its next save updates it.
  if (filas > 0) {
    SetNuevo(false);
    SetModificado(false);
  }
  return filas;
}

void TFacturaDirectaSalida::TomarNotaGuardada(TAlbaranVenta& nota) {
  // The rebuilt note is the stored one: its save must update that row, not
  // insert a second note, and must write back what the row holds beyond the
  // values copied above, since the note's update rewrites the whole header.
  albaran_->SetTipo(nota.GetTipo());
  albaran_->GetSerie().Assign(nota.GetSerie());
  albaran_->SetNumero(nota.GetNumero());
  albaran_->FECHA = nota.FECHA;
  albaran_->SetStock(nota.GetStock());
  albaran_->FINALIZADO = nota.FINALIZADO;
  albaran_->SetCobrado(nota.GetCobrado());
  albaran_->SetFacturado(nota.GetFacturado());
  albaran_->SERIEFAC_ = nota.SERIEFAC_;
  albaran_->NUMEROFAC_ = nota.NUMEROFAC_;
  albaran_->FECHAFAC = nota.FECHAFAC;
  albaran_->OBSERVACIONES = nota.OBSERVACIONES;
  albaran_->TRANSPORTISTA = nota.TRANSPORTISTA;
  albaran_->CONDUCTOR = nota.CONDUCTOR;
  albaran_->MATRICULA = nota.MATRICULA;
  albaran_->GetRepartidor().Assign(nota.GetRepartidor());
  albaran_->GetFormaEnvio().SetFormaEnvio(nota.GetFormaEnvio().GetFormaEnvio());
  albaran_->GetFormaEnvio().SetDescripcion(nota.GetFormaEnvio().GetDescripcion());
  albaran_->SetIdTerminal(nota.GetIdTerminal());
  albaran_->SetEnviadoEmail(nota.GetEnviadoEmail());
  albaran_->SetTfideMovPuntos(nota.GetTfideMovPuntos());
  albaran_->SetFirma(nota.GetFirma());
  albaran_->SetFechaFirma(nota.GetFechaFirma());
  // No longer new, so Guardar reads the stored note under this key and takes back its stock before
  // applying the saved one.
  albaran_->SetNuevo(false);
  albaran_->SetModificado(false);
}

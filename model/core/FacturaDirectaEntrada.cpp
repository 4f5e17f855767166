#include "model/core/FacturaDirectaEntrada.h"

#include "model/articles/Almacen.h"
#include "model/core/Numeracion.h"
#include "model/core/Serie.h"
#include "model/documents/AlbaranCompra.h"
#include "model/invoices/FacturaEntradaAlmacen.h"
#include "model/parties/Proveedor.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

TFacturaDirectaEntrada::TFacturaDirectaEntrada()
    : factura_(std::make_unique<TFacturaEntradaAlmacen>()),
      albaran_(std::make_unique<TAlbaranCompra>()) {
  SetNombreClase("TFacturaDirectaEntrada");
}

TFacturaDirectaEntrada::~TFacturaDirectaEntrada() = default;

// ---------------------------------------------------------------------------
// Steps shared by the saves

bool TFacturaDirectaEntrada::InsertarAlbaran(db::Statement& sql) {
  if (albaran_->Insert(sql) == 0) return false;
  albaran_->ApplyStock(sql);
  return true;
}

void TFacturaDirectaEntrada::RehacerFactura(db::Query& query) {
  // Every save adds the note afresh: a copy left from an earlier save would
  // be invoiced twice, and the note must not look invoiced to AddAlbaran.
  factura_->ClearLineas();
  factura_->SetAnticipoTotal(0);
  albaran_->SetFacturado(false);
  factura_->AddAlbaran(albaran_.get(), &query);
}

void TFacturaDirectaEntrada::NumerarFactura(db::Statement& sql, db::Query& query) {
  TSerie& serie = factura_->GetSerie();
  serie.Select(query);
  // The series' row stays locked until the caller ends the transaction, so
  // two workstations never hand out the same invoice number.
  factura_->SetNumero(
      TNumeracion().Numerar(serie, TNumeracion::ContadorDocumento(TClaseDocumento::FacturaCompra),
                            query, sql, TNumeracion::UsadosFacturaCompra(serie.GetSerie())));
}

int TFacturaDirectaEntrada::InsertarFactura(db::Statement& sql) {
  factura_->SetFDirecta(1);
  const int filas = factura_->Insert(sql);
  GetSerie().Assign(factura_->GetSerie());
  SetNumero(factura_->GetNumero());
  SetNuevo(false);
  SetModificado(false);
  return filas;
}

// ---------------------------------------------------------------------------
// Insert

int TFacturaDirectaEntrada::Insert(db::Statement& sql) {
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());

  if (albaran_->GetSerie().Select(query) == 0) throw Exception("¡La serie indicada no existe!");
  if (!albaran_->GetProveedor().Exists(query)) throw Exception("¡El proveedor indicado no existe!");
  if (albaran_->GetAlmacen().Select(query) == 0) throw Exception("¡El almacén indicado no existe!");

  albaran_->SetFinalizado(false);
  if (!InsertarAlbaran(sql)) return 0;

  RehacerFactura(query);
  if (factura_->GetNumero() == 0)
    NumerarFactura(sql, query);
  else
    factura_->GetSerie().Select(query);
  factura_->SetFecha(albaran_->FECHA);
  return InsertarFactura(sql);
}

int TFacturaDirectaEntrada::InsertWithQuery(db::Statement& sql, db::Query& query) {
  if (!InsertarAlbaran(sql)) return 0;
  RehacerFactura(query);
  NumerarFactura(sql, query);
  return InsertarFactura(sql);
}

// ---------------------------------------------------------------------------
// Update

int TFacturaDirectaEntrada::Guardar(db::Statement& sql, db::Query& query) {
  // The stored note, read before the save rewrites its lines: its goods are
  // the ones to take back out.
  TAlbaranCompra guardada;
  if (!albaran_->GetNuevo()) {
    db::Query lectura(*sql.GetDatabase(), *sql.GetTransaction());
    guardada.GetSerie().SetSerie(albaran_->GetSerieCodigo());
    guardada.SetNumero(albaran_->GetNumero());
    guardada.Select(lectura);
  }
  // A note that could not be saved has undone itself; moving its stock or
  // rewriting the invoice from it would store what the note never was.
  if (albaran_->Save(sql) == 0) return 0;
  // The stock flag only says that some quantities came in: the stored ones
  // go back out and the saved ones come in, so that the stock holds the
  // note as it is now, once.
  guardada.RevertStock(sql);
  albaran_->SetStock(false);
  albaran_->ApplyStock(sql);
  RehacerFactura(query);
  // The note's first copy makes the invoice new; it is stored already, so
  // its save must update it.
  factura_->SetNuevo(false);
  factura_->SetFDirecta(1);
  const int filas = factura_->Save(sql);
  SetNuevo(false);
  SetModificado(false);
  return filas;
}

int TFacturaDirectaEntrada::Update(db::Statement& sql) {
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  return Guardar(sql, query);
}

int TFacturaDirectaEntrada::SaveWithQuery(db::Statement& sql, db::Query& query) {
  // A new pair is stored by Insert alone: saving the note first and then
  // inserting would store the note twice and move its stock twice.
  if (GetNuevo()) return Insert(sql);
  return Guardar(sql, query);
}

// ---------------------------------------------------------------------------
// Delete

int TFacturaDirectaEntrada::Delete(db::Statement& sql) {
  // The invoice checks its dues only after the note is gone: when it refuses
  // (a paid or remitted due) the note and its stock must come back.
  db::PuntoGuardado punto(*sql.GetTransaction());
  const bool stock = albaran_->GetStock();
  albaran_->RevertStock(sql);
  albaran_->Delete(sql);
  const int filas = factura_->Delete(sql);
  if (filas == 0) {
    punto.Rollback();
    albaran_->SetStock(stock);
    return 0;
  }
  punto.Release();
  return filas;
}

// ---------------------------------------------------------------------------
// Loading and totals

int TFacturaDirectaEntrada::Select(db::Query& query) {
  albaran_->Select(query);
  const int filas = factura_->Select(query);
  SetTotal(factura_->GetTotal());
  GetSerie().Assign(factura_->GetSerie());
  SetNumero(factura_->GetNumero());
  // A stored pair: SaveWithQuery and Save must update it, not insert it
  // again.
  if (filas > 0) {
    SetNuevo(false);
    SetModificado(false);
  }
  return filas;
}

void TFacturaDirectaEntrada::CalculateTotales(db::Query& query) {
  albaran_->CalculateTotales(query);
  const bool nuevo = factura_->GetNuevo();
  RehacerFactura(query);
  factura_->SetNuevo(nuevo);
  factura_->CalculateTotales(query);
  SetTotal(factura_->GetTotal());
}

void TFacturaDirectaEntrada::ClearFirma() {
  TDocumento::ClearFirma();
  factura_->ClearFirma();
}

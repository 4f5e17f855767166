#include "model/core/FacturaDirectaEntrada.h"

#include "model/articles/Almacen.h"
#include "model/core/FacturaDirectaPasos.h"
#include "model/core/Numeracion.h"
#include "model/core/Serie.h"
#include "model/documents/AlbaranCompra.h"
#include "model/invoices/FacturaEntradaAlmacen.h"
#include "model/parties/Proveedor.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

template class TFacturaDirecta<TAlbaranCompra, TFacturaEntradaAlmacen>;

TFacturaDirectaEntrada::TFacturaDirectaEntrada() { SetNombreClase("TFacturaDirectaEntrada"); }

TFacturaDirectaEntrada::~TFacturaDirectaEntrada() = default;

// ---------------------------------------------------------------------------
// Steps shared by the saves

void TFacturaDirectaEntrada::AnadirAlbaran(db::Query& query) {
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
// Saving

int TFacturaDirectaEntrada::SaveWithQuery(db::Statement& sql, db::Query& query) {
  // A new pair is stored by Insert alone: saving the note first and then
  // inserting would store the note twice and move its stock twice.
  if (GetNuevo()) return Insert(sql);
  return Guardar(sql, query);
}

// ---------------------------------------------------------------------------
// Loading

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

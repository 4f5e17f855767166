#pragma once
// The steps of TFacturaDirecta. Included only by the .cpp of each side, which
// instantiates them for its own note and invoice classes (complete there).
#include "model/core/FacturaDirecta.h"
#include "model/core/Serie.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

template <class Albaran, class Factura>
TFacturaDirecta<Albaran, Factura>::TFacturaDirecta()
    : factura_(std::make_unique<Factura>()), albaran_(std::make_unique<Albaran>()) {}

template <class Albaran, class Factura>
TFacturaDirecta<Albaran, Factura>::~TFacturaDirecta() = default;

// ---------------------------------------------------------------------------
// Steps shared by the saves

template <class Albaran, class Factura>
bool TFacturaDirecta<Albaran, Factura>::InsertarAlbaran(db::Statement& sql) {
  if (albaran_->Insert(sql) == 0) return false;
  albaran_->ApplyStock(sql);
  return true;
}

template <class Albaran, class Factura>
void TFacturaDirecta<Albaran, Factura>::RehacerFactura(db::Query& query) {
  // Every save adds the note afresh: a copy left from an earlier save would
  // be invoiced twice, and the note must not look invoiced to AddAlbaran.
  factura_->ClearLineas();
  factura_->SetAnticipoTotal(0);
  albaran_->SetFacturado(false);
  AnadirAlbaran(query);
}

template <class Albaran, class Factura>
int TFacturaDirecta<Albaran, Factura>::InsertarFactura(db::Statement& sql) {
  factura_->SetFDirecta(1);
  const int filas = factura_->Insert(sql);
  GetSerie().Assign(factura_->GetSerie());
  SetNumero(factura_->GetNumero());
  SetNuevo(false);
  SetModificado(false);
  return filas;
}

// ---------------------------------------------------------------------------
// Update

template <class Albaran, class Factura>
int TFacturaDirecta<Albaran, Factura>::Guardar(db::Statement& sql, db::Query& query) {
  // The stored note, read before the save rewrites its lines: its goods are
  // the ones to take back.
  Albaran guardada;
  if (!albaran_->GetNuevo()) {
    db::Query lectura(*sql.GetDatabase(), *sql.GetTransaction());
    guardada.GetSerie().SetSerie(albaran_->GetSerieCodigo());
    guardada.SetNumero(albaran_->GetNumero());
    guardada.Select(lectura);
  }
  // A note that could not be saved has undone itself; moving its stock or
  // rewriting the invoice from it would store what the note never was.
  if (albaran_->Save(sql) == 0) return 0;
  // The stock flag only says that some quantities moved: the stored ones are
  // taken back and the saved ones applied, so that the stock holds the note
  // as it is now, once.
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

template <class Albaran, class Factura>
int TFacturaDirecta<Albaran, Factura>::Update(db::Statement& sql) {
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  return Guardar(sql, query);
}

// ---------------------------------------------------------------------------
// Delete

template <class Albaran, class Factura>
int TFacturaDirecta<Albaran, Factura>::Delete(db::Statement& sql) {
  // The invoice checks its dues only after the note is gone: when it refuses
  // (a settled or remitted due) the note and its stock must come back.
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
// Totals

template <class Albaran, class Factura>
void TFacturaDirecta<Albaran, Factura>::CalculateTotales(db::Query& query) {
  albaran_->CalculateTotales(query);
  const bool nuevo = factura_->GetNuevo();
  RehacerFactura(query);
  factura_->SetNuevo(nuevo);
  factura_->CalculateTotales(query);
  SetTotal(factura_->GetTotal());
}

template <class Albaran, class Factura>
void TFacturaDirecta<Albaran, Factura>::ClearFirma() {
  TDocumento::ClearFirma();
  factura_->ClearFirma();
}

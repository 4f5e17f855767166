/*
 * Shared machinery for the portfolio loads. Each subclass load hands Recorrer a statement, a
 * parameter binder and a per-row callback. Each callback adopts a new due, fills it through
 * LeerVencimiento and the column readers here, and appends the due's movement through Anadir. The
 * portfolio keeps every due, document and movement, so the pointers from movements to dues and
 * from dues to documents stay valid until ClearMovimientos.
 */
#include "model/treasury/Cartera.h"

#include "model/core/Documento.h"
#include "model/core/RowFields.h"
#include "model/treasury/MovimientoCartera.h"
#include "model/treasury/Vencimiento.h"
#include "platform/db/Query.h"

TCartera::TCartera() = default;

// Called explicitly because members are destroyed in reverse declaration order. Left to that
// order, the documents and dues would be freed before the movements that point to them.
TCartera::~TCartera() { ClearMovimientos(); }

void TCartera::Clear() {
  ClearMovimientos();
  SetFlags(false, false, false);
}

void TCartera::ClearMovimientos() {
  // The movements first: they point to the dues, which point to the
  // documents.
  movimientos_.Clear();
  vencimientos_.Clear();
  documentos_.clear();
}

TVencimiento* TCartera::Adoptar(std::unique_ptr<TVencimiento> vencimiento) {
  return vencimientos_.Add(std::move(vencimiento));
}

void TCartera::Anadir(std::unique_ptr<TMovimientoCartera> movimiento, TVencimiento* vencimiento,
                      db::Command& row) {
  movimiento->SetVencimiento(vencimiento);
  movimiento->SetDatos(row);
  movimientos_.Add(std::move(movimiento));
}

int TCartera::Recorrer(db::Query& query, const std::string& texto,
                       const std::function<void(db::Command&)>& parametros,
                       const std::function<void(db::Query&)>& fila) {
  query.SetSQL(texto);
  // The binder may be empty when the statement binds nothing. The row callback is called without a
  // check, so it must hold a target, or std::function throws.
  if (parametros) parametros(query);
  query.Open();
  int filas = 0;
  for (query.First(); !query.Eof(); query.Next()) {
    fila(query);
    ++filas;
  }
  query.Close();
  return filas;
}

void TCartera::LeerVencimiento(TVencimiento& vencimiento, db::Command& row) {
  vencimiento.SetVencimiento(filacartera::Entero(row, "VENCIMIENTO_"));
  vencimiento.SetNumero(NumeroVencimiento(row));
  vencimiento.SetImporte(filacartera::Real(row, "IMPORTE"));
  vencimiento.SetContabilizado(EsS(row, "VTOCONTABILIZADO"));
}

void TCartera::LeerEstadoFactura(TVencimiento& vencimiento, db::Command& row) {
  vencimiento.SetTipoPago(filacartera::Texto(row, "TIPOPAGO"));
  vencimiento.SetRemesado(EsS(row, "REMESADO"));
  vencimiento.SetDevuelto(EsS(row, "DEVUELTO"));
}

int32_t TCartera::NumeroVencimiento(db::Command& row) {
  db::Field* numero = rowfields::Find(row, "NUMERO1");
  if (!numero) numero = rowfields::Find(row, "NUMERO");
  // A missing or NULL column gives 0. With NUMERO1 = 3 the result is 3, whatever NUMERO holds.
  return numero && !numero->IsNull() ? numero->AsInteger() : 0;
}

char TCartera::Letra(const db::Field& field) {
  if (field.IsNull()) return 0;
  const std::string texto = field.AsString();
  return texto.empty() ? '\0' : texto[0];
}

bool TCartera::EsS(db::Command& row, const char* nombre) {
  const db::Field& f = row.FieldByName(nombre);
  // Only an exact "S" counts: NULL, "N", "s" or "SI" all give false.
  return !f.IsNull() && f.AsString() == "S";
}

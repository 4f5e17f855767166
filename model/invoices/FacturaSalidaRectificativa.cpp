/*
 * Saves and loads a sales invoice that rectifies another. Insert and Update wrap the sales
 * invoice's own save. Each first reloads the corrected invoice's key on a query of the statement's
 * transaction and refuses with a box when that invoice is missing. After the base save,
 * GuardarRectificada writes the key into this invoice's FACTURA row and, when the invoice has no
 * dues, copies the corrected invoice's COBRADO. Update runs inside a savepoint. Loading a row
 * builds a fresh FacturaRectificada that holds only the series and number the row names.
 */
#include "model/invoices/FacturaSalidaRectificativa.h"

#include "model/core/ObjetoGestion.h"
#include "model/core/Serie.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogService.h"

namespace {

constexpr const char* kTextoRectificada =
    "UPDATE FACTURA SET \n"
    "NUMFRA_RECTIFICADA_=:NUMFRA_RECTIFICADA, SERIEFRA_RECTIFICADA_=:SERIEFRA_RECTIFICADA\n"
    "WHERE SERIE_=:SERIE_ AND FACTURA_=:FACTURA_";
// The correlated subquery reads COBRADO from the row the stored rectified key points at.
constexpr const char* kTextoCobrado =
    "UPDATE FACTURA FR SET FR.COBRADO=\n"
    "(SELECT FO.COBRADO FROM FACTURA FO WHERE FO.SERIE_=FR.SERIEFRA_RECTIFICADA_ AND "
    "FO.FACTURA_=FR.NUMFRA_RECTIFICADA_)\n"
    "WHERE FR.SERIE_=:SERIE_ AND FR.FACTURA_=:FACTURA_";

}  // namespace

TFacturaSalidaRectificativa::TFacturaSalidaRectificativa() {
  SetNombreClase("TFacturaSalidaRectificativa");
  // Every object of this class is flagged as rectifying another invoice from the moment it is
  // built.
  FRARECTIFICATIVA = true;
}

TFacturaSalidaRectificativa::~TFacturaSalidaRectificativa() = default;

bool TFacturaSalidaRectificativa::ExisteRectificada(db::Statement& sql, const char* titulo) {
  bool existe = false;
  // Without a FacturaRectificada the check fails and the box below is shown.
  if (FacturaRectificada) {
    db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
    existe = FacturaRectificada->ReloadCabecera(query);
  }
  if (!existe) ui::ShowMessage(titulo, "¡La factura a rectificar no existe!", ui::MsgIcon::Stop);
  return existe;
}

int TFacturaSalidaRectificativa::GuardarRectificada(db::Statement& sql) {
  sql.SetSQL(kTextoRectificada);
  // This dereference has no check: it runs only after ExisteRectificada has answered true.
  sql.ParamByName("SERIEFRA_RECTIFICADA").SetInteger(FacturaRectificada->GetSerieCodigo());
  sql.ParamByName("NUMFRA_RECTIFICADA").SetInteger(FacturaRectificada->GetNumero());
  sql.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
  sql.ParamByName("FACTURA_").SetInteger(GetNumero());
  int filas = sql.Execute();
  // Without dues of its own the correction is settled as the invoice it
  // corrects is.
  if (GetVencimientos().Empty()) {
    sql.SetSQL(kTextoCobrado);
    sql.ParamByName("SERIE_").SetInteger(GetSerieCodigo());
    sql.ParamByName("FACTURA_").SetInteger(GetNumero());
    // The count returned is that of the last statement, so an invoice without dues reports the
    // COBRADO update's rows.
    filas = sql.Execute();
  }
  return filas;
}

int TFacturaSalidaRectificativa::Insert(db::Statement& sql) {
  if (!ExisteRectificada(sql, "Guardar Factura Rectificativa")) return 0;
  // The base insert's own row count is dropped. Its database errors reach the caller before the
  // rectified key is written.
  TFacturaSalidaAlmacen::Insert(sql);
  return GuardarRectificada(sql);
}

int TFacturaSalidaRectificativa::Update(db::Statement& sql) {
  if (!ExisteRectificada(sql, "Actualizar Factura Rectificativa")) return 0;
  // The two statements after the sales invoice's part belong to the same
  // save: a failure of any undoes the whole call.
  db::PuntoGuardado punto(*sql.GetTransaction());
  if (TFacturaSalidaAlmacen::Update(sql) == 0) {
    punto.Rollback();
    return 0;
  }
  const int filas = GuardarRectificada(sql);
  punto.Release();
  return filas;
}

void TFacturaSalidaRectificativa::CargarRectificada(db::Command& row) {
  // NULL key columns become 0, so a row that names no rectified invoice gives series 0 and number
  // 0.
  FacturaRectificada = std::make_unique<TFacturaSalidaAlmacen>();
  const db::Field& serie = row.FieldByName("SERIEFRA_RECTIFICADA_");
  const db::Field& numero = row.FieldByName("NUMFRA_RECTIFICADA_");
  FacturaRectificada->GetSerie().SetSerie(serie.IsNull() ? 0 : serie.AsInteger());
  FacturaRectificada->SetNumero(numero.IsNull() ? 0 : numero.AsInteger());
}

void TFacturaSalidaRectificativa::SetDatos(db::Command& row) {
  TFacturaSalidaAlmacen::SetDatos(row);
  CargarRectificada(row);
}

int TFacturaSalidaRectificativa::SetDatosLista(db::Command& row) {
  TFacturaSalidaAlmacen::SetDatosLista(row);
  CargarRectificada(row);
  return 1;
}

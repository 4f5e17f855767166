#include "model/pos/DetalleTjtaFidelizacion.h"

#include "platform/db/Command.h"

TDetalleTjtaFidelizacion::TDetalleTjtaFidelizacion() = default;

// A rule has nothing to reset of its own: its type frees and rebuilds it.
void TDetalleTjtaFidelizacion::Clear() {}

void TDetalleTjtaFidelizacion::SetDatos(db::Command& row) {
  FIDE_TT_PTOS_ACUM = row.FieldByName("FIDE_TT_PTOS_ACUM").AsInteger();
  FIDE_TT_IMP_ACUM = row.FieldByName("FIDE_TT_IMP_ACUM").AsDouble();
  FIDE_TT_INICIO = row.FieldByName("FIDE_TT_INICIO").AsDateTime();
  FIDE_TT_FIN = row.FieldByName("FIDE_TT_FIN").AsDateTime();
}

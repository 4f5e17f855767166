/*
 * Stores cash-movement concepts in CONCEPTOMOVIMIENTOCAJA. A four-column table drives loading, the
 * width check and binding for the insert and update statements, while select and delete bind
 * CONCEPTO_ by hand. Browse navigation moves the base's browse data set and copies only Concepto_
 * into d_. GetSiguienteCodigo hands the ordered list of used codes to TNumeracion to find the
 * first free one in 1 to kUltimoCodigo.
 */
#include "model/pos/ConceptoMovimientoCaja.h"

#include "model/core/Columnas.h"
#include "model/core/Numeracion.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

struct TConceptoMovimientoCaja::Columnas {
  using T = columnas::Tabla<TConceptoMovimientoCaja, &TConceptoMovimientoCaja::d_>;
  // The description is limited to 40 characters and the account to 20, and CheckAnchos holds both
  // to those widths.
  static constexpr columnas::Columna<TConceptoMovimientoCaja> kTabla[] = {
      T::De<&Datos::concepto>("CONCEPTO_"),
      T::De<&Datos::tipoMovimiento>("TIPOMOVIMIENTO"),
      // The ERP's statements bind the description as :DESCRIPCION.
      T::De<&Datos::descripcionConcepto>("DESCRIPCIONCONCEPTO", 40).ParametroComo("DESCRIPCION"),
      T::De<&Datos::ctaContable>("CTACONTABLE", 20),
  };

  static constexpr const char* kTextoInsert =
      "INSERT INTO CONCEPTOMOVIMIENTOCAJA (CONCEPTO_, TIPOMOVIMIENTO, DESCRIPCIONCONCEPTO, "
      "CTACONTABLE) VALUES (:CONCEPTO_, :TIPOMOVIMIENTO, :DESCRIPCION, :CTACONTABLE)";
  static constexpr const char* kTextoUpdate =
      "UPDATE CONCEPTOMOVIMIENTOCAJA SET TIPOMOVIMIENTO=:TIPOMOVIMIENTO, "
      "DESCRIPCIONCONCEPTO=:DESCRIPCION, CTACONTABLE=:CTACONTABLE WHERE CONCEPTO_=:CONCEPTO_";
  static inline const columnas::Registro kRegistroInsert{"CONCEPTOMOVIMIENTOCAJA", "insert",
                                                         kTextoInsert, kTabla};
  static inline const columnas::Registro kRegistroUpdate{"CONCEPTOMOVIMIENTOCAJA", "update",
                                                         kTextoUpdate, kTabla};
  // Selecting every column gives SetDatos a row with all four columns.
  static constexpr const char* kTextoSelect =
      "SELECT * FROM CONCEPTOMOVIMIENTOCAJA WHERE CONCEPTO_ = :CONCEPTO_ ";
  static constexpr const char* kTextoDelete =
      "DELETE FROM CONCEPTOMOVIMIENTOCAJA WHERE CONCEPTO_ = :CONCEPTO_";
  // The ascending list of codes in use is what the free-number search walks.
  static constexpr const char* kTextoCodigos =
      "SELECT CONCEPTO_ FROM CONCEPTOMOVIMIENTOCAJA ORDER BY CONCEPTO_ ASC;";
};

TConceptoMovimientoCaja::TConceptoMovimientoCaja() {
  tabla_ = "CONCEPTOMOVIMIENTOCAJA";
  campoClave_ = "CONCEPTO_";
  claveNumerica_ = true;
  titulo_ = "Concepto movimiento caja";
  codigoObjeto_ = "CONMOV";
}

// ---------------------------------------------------------------------------
// Browse operations on "Concepto_"

bool TConceptoMovimientoCaja::Locate() {
  // Without a browse data set, nothing is located and false is returned.
  if (!browse_) return false;
  return browse_->Locate("Concepto_", Variant(d_.concepto));
}

void TConceptoMovimientoCaja::BrowseLeido() {
  // Only the code is copied; the other fields keep their previous values until Select loads the
  // row.
  d_.concepto = browse_->FieldByName("Concepto_").AsInteger();
}

bool TConceptoMovimientoCaja::Next() {
  // When the move fails, d_ is left untouched and false is returned; the same holds for Prior,
  // First and Last.
  if (!MoveBrowse(BrowseStep::Next)) return false;
  BrowseLeido();
  return true;
}

bool TConceptoMovimientoCaja::Prior() {
  if (!MoveBrowse(BrowseStep::Prior)) return false;
  BrowseLeido();
  return true;
}

bool TConceptoMovimientoCaja::First() {
  if (!MoveBrowse(BrowseStep::First)) return false;
  BrowseLeido();
  return true;
}

bool TConceptoMovimientoCaja::Last() {
  if (!MoveBrowse(BrowseStep::Last)) return false;
  BrowseLeido();
  return true;
}

// ---------------------------------------------------------------------------
// Storage

void TConceptoMovimientoCaja::Clear() {
  // Resetting d_ gives code 0, type 0 and empty texts.
  d_ = Datos{};
  SetFlags(true, false, false);
}

Variant TConceptoMovimientoCaja::GetSiguienteCodigo(db::Query& query) {
  const TNumerosUsados usados{Columnas::kTextoCodigos, "", {}};
  // The search runs from 1 to 999999 and raises this message when every code is taken. For
  // example, with codes 1, 2 and 4 in use, the result is 3.
  const TTramoLibre tramo{1, kUltimoCodigo, "No quedan códigos libres para conceptos de caja."};
  return Variant(static_cast<int>(TNumeracion::PrimerNumeroLibre(query, usados, tramo)));
}

void TConceptoMovimientoCaja::SetDatos(db::Command& row) {
  columnas::Cargar<TConceptoMovimientoCaja>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

int TConceptoMovimientoCaja::Escribir(db::Statement& sql, const char* texto) {
  // Widths are checked before anything is set or bound, so a text that is too long stops both the
  // insert and the update before the statement runs.
  columnas::CheckAnchos<TConceptoMovimientoCaja>(Columnas::kTabla, *this, Columnas::kTextoInsert);
  sql.SetSQL(texto);
  columnas::AsignarParametros<TConceptoMovimientoCaja>(Columnas::kTabla, *this, sql);
  return sql.Execute();
}

int TConceptoMovimientoCaja::Insert(db::Statement& sql) {
  const int rows = Escribir(sql, Columnas::kTextoInsert);
  // After an insert all flags are false, the same as after Delete; Update leaves the flags
  // SetDatos sets.
  SetFlags(false, false, false);
  return rows;
}

int TConceptoMovimientoCaja::Update(db::Statement& sql) {
  const int rows = Escribir(sql, Columnas::kTextoUpdate);
  SetFlags(false, false, true);
  return rows;
}

int TConceptoMovimientoCaja::Select(db::Query& query) {
  query.SetSQL(Columnas::kTextoSelect);
  // The key is bound from d_.concepto, so the code must be set with SetConcepto or by navigation
  // before Select. OpenAndLoad returns the count it reads.
  query.ParamByName("CONCEPTO_").SetInteger(d_.concepto);
  return OpenAndLoad(query);
}

int TConceptoMovimientoCaja::Delete(db::Statement& sql) {
  // Deletes by the code in d_ alone; the fields stay as they were, and only the flags change.
  sql.SetSQL(Columnas::kTextoDelete);
  sql.ParamByName("CONCEPTO_").SetInteger(d_.concepto);
  const int rows = sql.Execute();
  SetFlags(false, false, false);
  return rows;
}

/*
 * Stores appointment states keyed by an integer number, each with a name, a description and a
 * colour, and proposes the next free number. The browse moves step through a separate result set
 * and copy only its number, so a Select must follow to load the other fields. Loading reads four
 * named columns. Insert and update bind the column table and then rebind the number as text, while
 * delete binds only that text. Each storage method sets the flags at its end.
 */
#include "model/parties/EstadoCita.h"

#include <string>

#include "model/core/Columnas.h"
#include "model/core/Numeracion.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

struct TEstadoCita::Columnas {
  using T = columnas::Tabla<TEstadoCita, &TEstadoCita::d_>;
  using Columna = columnas::Columna<TEstadoCita>;

  // NOMBRE and DESCRIPCION carry widths of 40 and 100; COLOR and ESTADO_ are given none.
  static constexpr Columna kTabla[] = {
      T::De<&Datos::NOMBRE>("NOMBRE", 40),
      T::De<&Datos::DESCRIPCION>("DESCRIPCION", 100),
      T::De<&Datos::COLOR>("COLOR"),
      T::De<&Datos::ESTADO_>("ESTADO_"),
  };

  // The names SetDatos loads, in this order, in place of walking the whole table.
  static constexpr const char* kCarga[] = {"ESTADO_", "NOMBRE", "DESCRIPCION", "COLOR"};

  // The numbers in use, in ascending order, for the search for the first free one.
  static constexpr const char* kUsados = "SELECT ESTADO_ FROM ESTADOCITA ORDER BY estado_ ASC;";
  static constexpr const char* kSelect = "SELECT * FROM ESTADOCITA WHERE estado_ = :estado_";
  static constexpr const char* kInsert =
      "INSERT INTO ESTADOCITA \n (ESTADO_, NOMBRE, DESCRIPCION, COLOR)\n"
      " VALUES (:ESTADO_, :NOMBRE, :DESCRIPCION, :COLOR)";
  static constexpr const char* kUpdate =
      "UPDATE ESTADOCITA SET NOMBRE=:NOMBRE, DESCRIPCION=:DESCRIPCION, COLOR=:COLOR \n"
      "WHERE ESTADO_=:ESTADO_";
  static constexpr const char* kDelete = "DELETE FROM ESTADOCITA WHERE ESTADO_=:ESTADO_";
  static inline const columnas::Registro kRegistroInsert{"ESTADOCITA", "insert", kInsert, kTabla};
  static inline const columnas::Registro kRegistroUpdate{"ESTADOCITA", "update", kUpdate, kTabla};
};

TEstadoCita::TEstadoCita() {
  tabla_ = "ESTADOCITA";
  campoClave_ = "ESTADO_";
  // Tells the base object that the key is a number rather than a code text.
  claveNumerica_ = true;
  titulo_ = "Estado cita";
  codigoObjeto_ = "ESTCIT";
}

TEstadoCita::~TEstadoCita() = default;

void TEstadoCita::Clear() {
  columnas::Limpiar<TEstadoCita>(Columnas::kTabla, *this);
  SetFlags(true, false, false);
}

// ---------------------------------------------------------------------------
// Browse operations on the integer key

bool TEstadoCita::Locate() {
  // Without a browse there is nothing to search, so Locate reports not found.
  if (!browse_) return false;
  return browse_->Locate("ESTADO_", Variant(d_.ESTADO_));
}

// Only the number moves; Select reads the rest.
void TEstadoCita::TomarCodigoDelBrowse() {
  // Reads browse_ without a null check; each move calls this only after MoveBrowse has succeeded.
  d_.ESTADO_ = browse_->FieldByName("ESTADO_").AsInteger();
}

bool TEstadoCita::Next() {
  // When the move fails, the current number is kept and false is returned; the same holds for
  // Prior, First and Last.
  if (!MoveBrowse(BrowseStep::Next)) return false;
  TomarCodigoDelBrowse();
  return true;
}

bool TEstadoCita::Prior() {
  if (!MoveBrowse(BrowseStep::Prior)) return false;
  TomarCodigoDelBrowse();
  return true;
}

bool TEstadoCita::First() {
  if (!MoveBrowse(BrowseStep::First)) return false;
  TomarCodigoDelBrowse();
  return true;
}

bool TEstadoCita::Last() {
  if (!MoveBrowse(BrowseStep::Last)) return false;
  TomarCodigoDelBrowse();
  return true;
}

// ---------------------------------------------------------------------------
// Storage

Variant TEstadoCita::GetSiguienteCodigo(db::Query& query) {
  // The ERP stopped looking at 99999999; a taken code is never proposed.
  const TNumerosUsados usados{Columnas::kUsados, "", {}};
  // The search covers 1 to 99999999. That upper bound is below the int32_t limit of 2147483647, so
  // the cast below cannot truncate a number from this range.
  const TTramoLibre tramo{1, 99999999, "No quedan códigos de estado de cita libres."};
  return Variant(static_cast<int32_t>(TNumeracion::PrimerNumeroLibre(query, usados, tramo)));
}

void TEstadoCita::SetDatos(db::Command& row) {
  columnas::CargarColumnas<TEstadoCita>(Columnas::kTabla, *this, row, Columnas::kCarga);
  SetFlags(false, false, true);
}

int TEstadoCita::Select(db::Query& query) {
  query.SetSQL(Columnas::kSelect);
  // Select binds the number as an integer, while the writes below bind it as text.
  query.ParamByName("estado_").SetInteger(d_.ESTADO_);
  return OpenAndLoad(query);
}

int TEstadoCita::Guardar(db::Statement& sql, const char* texto) {
  sql.SetSQL(texto);
  columnas::AsignarParametros<TEstadoCita>(Columnas::kTabla, *this, sql);
  // The code goes in as the text of the number, as the ERP always bound it.
  sql.ParamByName("ESTADO_").SetString(std::to_string(d_.ESTADO_));
  return sql.Execute();
}

int TEstadoCita::Insert(db::Statement& sql) {
  const int rows = Guardar(sql, Columnas::kInsert);
  SetFlags(false, false, false);
  return rows;
}

int TEstadoCita::Update(db::Statement& sql) {
  // An update leaves the third flag set, as a load does, while insert and delete clear all three
  // flags.
  const int rows = Guardar(sql, Columnas::kUpdate);
  SetFlags(false, false, true);
  return rows;
}

int TEstadoCita::Delete(db::Statement& sql) {
  sql.SetSQL(Columnas::kDelete);
  // Only the key is bound, as text, and the column table is not used.
  sql.ParamByName("ESTADO_").SetString(std::to_string(d_.ESTADO_));
  const int rows = sql.Execute();
  SetFlags(false, false, false);
  return rows;
}

/*
 * Maps a voucher to its VALE row through one column table that drives clearing, loading, width
 * checks and parameter binding, while insert and update run fixed statement texts. The till is an
 * owned object of which only the code is stored, read and written through the CAJA_ column's own
 * accessors. New numbers come from a walk over the used ones. Clear gives the new state, SetDatos
 * and Delete the loaded one, and a write clears all three flags.
 */
#include "model/pos/Vale.h"

#include "model/core/Columnas.h"
#include "model/core/Numeracion.h"
#include "model/pos/Caja.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

struct TVale::Columnas {
  using T = columnas::Tabla<TVale, &TVale::d_>;
  using C = columnas::Columna<TVale>;
  // Widest remark the OBSERVACIONES column takes; a longer one makes the width check raise before
  // anything is written.
  static constexpr size_t kAnchoObservaciones = 255;

  // VALE's row, every column required, read in this order. The till keeps
  // its own code; Clear clears the till as a whole. The branch survives
  // Clear.
  static constexpr C kTabla[] = {
      T::De<&Datos::cliente>("CLIENTE_"),
      T::De<&Datos::vale>("VALE_"),
      T::De<&Datos::importe>("IMPORTE"),
      T::Fecha<&Datos::fechaExped>("FECHAEXPED"),
      T::Fecha<&Datos::fechaCancelacion>("FECHACANCELACION"),
      T::Fecha<&Datos::caducidad>("CADUCIDAD"),
      T::Propia(
          "CAJA_", columnas::Tipo::Entero,
          [](const TVale& o) { return Variant(static_cast<int64_t>(o.caja_->GetCaja())); },
          [](TVale& o, const Variant& v) { o.caja_->SetCaja(static_cast<int32_t>(v.AsInt64())); })
          .Aparte(),
      T::De<&Datos::sincronizado>("SINCRONIZADO", columnas::Regla::SiNo),
      T::Fecha<&Datos::timeUpdate>("TIMEUPDATE").InicialAhora(),
      T::De<&Datos::delegacion>("DELEGACION").Aparte(),
      T::De<&Datos::observaciones>("OBSERVACIONES", kAnchoObservaciones),
  };

  // The statements as the ERP's other programs have always written them:
  // never the expiry nor the cancellation date.
  static constexpr const char* kTextoInsert =
      "INSERT INTO VALE (VALE_, IMPORTE, FECHAEXPED, FECHACANCELACION, CADUCIDAD, CLIENTE_, "
      "CAJA_, SINCRONIZADO, TIMEUPDATE, DELEGACION, OBSERVACIONES) \n"
      "VALUES (:VALE_, :IMPORTE, :FECHAEXPED, NULL, NULL, :CLIENTE_, :CAJA_, :SINCRONIZADO, "
      ":TIMEUPDATE, :DELEGACION, :OBSERVACIONES)";
  // Keyed by VALE_, which it never sets: the row updated is the one of the voucher's current
  // number.
  static constexpr const char* kTextoUpdate =
      "UPDATE VALE SET IMPORTE = :IMPORTE, FECHAEXPED = :FECHAEXPED, CLIENTE_ = :CLIENTE_, "
      "CAJA_ = :CAJA_, SINCRONIZADO=:SINCRONIZADO, TIMEUPDATE=:TIMEUPDATE, "
      "DELEGACION=:DELEGACION, OBSERVACIONES=:OBSERVACIONES WHERE VALE_ = :VALE_";
  static inline const columnas::Registro kRegistroInsert{"VALE", "insert", kTextoInsert, kTabla};
  static inline const columnas::Registro kRegistroUpdate{"VALE", "update", kTextoUpdate, kTabla};
  // Only positive numbers, ascending: the free-number walk takes the first gap, so with 1, 2 and 4
  // used the next voucher is 3.
  static constexpr const char* kTextoUsados =
      "SELECT vale_ FROM vale WHERE vale_>0 ORDER BY vale_ ASC;";
};

TVale::TVale() : caja_(std::make_unique<TCaja>()) {
  tabla_ = "VALE";
  campoClave_ = "VALE_";
  claveNumerica_ = true;
  titulo_ = "Vale";
  codigoObjeto_ = "VALE";
  // The keys are set first; Clear then gives the new state, so a fresh voucher is already new with
  // its update time now.
  Clear();
}

TVale::~TVale() = default;

void TVale::Clear() {
  columnas::Limpiar<TVale>(Columnas::kTabla, *this);
  // The CAJA_ column holds only the till's code, so the rest of the till is cleared here.
  caja_->Clear();
  SetFlags(true, false, false);
}

Variant TVale::GetSiguienteCodigo(db::Query& query) {
  const TNumerosUsados usados{Columnas::kTextoUsados, "", {}};
  // Numbers 1 to kUltimoNumero; with every one of them used, the walk raises this message.
  const TTramoLibre tramo{1, kUltimoNumero, "No quedan números de vale libres."};
  return Variant(static_cast<int32_t>(TNumeracion::PrimerNumeroLibre(query, usados, tramo)));
}

void TVale::SetDatos(db::Command& row) {
  columnas::Cargar<TVale>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

int TVale::Insert(db::Statement& sql) {
  sql.Close();
  // Every width is checked before the statement is touched: a text longer
  // than its column names the field and nothing is written.
  columnas::CheckAnchos<TVale>(Columnas::kTabla, *this, Columnas::kTextoInsert);
  sql.SetSQL(Columnas::kTextoInsert);
  columnas::AsignarParametros<TVale>(Columnas::kTabla, *this, sql);
  const int rows = sql.Execute();
  SetFlags(false, false, false);
  return rows;
}

int TVale::Select(db::Query& query) {
  query.SetSQL("SELECT * FROM VALE WHERE VALE_ = :VALE_");
  query.ParamByName("VALE_").SetInteger(d_.vale);
  return OpenAndLoad(query);
}

int TVale::Delete(db::Statement& sql) {
  sql.SetSQL("DELETE FROM VALE WHERE VALE_ = :VALE_");
  sql.ParamByName("VALE_").SetInteger(d_.vale);
  const int rows = sql.Execute();
  SetFlags(false, false, true);
  return rows;
}

int TVale::Update(db::Statement& sql) {
  sql.Close();
  // The same width check as Insert, over the same columns, runs before the update text is set.
  columnas::CheckAnchos<TVale>(Columnas::kTabla, *this, Columnas::kTextoInsert);
  sql.SetSQL(Columnas::kTextoUpdate);
  columnas::AsignarParametros<TVale>(Columnas::kTabla, *this, sql);
  const int rows = sql.Execute();
  SetFlags(false, false, false);
  return rows;
}

// Widened to 64 bits; SetCodigo reads it back with AsInteger.
Variant TVale::GetCodigo() const { return Variant(static_cast<int64_t>(d_.vale)); }
void TVale::SetCodigo(const Variant& codigo) { d_.vale = codigo.AsInteger(); }

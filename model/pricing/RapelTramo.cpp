/*
 * Maps a rebate tier to its RAPEL_TRAMO row through one column table. The load reads the five
 * columns in table order, and the insert builds its text from the column list and binds its values
 * from the same table. Select and Delete address a single row by rebate and tier number. The
 * bounds go through integer conversions both ways, so a reloaded tier may hold bounds other than
 * the ones set. Contiene decides from the bounds whether a total falls in the band.
 */
#include "model/pricing/RapelTramo.h"

#include <cmath>
#include <exception>
#include <string>

#include "model/core/Columnas.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

using columnas::Tipo;

struct TRapelTramo::Columnas {
  using T = columnas::Tabla<TRapelTramo, &TRapelTramo::d_>;

  // The bounds are INTEGER columns: what is bound and read is the whole
  // part, the fraction dropped toward zero (99.7 is stored as 99, -0.5 as 0).
  static Variant Entero(double valor) { return Variant(static_cast<int64_t>(std::trunc(valor))); }
  static Variant UdsInicial(const TRapelTramo& t) { return Entero(t.d_.UDS_INICIAL); }
  // Read back through a 64-bit integer and widened to double, so a loaded bound never has a
  // fraction.
  static void SetUdsInicial(TRapelTramo& t, const Variant& v) {
    t.d_.UDS_INICIAL = static_cast<double>(v.AsInt64());
  }
  static Variant UdsFinal(const TRapelTramo& t) { return Entero(t.d_.UDS_FINAL); }
  static void SetUdsFinal(TRapelTramo& t, const Variant& v) {
    t.d_.UDS_FINAL = static_cast<double>(v.AsInt64());
  }

  // Loaded in this order.
  static constexpr columnas::Columna<TRapelTramo> kTabla[] = {
      T::De<&Datos::RAPEL_>("RAPEL_"),
      T::De<&Datos::TRAMO_>("TRAMO_"),
      T::Propia("UDS_INICIAL", Tipo::Entero, UdsInicial, SetUdsInicial),
      T::Propia("UDS_FINAL", Tipo::Entero, UdsFinal, SetUdsFinal),
      T::De<&Datos::CUANTIA>("CUANTIA"),
  };
  static constexpr const char* kInsert[] = {"RAPEL_", "TRAMO_", "UDS_INICIAL", "UDS_FINAL",
                                            "CUANTIA"};
  static inline const columnas::Registro kRegistroInsert{"RAPEL_TRAMO", "insert", kInsert};
};

void TRapelTramo::Clear() { d_ = Datos{}; }

void TRapelTramo::SetDatos(db::Command& row) {
  // The tier's load has always kept its reading errors to itself: a row of
  // another shape fills what it can and leaves the rest.
  try {
    columnas::Cargar<TRapelTramo>(Columnas::kTabla, *this, row);
  } catch (const std::exception&) {
  }
}

int TRapelTramo::Insert(db::Statement& sql) {
  // Built once on the first insert and then reused by every tier, since the column list never
  // changes.
  static const std::string texto = columnas::TextoInsert("RAPEL_TRAMO", Columnas::kInsert);
  sql.SetSQL(texto);
  columnas::Asignar<TRapelTramo>(Columnas::kTabla, *this, sql, Columnas::kInsert);
  return sql.Execute();
}

int TRapelTramo::Select(db::Query& query) {
  query.SetSQL(
      "SELECT RAPEL_, TRAMO_, UDS_INICIAL, UDS_FINAL, CUANTIA\n"
      "FROM RAPEL_TRAMO\n"
      "WHERE RAPEL_ = :RAPEL_ AND TRAMO_ = :TRAMO_\n"
      "ORDER BY TRAMO_");
  // The keys are bound here as their decimal text, while Delete binds them as integers.
  query.ParamByName("RAPEL_").SetString(std::to_string(d_.RAPEL_));
  query.ParamByName("TRAMO_").SetString(std::to_string(d_.TRAMO_));
  return OpenAndLoad(query);
}

int TRapelTramo::Delete(db::Statement& sql) {
  sql.SetSQL("DELETE FROM RAPEL_TRAMO WHERE RAPEL_ = :RAPEL_ AND TRAMO_ = :TRAMO_");
  sql.ParamByName("RAPEL_").SetInteger(d_.RAPEL_);
  sql.ParamByName("TRAMO_").SetInteger(d_.TRAMO_);
  return sql.Execute();
}

bool TRapelTramo::Contiene(double total) const {
  // The lower bound is exclusive and the upper one inclusive. With 100 and 200, 100 is out, 100.5
  // and 200 are in, and 200.5 is out. With UDS_FINAL 0, any total above UDS_INICIAL is in. With
  // both bounds 0, a total of 0 is out.
  return d_.UDS_INICIAL < total && (total <= d_.UDS_FINAL || d_.UDS_FINAL == 0);
}

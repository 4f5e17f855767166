/*
 * Maps a portfolio concept onto CONCEPTOCARTERA through one column table that serves the select,
 * insert, update and delete statements alike, keyed by concepto_ plus the kind letter. The kind
 * and the side a new concept starts on are fixed at construction. TIPO_ is written from the kind
 * and has no setter, so loading a row never changes it. GetSiguienteCodigo walks the kind's stored
 * codes to find the first free one.
 */
#include "model/treasury/ConceptoCartera.h"

#include "model/core/Columnas.h"
#include "model/core/Numeracion.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

struct TConceptoCartera::Columnas {
  using T = columnas::Tabla<TConceptoCartera, &TConceptoCartera::d_>;
  using C = columnas::Columna<TConceptoCartera>;

  // The side is one letter; an empty text loads as character 0.
  static Variant Partida(const TConceptoCartera& c) {
    // Character 0 is written as an empty text; 'D' is written as "D".
    return Variant(c.d_.partida ? std::string(1, c.d_.partida) : std::string());
  }
  static void SetPartida(TConceptoCartera& c, const Variant& v) {
    const std::string texto = v.IsNull() ? std::string() : v.AsString();
    // Only the first letter is kept: "H" gives 'H', and NULL or empty gives 0.
    c.d_.partida = texto.empty() ? '\0' : texto[0];
  }
  static Variant Tipo(const TConceptoCartera& c) { return Variant(std::string(1, c.tipo_)); }

  static constexpr C kTabla[] = {
      T::De<&Datos::concepto>("CONCEPTO_"),
      T::Propia("TIPO_", columnas::Tipo::Texto, Tipo, nullptr).SinCarga().Aparte(),
      T::De<&Datos::descripcion>("DESCRIPCION", 40),
      T::Propia("PARTIDA", columnas::Tipo::Texto, Partida, SetPartida, columnas::Regla::Normal, 1),
      T::De<&Datos::contrapartida>("CONTRAPARTIDA", 20),
  };

  static constexpr const char* kTextoSelect =
      "SELECT concepto_,tipo_,descripcion,partida,contrapartida\n"
      "FROM CONCEPTOCARTERA\n"
      "WHERE concepto_=:concepto_ AND tipo_=:tipo_";
  static constexpr const char* kTextoInsert =
      "INSERT INTO CONCEPTOCARTERA (CONCEPTO_,TIPO_,DESCRIPCION,PARTIDA,CONTRAPARTIDA) VALUES "
      "(:CONCEPTO_,:TIPO_,:DESCRIPCION,:PARTIDA,:CONTRAPARTIDA)";
  // The key columns only identify the row and are never changed.
  static constexpr const char* kTextoUpdate =
      "UPDATE CONCEPTOCARTERA SET DESCRIPCION=:DESCRIPCION,PARTIDA=:PARTIDA,"
      "CONTRAPARTIDA=:CONTRAPARTIDA WHERE CONCEPTO_=:CONCEPTO_ AND TIPO_=:TIPO_";
  // The kind is part of the key, so a concept with the same code in the other kind stays.
  static constexpr const char* kTextoDelete =
      "DELETE FROM CONCEPTOCARTERA WHERE concepto_ = :concepto_ AND tipo_=:tipo_";
  static inline const columnas::Registro kRegistros[] = {
      {"CONCEPTOCARTERA", "select", kTextoSelect, kTabla},
      {"CONCEPTOCARTERA", "insert", kTextoInsert, kTabla},
      {"CONCEPTOCARTERA", "update", kTextoUpdate, kTabla},
      {"CONCEPTOCARTERA", "delete", kTextoDelete, kTabla},
  };
};

TConceptoCartera::TConceptoCartera(char tipo, char partida)
    : tipo_(tipo), partidaInicial_(partida) {
  tabla_ = "CONCEPTOCARTERA";
  campoClave_ = "CONCEPTO_";
  claveNumerica_ = true;
  titulo_ = "Concepto Cartera";
  // A new concept books on the kind's side until told otherwise, and Clear restores the same side
  // from partidaInicial_.
  d_.partida = partida;
}

void TConceptoCartera::Clear() {
  // Resetting Datos alone would leave the side at 0, so the kind's side is put back afterwards.
  d_ = Datos{};
  d_.partida = partidaInicial_;
  SetFlags(true, false, false);
}

void TConceptoCartera::SetDatos(db::Command& row) {
  columnas::Cargar<TConceptoCartera>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

int TConceptoCartera::Select(db::Query& query) {
  query.SetSQL(Columnas::kTextoSelect);
  columnas::AsignarParametros<TConceptoCartera>(Columnas::kTabla, *this, query);
  return OpenAndLoad(query);
}

// Shared by Insert and Update; it returns the row count Execute reports.
int TConceptoCartera::Escribir(db::Statement& sql, const char* texto) {
  sql.SetSQL(texto);
  columnas::AsignarParametros<TConceptoCartera>(Columnas::kTabla, *this, sql);
  return sql.Execute();
}

int TConceptoCartera::Insert(db::Statement& sql) {
  const int rows = Escribir(sql, Columnas::kTextoInsert);
  SetFlags(false, false, false);
  return rows;
}

int TConceptoCartera::Update(db::Statement& sql) {
  const int rows = Escribir(sql, Columnas::kTextoUpdate);
  SetFlags(false, false, true);
  return rows;
}

int TConceptoCartera::Delete(db::Statement& sql) {
  sql.SetSQL(Columnas::kTextoDelete);
  columnas::AsignarParametros<TConceptoCartera>(Columnas::kTabla, *this, sql);
  const int rows = sql.Execute();
  SetFlags(false, false, false);
  return rows;
}

Variant TConceptoCartera::GetSiguienteCodigo(db::Query& query) {
  // Binding tipo_ limits the walk to this kind, so a code used only by the other kind is still
  // free here.
  const TNumerosUsados usados{
      "SELECT concepto_ FROM conceptocartera WHERE tipo_=:tipo_ ORDER BY concepto_ ASC;", "",
      [this](db::Command& c) { c.ParamByName("tipo_").SetString(std::string(1, tipo_)); }};
  // The walk counts the kind's rows: a stored 0 or negative code uses up a
  // number as a real one does.
  TTramoLibre tramo{1, kUltimoCodigo, "No quedan códigos de concepto de cartera libres."};
  tramo.repetidosGastan = true;
  // The result lies between 1 and 9999, so narrowing it to 32 bits keeps it intact.
  return Variant(static_cast<int32_t>(TNumeracion::PrimerNumeroLibre(query, usados, tramo)));
}

/*
 * Keeps one FAMILIA row, keyed by a three-character code, with its name and two accounting
 * accounts, plus a list of subfamilies filled separately from the record. Select and Update refuse
 * a code wider than its column before any SQL runs and return 0. Insert reads the stored code back
 * from the statement's result.
 */
#include "model/articles/Familia.h"

#include "model/articles/CodigoMayusculas.h"
#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

struct TFamilia::Columnas {
  using T = columnas::Tabla<TFamilia, &TFamilia::d_>;
  static constexpr size_t kAnchoCodigo = 3;
  static constexpr const char* kClave = "FAMILIA_";
  // Rows that carry the family beside a subfamily or an article alias its
  // texts; the family's own rows may not.
  static constexpr columnas::Columna<TFamilia> kTabla[] = {
      T::De<&Datos::familia>(kClave, kAnchoCodigo),
      T::De<&Datos::nombre>("NOMBRE", 40).CargaComoOPropio("NOMFAM"),
      T::De<&Datos::ctaConVentas>("CTACON", 20).CargaComoOPropio("CTACONF_VENTAS"),
      T::De<&Datos::ctaConCompras>("CTACON_COMPRAS", 20).CargaComoOPropio("CTACONF_COMPRAS"),
  };
  static constexpr const char* kInsert[] = {"FAMILIA_", "NOMBRE", "CTACON", "CTACON_COMPRAS"};
  // FAMILIA_ is listed last because it is the key passed to TextoUpdate, not a column that is
  // rewritten.
  static constexpr const char* kUpdate[] = {"NOMBRE", "CTACON", "CTACON_COMPRAS", "FAMILIA_"};
  static inline const columnas::Registro kRegistroInsert{"FAMILIA", "insert", kInsert};
  static inline const columnas::Registro kRegistroUpdate{"FAMILIA", "update", kUpdate};
};

TFamilia::TFamilia() {
  tabla_ = "FAMILIA";
  campoClave_ = Columnas::kClave;
  longitudCodigo_ = Columnas::kAnchoCodigo;
  titulo_ = "Familia";
  codigoObjeto_ = "FAMILI";
}

TFamilia::~TFamilia() = default;

// The subfamily list is emptied too, so a later LoadLista starts from nothing.
void TFamilia::Clear() {
  ClearLista();
  d_ = Datos{};
  SetFlags(true, false, false);
}

// Copies only the record's fields; the subfamily list and the state flags stay as they are.
void TFamilia::Assign(const TFamilia& other) { d_ = other.d_; }

void TFamilia::AsignarFamilia(const TFamiliaDeSubFamilias& otra) {
  // A reference dynamic_cast throws std::bad_cast when the object is not a TFamilia.
  Assign(dynamic_cast<const TFamilia&>(otra));
}

Variant TFamilia::GetCodigo() const { return Variant(d_.familia); }
void TFamilia::SetCodigo(const Variant& codigo) { d_.familia = codigo.AsString(); }
std::string TFamilia::GetNombre() const { return d_.nombre; }
std::string TFamilia::GetNombreSecundario() const { return {}; }

void TFamilia::SetDatos(db::Command& row) {
  columnas::Cargar<TFamilia>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

int TFamilia::Select(db::Query& query) {
  // Closed first, so even a refused code leaves the query closed; a code longer than three
  // characters can match no row, so 0 comes back with nothing run.
  query.Close();
  if (!columnwidth::Fits(d_.familia, Columnas::kAnchoCodigo)) return 0;
  query.SetSQL(
      "SELECT FAMILIA_, NOMBRE AS NOMFAM, CTACON AS CTACONF_VENTAS, CTACON_COMPRAS AS "
      "CTACONF_COMPRAS FROM FAMILIA WHERE familia_ = :familia_");
  query.ParamByName("familia_").SetString(d_.familia);
  return OpenAndLoad(query);
}

int TFamilia::Insert(db::Statement& sql) {
  static const std::string texto =
      TextoInsertCodigoMayusculas("FAMILIA", Columnas::kInsert, Columnas::kClave);
  sql.SetSQL(texto);
  columnas::Asignar<TFamilia>(Columnas::kTabla, *this, sql, Columnas::kInsert);
  // Run as a query so the inserted row's code can be read back; the row count is taken before
  // Close ends the result.
  sql.ExecQuery();
  const int rows = sql.RowsAffected();
  // The code as the database stored it replaces the local one.
  d_.familia = sql.FieldByName(Columnas::kClave).AsString();
  sql.Close();
  nuevo_ = false;
  modificado_ = false;
  return rows;
}

int TFamilia::Update(db::Statement& sql) {
  sql.Close();
  // Same width check as Select; a refused code returns 0 and leaves the flags unchanged.
  if (!columnwidth::Fits(d_.familia, Columnas::kAnchoCodigo)) return 0;
  static const std::string texto =
      columnas::TextoUpdate("FAMILIA", Columnas::kUpdate, {Columnas::kClave});
  sql.SetSQL(texto);
  columnas::Asignar<TFamilia>(Columnas::kTabla, *this, sql, Columnas::kUpdate);
  const int rows = sql.Execute();
  nuevo_ = false;
  modificado_ = false;
  return rows;
}

// ---------------------------------------------------------------------------
// The subfamily list

int TFamilia::LoadLista(db::Query& query) {
  // Takes every subfamily in the table, ordered by code, with no filter on this family.
  query.SetSQL("SELECT subfamilia_, nombre, ctacon, ctacon_compras");
  query.AddSQL("FROM subfamilia");
  query.AddSQL("ORDER BY subfamilia_ ASC");
  query.Open();
  // Appends without clearing; callers wanting a fresh list call ClearLista or Clear first.
  while (!query.Eof()) {
    TSubFamilia* subFamilia = subFamilias_.Add();
    subFamilia->SetSubFamilia(query.FieldByName("subfamilia_").AsString());
    subFamilia->SetNombre(query.FieldByName("nombre").AsString());
    subFamilia->SetCtaConVentas(query.FieldByName("ctacon").AsString());
    subFamilia->SetCtaConCompras(query.FieldByName("ctacon_compras").AsString());
    query.Next();
  }
  const int count = query.RecordCount();
  query.Close();
  return count;
}

void TFamilia::ClearLista() { subFamilias_.Clear(); }

TSubFamilia* TFamilia::GetItem(int index) { return subFamilias_.Get(index); }

int TFamilia::GetCount() const { return subFamilias_.Count(); }

TSubFamilia* TFamilia::GetSubFamilia(int index) const { return subFamilias_.Get(index); }

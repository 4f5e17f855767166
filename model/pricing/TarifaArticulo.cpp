/*
 * Stores an article price list, a code and a description, in TARIFARTICULO. Insert and Update bind
 * both values from one two-column table. Select, Update and Delete first test the code against the
 * column width. A code that is too long makes them return 0 without touching the database. The
 * state flags run new, modified, loaded: Clear leaves it new, a load or Update leaves it loaded,
 * and Insert or Delete clears all three.
 */
#include "model/pricing/TarifaArticulo.h"

#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

struct TTarifaArticulo::Columnas {
  using T = columnas::Tabla<TTarifaArticulo, &TTarifaArticulo::d_>;
  static constexpr size_t kAnchoDescripcion = 50;
  static constexpr columnas::Columna<TTarifaArticulo> kTabla[] = {
      T::De<&Datos::codigo>("TARIFART_", kLongitudCodigo),
      // The ERP's statements bind the description as :descripcion.
      T::De<&Datos::descripcion>("DESCTARIFART", kAnchoDescripcion).ParametroComo("descripcion"),
  };
  // The code is stored upper-cased. Select, Update and Delete bind it as given.
  static constexpr const char* kInsert =
      "INSERT INTO TARIFARTICULO(TARIFART_,DESCTARIFART) VALUES (UPPER(:TARIFART_), "
      ":descripcion)";
  static constexpr const char* kUpdate =
      "UPDATE TARIFARTICULO SET DESCTARIFART = :descripcion WHERE TARIFART_ = :TARIFART_";
  static inline const columnas::Registro kRegistroInsert{"TARIFARTICULO", "insert", kInsert,
                                                         kTabla};
  static inline const columnas::Registro kRegistroUpdate{"TARIFARTICULO", "update", kUpdate,
                                                         kTabla};
};

TTarifaArticulo::TTarifaArticulo() {
  tabla_ = "TARIFARTICULO";
  campoClave_ = "TARIFART_";
  longitudCodigo_ = kLongitudCodigo;
  titulo_ = "Tarifa Artículo";
  codigoObjeto_ = "TARART";
}

// Empty code and description; new.
void TTarifaArticulo::Clear() {
  d_ = Datos{};
  SetFlags(true, false, false);
}

void TTarifaArticulo::SetDatos(db::Command& row) {
  columnas::Cargar<TTarifaArticulo>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

int TTarifaArticulo::Select(db::Query& query) {
  // A code wider than the column cannot match any row. The object is left as it was and 0 is
  // returned.
  if (!columnwidth::Fits(d_.codigo, kLongitudCodigo)) return 0;
  query.SetSQL("SELECT * FROM TARIFARTICULO WHERE TARIFART_ = :TARIFART_");
  query.ParamByName("TARIFART_").SetString(d_.codigo);
  return OpenAndLoad(query);
}

int TTarifaArticulo::Insert(db::Statement& sql) {
  // Both widths are checked before the statement is touched.
  columnas::CheckAnchos<TTarifaArticulo>(Columnas::kTabla, *this, Columnas::kInsert);
  sql.SetSQL(Columnas::kInsert);
  // Binds the code as :TARIFART_ and the description as :descripcion, the two names the insert
  // text uses.
  columnas::AsignarParametros<TTarifaArticulo>(Columnas::kTabla, *this, sql);
  const int rows = sql.Execute();
  // Afterwards neither new, modified nor loaded, unlike after Update.
  SetFlags(false, false, false);
  return rows;
}

int TTarifaArticulo::Update(db::Statement& sql) {
  // Returns before the description check, so a too-long code skips both checks and leaves the
  // flags as they were.
  if (!columnwidth::Fits(d_.codigo, kLongitudCodigo)) return 0;
  columnwidth::Check(d_.descripcion, Columnas::kAnchoDescripcion, "DESCTARIFART");
  sql.SetSQL(Columnas::kUpdate);
  columnas::AsignarParametros<TTarifaArticulo>(Columnas::kTabla, *this, sql);
  const int rows = sql.Execute();
  SetFlags(false, false, true);
  return rows;
}

int TTarifaArticulo::Delete(db::Statement& sql) {
  int rows = 0;
  // Even when the code does not fit and nothing is deleted, the flags below are still cleared.
  if (columnwidth::Fits(d_.codigo, kLongitudCodigo)) {
    sql.SetSQL("DELETE FROM TARIFARTICULO WHERE TARIFART_ = :TARIFART_");
    sql.ParamByName("TARIFART_").SetString(d_.codigo);
    rows = sql.Execute();
  }
  SetFlags(false, false, false);
  return rows;
}

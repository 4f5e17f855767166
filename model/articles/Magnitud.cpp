/*
 * Maps a unit of measure's fields to the MAGNITUD table through a column table and runs its
 * select, insert and update. SetDatos fills the object from any row that carries at least
 * MAGNITUD_, since the other columns are optional. Each statement's text is built once and shared
 * by every instance. Select and Update do nothing when the code is wider than its column. Insert
 * reads the code back from the statement's result.
 */
#include "model/articles/Magnitud.h"

#include "model/articles/CodigoMayusculas.h"
#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

using columnas::Regla;

struct TMagnitud::Columnas {
  using T = columnas::Tabla<TMagnitud, &TMagnitud::d_>;
  static constexpr size_t kAnchoCodigo = 2;
  // Rows of other objects' selects may carry only the code.
  static constexpr columnas::Columna<TMagnitud> kTabla[] = {
      T::De<&Datos::magnitud>("MAGNITUD_", kAnchoCodigo),
      T::De<&Datos::descripcion>("DESCRIPCION", 40).Opcional(),
      T::De<&Datos::sexagesimal>("SEXAGESIMAL", Regla::SiNo).Opcional(),
      T::De<&Datos::porCajas>("PORCAJAS", Regla::SiNo).Opcional(),
  };
  static constexpr const char* kClave = "MAGNITUD_";
  static constexpr const char* kInsert[] = {"MAGNITUD_", "DESCRIPCION", "SEXAGESIMAL", "PORCAJAS"};
  // The key comes last because TextoUpdate receives it as the row key that selects the row, not as
  // a column to set.
  static constexpr const char* kUpdate[] = {"DESCRIPCION", "SEXAGESIMAL", "PORCAJAS", "MAGNITUD_"};
  static inline const columnas::Registro kRegistroInsert{"MAGNITUD", "insert", kInsert};
  static inline const columnas::Registro kRegistroUpdate{"MAGNITUD", "update", kUpdate};

  // A code longer than the column names no stored unit; Firebird would refuse
  // to compare it ("string right truncation").
  static bool CabeEnColumna(const std::string& codigo) {
    return columnwidth::Fits(codigo, kAnchoCodigo);
  }
};

TMagnitud::TMagnitud() {
  tabla_ = "MAGNITUD";
  campoClave_ = Columnas::kClave;
  longitudCodigo_ = Columnas::kAnchoCodigo;
  titulo_ = "Magnitud";
  codigoObjeto_ = "MAGNIT";
}

void TMagnitud::Clear() {
  d_ = Datos{};
  SetFlags(true, false, false);
}

void TMagnitud::Assign(const TMagnitud& other) { d_ = other.d_; }

Variant TMagnitud::GetCodigo() const { return Variant(d_.magnitud); }
void TMagnitud::SetCodigo(const Variant& codigo) { d_.magnitud = codigo.AsString(); }
std::string TMagnitud::GetNombre() const { return d_.descripcion; }
std::string TMagnitud::GetNombreSecundario() const { return {}; }

void TMagnitud::SetDatos(db::Command& row) {
  columnas::Cargar<TMagnitud>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

int TMagnitud::Select(db::Query& query) {
  query.Close();
  // A code like "ABC" is three characters against a width of 2, so the query is closed and 0 is
  // returned without running it.
  if (!Columnas::CabeEnColumna(d_.magnitud)) return 0;
  query.SetSQL("SELECT * FROM magnitud WHERE magnitud_ = :magnitud_");
  query.ParamByName("magnitud_").SetString(d_.magnitud);
  return OpenAndLoad(query);
}

int TMagnitud::Insert(db::Statement& sql) {
  // This is a static local, so the text is built on the first Insert and reused by every later
  // one.
  static const std::string texto =
      TextoInsertCodigoMayusculas("MAGNITUD", Columnas::kInsert, Columnas::kClave);
  sql.SetSQL(texto);
  columnas::Asignar<TMagnitud>(Columnas::kTabla, *this, sql, Columnas::kInsert);
  sql.ExecQuery();
  const int rows = sql.RowsAffected();
  // The result is read before sql.Close(). From here on the object holds the stored form of the
  // code.
  d_.magnitud = sql.FieldByName(Columnas::kClave).AsString();
  sql.Close();
  nuevo_ = false;
  modificado_ = false;
  return rows;
}

int TMagnitud::Update(db::Statement& sql) {
  sql.Close();
  // A code that does not fit returns 0 before the flags are reset, so nuevo_ and modificado_ keep
  // their values.
  if (!Columnas::CabeEnColumna(d_.magnitud)) return 0;
  static const std::string texto =
      columnas::TextoUpdate("MAGNITUD", Columnas::kUpdate, {Columnas::kClave});
  sql.SetSQL(texto);
  columnas::Asignar<TMagnitud>(Columnas::kTabla, *this, sql, Columnas::kUpdate);
  const int rows = sql.Execute();
  nuevo_ = false;
  modificado_ = false;
  return rows;
}

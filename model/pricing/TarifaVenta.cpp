/*
 * Reads and writes a sales tariff: its header row in TARIFAVENTA and its lines in TARIFASVENTA.
 * Select loads both through one left-joined query that SetDatos walks. Insert and Update write the
 * header, then call SaveLineas on the same statement. SaveLineas renumbers the lines, deletes
 * every stored line through DeleteLineas and inserts each line again. Delete touches only the
 * header.
 */
#include "model/pricing/TarifaVenta.h"

#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/core/RowFields.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

constexpr const char* kExists =
    "SELECT TARIFA_\n"
    "FROM TARIFAVENTA\n"
    "WHERE TARIFA_ = :TARIFA_";
// The left join still returns one row for a header without lines, with NUMLIN_ NULL. Ordering by
// NUMLIN_ reads the lines back in the order SaveLineas numbered them.
constexpr const char* kSelect =
    "SELECT T.*,L.*,I.*\n"
    "FROM TARIFAVENTA T LEFT OUTER JOIN TARIFASVENTA L ON T.TARIFA_=L.TARIFA_ LEFT OUTER JOIN IVA "
    "I ON L.IVA_=I.IVA_\n"
    "WHERE T.TARIFA_ = :TARIFA_\n"
    "ORDER BY L.NUMLIN_";
constexpr const char* kInsert =
    "INSERT INTO TARIFAVENTA (TARIFA_,DESCTARIFA) VALUES (:TARIFA_,:DESCTARIFA)";
constexpr const char* kUpdate =
    "UPDATE TARIFAVENTA SET DESCTARIFA = :DESCTARIFA\n"
    "WHERE TARIFA_ = :TARIFA_";
constexpr const char* kDelete = "DELETE FROM TARIFAVENTA WHERE TARIFA_ = :TARIFA_";
constexpr const char* kDeleteLineas = "DELETE FROM TARIFASVENTA WHERE TARIFA_ = :TARIFA_";

// The header's statements, bound by hand from the tariff's code and name.
const columnas::Registro kRegistrosCabecera[] = {
    {"TARIFAVENTA", "insert", kInsert},
    {"TARIFAVENTA", "update", kUpdate},
};

}  // namespace

TTarifaVenta::TTarifaVenta() {
  tabla_ = "TARIFAVENTA";
  campoClave_ = "TARIFA_";
  claveNumerica_ = true;
  titulo_ = "Tarifa venta";
  codigoObjeto_ = "TARVEN";
}

TTarifaVenta::~TTarifaVenta() = default;

void TTarifaVenta::Clear() {
  codigo_ = 0;
  descripcion_.clear();
  ClearLineas();
  SetFlags(true, false, false);
}

void TTarifaVenta::SetCodigo(const Variant& codigo) {
  codigo_ = static_cast<int32_t>(codigo.AsInt64());
}

int TTarifaVenta::ClearLineas() { return lineas_.Clear(); }

TLineaTarifaVenta* TTarifaVenta::NewLinea() {
  TLineaTarifaVenta* linea = lineas_.Add();
  linea->SetTarifa(this);
  return linea;
}

void TTarifaVenta::RenumberLineas() {
  int numero = 0;
  for (TLineaTarifaVenta& linea : lineas_) linea.SetNumLin(numero++);
}

void TTarifaVenta::SetDatos(db::Command& row) {
  codigo_ = row.FieldByName("TARIFA_").AsInteger();
  descripcion_ = row.FieldByName("DESCTARIFA").AsString();
  ClearLineas();
  // The lines start at the first row, wherever the caller left the data set.
  auto* query = dynamic_cast<db::Query*>(&row);
  // When the row is only a Command, nothing can move, so the do-while below takes just the current
  // row as a line.
  if (query) query->First();
  if (rowfields::Find(row, "NUMLIN_")) {
    do {
      // A header without lines comes back from the left join as a single row whose NUMLIN_ is
      // NULL. The break keeps that row from becoming an empty line. With two stored lines, the
      // rows carry NUMLIN_ 0 and 1 and two lines are built.
      if (row.FieldByName("NUMLIN_").IsNull()) break;
      NewLinea()->SetDatos(row);
    } while (query && query->Next());
  }
  SetFlags(false, false, true);
}

bool TTarifaVenta::Exists(db::Query& query) {
  query.SetSQL(kExists);
  query.ParamByName("TARIFA_").SetInteger(codigo_);
  const bool found = query.OpenFirst();
  query.Close();
  return found;
}

int TTarifaVenta::Select(db::Query& query) {
  query.SetSQL(kSelect);
  query.ParamByName("TARIFA_").SetInteger(codigo_);
  if (!query.OpenFirst()) {
    query.Close();
    return 0;
  }
  SetDatos(query);
  // SetDatos has already walked the rows. A header with two lines counts 2, and a header without
  // lines counts 1.
  const int count = query.RecordCount();
  query.Close();
  return count;
}

int TTarifaVenta::Insert(db::Statement& sql) {
  columnwidth::Check(descripcion_, kAnchoDescripcion, "DESCTARIFA");
  sql.SetSQL(kInsert);
  sql.ParamByName("TARIFA_").SetInteger(codigo_);
  sql.ParamByName("DESCTARIFA").SetString(descripcion_);
  const int rows = sql.Execute();
  SaveLineas(sql);
  SetFlags(false, false, false);
  return rows;
}

int TTarifaVenta::Update(db::Statement& sql) {
  columnwidth::Check(descripcion_, kAnchoDescripcion, "DESCTARIFA");
  sql.SetSQL(kUpdate);
  sql.ParamByName("DESCTARIFA").SetString(descripcion_);
  sql.ParamByName("TARIFA_").SetInteger(codigo_);
  const int rows = sql.Execute();
  // The lines go back through their list's one write-back, which deletes
  // the stored ones itself.
  SaveLineas(sql);
  // DeleteLineas inside SaveLineas cleared all three flags. Setting them after the save is what
  // leaves the object loaded.
  SetFlags(false, false, true);
  return rows;
}

int TTarifaVenta::Delete(db::Statement& sql) {
  sql.SetSQL(kDelete);
  sql.ParamByName("TARIFA_").SetInteger(codigo_);
  const int rows = sql.Execute();
  SetFlags(false, false, false);
  return rows;
}

int TTarifaVenta::DeleteLineas(db::Statement& sql) {
  sql.SetSQL(kDeleteLineas);
  sql.ParamByName("TARIFA_").SetInteger(codigo_);
  const int rows = sql.Execute();
  SetFlags(false, false, false);
  return rows;
}

int TTarifaVenta::SaveLineas(db::Statement& sql) {
  // Renumbering first makes the written numbers follow the list position. Lines holding 4, 7 and 9
  // after removals are stored as 0, 1 and 2.
  RenumberLineas();
  satelite::Sincronizar(
      lineas_, sql,
      satelite::ReemplazarTodas{.borrarTodas = [this](db::Statement& s) { DeleteLineas(s); },
                                .insertar =
                                    [this](db::Statement& s) {
                                      for (TLineaTarifaVenta& linea : lineas_) linea.Insert(s);
                                    }});
  // Returns the number of lines in the list, not the rows any statement affected.
  return lineas_.Count();
}

TTarifaVenta& TTarifaVenta::Assign(const TTarifaVenta& other) {
  codigo_ = other.codigo_;
  descripcion_ = other.descripcion_;
  ClearLineas();
  // The list was cleared first, so assigning twice does not pile up lines.
  for (const TLineaTarifaVenta& suya : other.lineas_) {
    TLineaTarifaVenta* linea = NewLinea();
    linea->Assign(suya);
    // The copy writes this tariff's code, not the other's.
    linea->SetTarifa(this);
  }
  return *this;
}

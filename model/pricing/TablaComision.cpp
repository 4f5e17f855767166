#include "model/pricing/TablaComision.h"

#include "model/core/Numeracion.h"
#include "model/core/RowFields.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

constexpr const char* kUsados =
    "SELECT tablacomision_ FROM COMISIONVENDEDOR GROUP BY tablacomision_ ORDER BY tablacomision_ "
    "ASC;";

constexpr const char* kSelect =
    "SELECT T.TABLACOMISION_, T.NUM_LIN, T.ARTICULO_, T.SUBFAMILIA_, T.FAMILIA_, T.COMISION, "
    "A.NOMBRE AS NOMART, F.NOMBRE AS NOMFAM, S.NOMBRE AS NOMSUBF\n"
    "FROM COMISIONVENDEDOR T LEFT OUTER JOIN ARTICULO A ON T.ARTICULO_=A.ARTICULO_ LEFT OUTER "
    "JOIN SUBFAMILIA S ON T.SUBFAMILIA_=S.SUBFAMILIA_ LEFT OUTER JOIN FAMILIA F ON "
    "T.FAMILIA_=F.FAMILIA_\n"
    "WHERE T.TABLACOMISION_=:CODIGO\n"
    "ORDER BY T.TABLACOMISION_ ASC, T.NUM_LIN ASC;";

constexpr const char* kInsertVacia =
    "INSERT INTO COMISIONVENDEDOR (TABLACOMISION_, NUM_LIN) VALUES (:TABLACOMISION_, :NUM_LIN)";

constexpr const char* kDelete =
    "DELETE FROM COMISIONVENDEDOR WHERE TABLACOMISION_ = :TABLACOMISION_";

// The row that stands for a table without lines.
constexpr int kNumLinVacia = -1;

}  // namespace

TTablaComision::TTablaComision() {
  tabla_ = "COMISIONVENDEDOR";
  campoClave_ = "TABLACOMISION_";
  claveNumerica_ = true;
  titulo_ = "Tabla de comisiones";
  codigoObjeto_ = "TCOMIS";
}

TTablaComision::~TTablaComision() = default;

void TTablaComision::Clear() {
  codigo_ = 0;
  ClearLineas();
  SetFlags(true, false, false);
}

void TTablaComision::SetCodigo(const Variant& codigo) {
  codigo_ = static_cast<int16_t>(codigo.AsInt64());
}

Variant TTablaComision::GetSiguienteCodigo(db::Query& query) {
  // The codes are 16-bit: once 1 to 32767 are all taken there is no code to
  // propose, and handing out a taken one would merge two tables.
  const TTramoLibre tramo{1, kUltimoCodigo, "No quedan códigos de tabla de comisiones libres."};
  return Variant(TNumeracion::PrimerNumeroLibre(query, TNumerosUsados{kUsados, ""}, tramo));
}

void TTablaComision::SetDatos(db::Command& row) {
  codigo_ = static_cast<int16_t>(row.FieldByName("tablacomision_").AsInteger());
  ClearLineas();
  if (rowfields::Find(row, "ARTICULO_")) {
    // Only a query can be walked; any other row is the one line it holds.
    auto* query = dynamic_cast<db::Query*>(&row);
    do {
      if (row.FieldByName("NUM_LIN").AsInteger() >= 0) {
        auto linea = std::make_unique<TLineaTablaComision>();
        linea->SetDatos(row);
        AddLinea(std::move(linea));
      }
    } while (query && query->Next());
  }
  SetFlags(false, false, true);
}

int TTablaComision::Select(db::Query& query) {
  query.SetSQL(kSelect);
  query.ParamByName("CODIGO").SetInteger(codigo_);
  if (!query.OpenFirst()) {
    query.Close();
    return 0;
  }
  SetDatos(query);
  const int count = query.RecordCount();
  nuevo_ = false;
  modificado_ = false;
  query.Close();
  return count;
}

int TTablaComision::Insert(db::Statement& sql) {
  if (lineas_.Empty()) {
    sql.SetSQL(kInsertVacia);
    sql.ParamByName("TABLACOMISION_").SetInteger(codigo_);
    sql.ParamByName("NUM_LIN").SetInteger(kNumLinVacia);
    ExecuteAndClose(sql);
    return 1;
  }
  int rows = 0;
  for (TLineaTablaComision& linea : lineas_)
    if (linea.Insert(sql) > 0) ++rows;
  return rows;
}

int TTablaComision::Update(db::Statement& sql) {
  // Not the base's Delete: that one shows its error in a box and goes on,
  // and the insert after it would then fail on the rows it left, or add to
  // them.
  int rows = 0;
  satelite::Sincronizar(
      lineas_, sql,
      satelite::ReemplazarTodas{.borrarTodas =
                                    [this](db::Statement& s) {
                                      s.SetSQL(kDelete);
                                      s.ParamByName("TABLACOMISION_").SetInteger(codigo_);
                                      ExecuteAndClose(s);
                                    },
                                .insertar = [&](db::Statement& s) { rows = Insert(s); }});
  SetFlags(false, false, true);
  return rows;
}

TTablaComision& TTablaComision::Assign(const TTablaComision& other) {
  codigo_ = other.codigo_;
  ClearLineas();
  for (const TLineaTablaComision& suya : other.lineas_) {
    auto linea = std::make_unique<TLineaTablaComision>();
    linea->Assign(suya);
    AddLinea(std::move(linea));
  }
  return *this;
}

void TTablaComision::AddLinea(std::unique_ptr<TLineaTablaComision> linea) {
  if (!linea) return;
  linea->SetTabla(this);
  lineas_.Add(std::move(linea))->SetNumLin(lineas_.Count() - 1);
}

#include "model/articles/Bono.h"

#include <cstdint>
#include <limits>
#include <string>

#include "model/articles/Articulo.h"
#include "model/articles/Familia.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/articles/SubFamilia.h"
#include "model/core/Columnas.h"
#include "model/core/RowFields.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/core/TextUtils.h"

namespace {

constexpr int64_t kIdsPorRango = 1000000;

// The document's number goes into one of two fixed columns; the field names
// which, and is never pasted into the statement.
const char* kInsertCliBonoTicket =
    "INSERT INTO CLIBONO (idclibono_, cliente_, bono_, nombre, fecha, fechacaducidad, serie_, "
    "ticket_, delegacion, observaciones) VALUES (:idclibono_, :cliente_, :bono_, :nombre, "
    ":fecha, :fechacaducidad, :serie_, :ndoc_, :delegacion, :observaciones)";
const char* kInsertCliBonoFactura =
    "INSERT INTO CLIBONO (idclibono_, cliente_, bono_, nombre, fecha, fechacaducidad, serie_, "
    "factura_, delegacion, observaciones) VALUES (:idclibono_, :cliente_, :bono_, :nombre, "
    ":fecha, :fechacaducidad, :serie_, :ndoc_, :delegacion, :observaciones)";

constexpr const char* kInsertBono[] = {"BONO_", "NOMBRE", "DIASCADUCIDAD"};
constexpr const char* kUpdateBono[] = {"NOMBRE", "DIASCADUCIDAD", "BONO_"};
constexpr const char* kComponenteBono[] = {"BONO_", "ARTICULO_", "FACTOR"};
const columnas::Registro kRegistroInsert{"BONO", "insert", kInsertBono};
const columnas::Registro kRegistroUpdate{"BONO", "update", kUpdateBono};
const columnas::Registro kRegistroComponente{"ARTBONO", "insert", kComponenteBono};

}  // namespace

const TKit::Sentencias& TBono::SentenciasBono() {
  static const TextosCabecera kTextos =
      HacerTextos("BONO", "ARTBONO", "BONO_", kInsertBono, kUpdateBono, kComponenteBono);
  static const std::string kSeleccion =
      std::string(
          "SELECT B.BONO_ AS BBONO_, B.NOMBRE AS BNOMBRE, B.DIASCADUCIDAD, "
          "AB.ARTICULO_ AS ABARTICULO_, AB.FACTOR AS ABFACTOR,") +
      " " + ColumnasArticulo();
  static const Sentencias kSentencias{
      "bono_",
      kTextos.insertCabecera.c_str(),
      kTextos.updateCabecera.c_str(),
      kTextos.deleteCabecera.c_str(),
      kTextos.insertComponente.c_str(),
      kTextos.deleteComponentes.c_str(),
      {kSeleccion.c_str(),
       "FROM BONO B LEFT OUTER JOIN ARTBONO AB ON B.BONO_=AB.BONO_ LEFT OUTER JOIN ARTICULO A "
       "ON A.ARTICULO_=AB.ARTICULO_ LEFT OUTER JOIN IVA I ON A.IVA_=I.IVA_",
       "WHERE B.BONO_ = :bono_"},
      "ABARTICULO_",
      "ABFACTOR",
      "SELECT AB.*, B.*, A.AFECTA_STOCK FROM ARTBONO AB JOIN BONO B ON AB.BONO_=B.BONO_ JOIN "
      "ARTICULO A ON AB.ARTICULO_=A.ARTICULO_ WHERE B.BONO_ = :bono_ ORDER BY AB.bono_, "
      "AB.articulo_",
  };
  return kSentencias;
}

TBono::TBono() {
  titulo_ = "Bono";
  codigoObjeto_ = "BONO";
  tabla_ = "BONO";
  campoClave_ = "BONO_";
  longitudCodigo_ = kLongitudCodigo;
  PonerArticuloPorDefecto();
}

TBono::~TBono() = default;

void TBono::PonerArticuloPorDefecto() {
  TArticulo& articulo = GetArticuloKit();
  articulo.SetArticulo("");
  articulo.SetNombre("");
  articulo.GetFamilia()->SetFamilia("");
  articulo.GetSubFamilia()->SetSubFamilia("");
  articulo.GetIva()->SetCodigoIva(21);
  articulo.GetIvaCompra().SetCodigoIva(21);
  articulo.GetMagnitud()->SetMagnitud("U");
}

void TBono::Clear() {
  TPack::Clear();
  GetArticuloKit().Clear();
  PonerArticuloPorDefecto();
  diasCaducidad_ = 0;
  fechaCaducidad_ = 0;
  idCliBono_ = 0;
  fecha_ = 0;
  serie_ = 0;
  nDoc_ = 0;
  consumido_ = false;
  docField_.clear();
}

// ---------------------------------------------------------------------------
// The voucher itself

void TBono::BindCabecera(db::Statement& sql) const {
  sql.ParamByName("diascaducidad").SetInteger(diasCaducidad_);
}

void TBono::SetDatos(db::Command& row) {
  SetDatosKit(row, "bbono_", "bnombre");
  if (!rowfields::ReadInteger(row, "bdiascaducidad", diasCaducidad_))
    rowfields::ReadInteger(row, "diascaducidad", diasCaducidad_);
  rowfields::ReadDateTime(row, "FECHACADUCIDAD", fechaCaducidad_);
  int consumido = 0;
  if (rowfields::ReadInteger(row, "CONSUMIDO", consumido)) consumido_ = consumido != 0;
  rowfields::ReadDateTime(row, "FECHA", fecha_);
  // The kind of document comes as a fixed-width text, "TICKET" padded.
  if (rowfields::ReadText(row, "DOCVENTA", docField_)) docField_ = TrimRight(docField_);
  rowfields::ReadInteger(row, "SERIE_", serie_);
  rowfields::ReadInteger(row, "NUMDOC", nDoc_);
  rowfields::ReadInteger(row, "DELEGACION", delegacion_);
  rowfields::ReadText(row, "OBSERVACIONES", observaciones_);
}

int TBono::Insert(db::Statement& sql) { return InsertKit(sql, SentenciasBono()); }
int TBono::Select(db::Query& query) { return SelectKit(query, SentenciasBono()); }
int TBono::Update(db::Statement& sql) { return UpdateKit(sql, SentenciasBono()); }

int TBono::Delete(db::Statement& sql) {
  Sentencias s = SentenciasBono();
  s.deleteComponentes = nullptr;
  return DeleteKit(sql, s);
}

int TBono::LoadArticulos(db::Query& query) { return LoadArticulosKit(query, SentenciasBono()); }

void TBono::LeerFilaArticulos(db::Command& row, bool) {
  SetNombre(row.FieldByName("nombre").AsString());
  diasCaducidad_ = row.FieldByName("DIASCADUCIDAD").AsInteger();
}

void TBono::SetDatosCabecera(db::Command& row) {
  SetDatosCabeceraKit(row);
  diasCaducidad_ = row.FieldByName("DIASCADUCIDAD").AsInteger();
}

void TBono::Assign(const TBono& other) {
  TPack::Assign(other);
  diasCaducidad_ = other.diasCaducidad_;
}

// ---------------------------------------------------------------------------
// Customer vouchers

int TBono::GetSiguienteIdCliBono(db::Statement& sql, int rango, int delegacion) {
  int64_t v = 1;
  int64_t limite = std::numeric_limits<int32_t>::max();
  sql.Close();
  if (delegacion == -1 || delegacion == 0) {
    sql.SetSQL("select IDCLIBONO_ from CLIBONO WHERE IDCLIBONO_>0 ORDER BY IDCLIBONO_ ASC");
  } else {
    const int64_t base = static_cast<int64_t>(rango) * kIdsPorRango;
    v = base;
    limite = base + kIdsPorRango - 1;
    if (base < 0 || limite > std::numeric_limits<int32_t>::max())
      throw Exception("Rango de identificadores de bono no válido: " + std::to_string(rango) +
                      ".");
    sql.SetSQL("SELECT IDCLIBONO_ FROM CLIBONO WHERE IDCLIBONO_ >= :MINIMOBONO ORDER BY "
               "IDCLIBONO_ ASC");
    sql.ParamByName("MINIMOBONO").SetInteger(base);
  }
  if (!sql.Prepared()) sql.Prepare();
  sql.ExecQuery();
  while (v < limite && !sql.Eof() && sql.FieldByName("IDCLIBONO_").AsInt64() == v) {
    ++v;
    sql.Next();
  }
  // The last candidate is handed out only when no voucher holds it.
  const bool agotado =
      v == limite && !sql.Eof() && sql.FieldByName("IDCLIBONO_").AsInt64() == v;
  sql.Close();
  if (agotado)
    throw Exception("No quedan identificadores de bono libres en el rango " +
                    std::to_string(rango) + ".");
  idCliBono_ = static_cast<int>(v);
  return idCliBono_;
}

int TBono::SelectCliBono(db::Query& query, int id) {
  if (id == 0) id = idCliBono_;
  query.Close();
  query.ClearSQL();
  ClearArticulos();
  TArticulo& articulo = GetArticuloKit();
  articulo.Select(query);
  articulo.LoadAlmacenes(query);

  query.Close();
  query.ClearSQL();
  query.AddSQL(
      std::string(
          "SELECT B.IDCLIBONO_, B.BONO_ AS BBONO_, B.NOMBRE AS BNOMBRE, B.FECHACADUCIDAD, "
          "B.CONSUMIDO, B.FECHA, CASE WHEN B.TICKET_ IS NOT NULL THEN 'TICKET' WHEN B.FACTURA_ "
          "IS NOT NULL THEN 'FACTURA' ELSE '' END AS DOCVENTA, B.SERIE_, "
          "COALESCE(B.TICKET_,B.FACTURA_) AS NUMDOC, B.DELEGACION, B.OBSERVACIONES, "
          "AB.ARTICULO_ AS ABARTICULO_, AB.UDS AS ABUDS, AB.UDS_CONSUMIDAS AS ABUDS_CONSUMIDAS,") +
      " " + ColumnasArticulo());
  query.AddSQL(
      "FROM CLIBONO B LEFT OUTER JOIN ARTCLIBONO AB ON B.IDCLIBONO_=AB.IDCLIBONO_ LEFT OUTER "
      "JOIN ARTICULO A ON A.ARTICULO_=AB.ARTICULO_ LEFT OUTER JOIN IVA I ON A.IVA_=I.IVA_");
  query.AddSQL("WHERE B.IDCLIBONO_ = :bono_");
  query.ParamByName("bono_").SetInteger(id);
  if (!query.Prepared()) query.Prepare();
  query.Open();
  const int count = query.RecordCount();
  if (count > 0) {
    query.First();
    TBono::SetDatos(query);
    for (; !query.Eof(); query.Next()) {
      TArticulo* componente = NewArticulo();
      componente->SetDatos(query);
      idCliBono_ = query.FieldByName("IDCLIBONO_").AsInteger();
      componente->SetFactor(query.FieldByName("ABUDS").AsDouble());
      componente->SetUdsConsumidas(query.FieldByName("ABUDS_CONSUMIDAS").AsDouble());
    }
  }
  query.Close();
  return count;
}

int TBono::DeleteCliBono(db::Statement& sql, int id) {
  if (id == 0) id = idCliBono_;
  sql.Close();
  sql.SetSQL("DELETE FROM CLIBONO WHERE IDCLIBONO_ = :bono_");
  sql.ParamByName("bono_").SetInteger(id);
  const int rows = ExecuteAndClose(sql);
  Clear();
  return rows;
}

void TBono::InsertConsumo(db::Statement& sql, const std::string& vendedor, int id) {
  if (id == 0) id = idCliBono_;
  for (int i = 0; i < GetArticulosCount(); ++i) {
    const TArticulo* componente = GetArticulo(i);
    if (!componente) continue;
    sql.Close();
    sql.SetSQL(
        "INSERT INTO CONSUMO_ARTCLIBONO (IDCLIBONO_, VENDEDOR_, ARTICULO_, UDS) VALUES "
        "(:IDCLIBONO_, :VENDEDOR_, :ARTICULO_, :UDS)");
    sql.ParamByName("IDCLIBONO_").SetString(std::to_string(id));
    sql.ParamByName("VENDEDOR_").SetString(vendedor);
    sql.ParamByName("ARTICULO_").SetString(componente->GetArticulo());
    sql.ParamByName("UDS").SetDouble(componente->GetUdsConsumidas());
    ExecuteAndClose(sql);
  }
}

int TBono::InsertCliBono(db::Statement& sql, int cliente) {
  const char* insert = nullptr;
  if (SameText(docField_, "ticket_"))
    insert = kInsertCliBonoTicket;
  else if (SameText(docField_, "factura_"))
    insert = kInsertCliBonoFactura;
  else
    throw Exception("El documento de venta del bono debe ser \"ticket_\" o \"factura_\", no \"" +
                    docField_ + "\".");

  sql.Close();
  sql.SetSQL(insert);
  sql.ParamByName("idclibono_").SetInteger(idCliBono_);
  sql.ParamByName("bono_").SetString(GetCodigoKit());
  sql.ParamByName("nombre").SetString(GetNombre());
  sql.ParamByName("cliente_").SetInteger(cliente);
  if (DateOf(fechaCaducidad_) == 0)
    sql.ParamByName("fechacaducidad").SetNull();
  else
    sql.ParamByName("fechacaducidad").SetDateTime(DateOf(fechaCaducidad_));
  sql.ParamByName("fecha").SetDateTime(DateOf(fecha_) == 0 ? Now() : DateOf(fecha_));
  sql.ParamByName("serie_").SetInteger(serie_);
  sql.ParamByName("ndoc_").SetInteger(nDoc_);
  sql.ParamByName("delegacion").SetInteger(delegacion_);
  sql.ParamByName("observaciones").SetString(observaciones_);
  ExecuteAndClose(sql);

  for (int i = 0; i < GetArticulosCount(); ++i) {
    const TArticulo* componente = GetArticulo(i);
    if (!componente) continue;
    sql.Close();
    sql.SetSQL(
        "INSERT INTO ARTCLIBONO (idclibono_, articulo_, uds) VALUES (:idclibono_, :articulo_, "
        ":uds)");
    sql.ParamByName("idclibono_").SetString(std::to_string(idCliBono_));
    sql.ParamByName("articulo_").SetString(componente->GetArticulo());
    sql.ParamByName("uds").SetDouble(componente->GetFactor());
    ExecuteAndClose(sql);
  }
  return GetArticulosCount();
}

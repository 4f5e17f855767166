/*
 * Stores a voucher, a kit whose header goes to BONO and whose components go to ARTBONO, and the
 * vouchers sold to customers, kept in CLIBONO with their lines in ARTCLIBONO and consumption rows
 * in CONSUMO_ARTCLIBONO. The nested Columnas tables map the voucher's fields to columns for
 * loading and binding. SentenciasBono builds the kit statements once and hands them to the generic
 * kit operations. The customer-voucher methods allocate an id, insert the header and then its
 * lines, load them back through one joined query, and record consumption.
 */
#include "model/articles/Bono.h"

#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "model/articles/Articulo.h"
#include "model/articles/Familia.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/articles/SubFamilia.h"
#include "model/core/Columnas.h"
#include "model/core/Numeracion.h"
#include "model/core/RowFields.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

// Size of each delegation's id range: range 3 gives ids 3,000,000 to 3,999,999.
constexpr int64_t kIdsPorRango = 1000000;

constexpr const char* kInsertBono[] = {"BONO_", "NOMBRE", "DIASCADUCIDAD"};
constexpr const char* kUpdateBono[] = {"NOMBRE", "DIASCADUCIDAD", "BONO_"};
constexpr const char* kComponenteBono[] = {"BONO_", "ARTICULO_", "FACTOR"};
const columnas::Registro kRegistroInsert{"BONO", "insert", kInsertBono};
const columnas::Registro kRegistroUpdate{"BONO", "update", kUpdateBono};
const columnas::Registro kRegistroComponente{"ARTBONO", "insert", kComponenteBono};

}  // namespace

// The customer voucher's row. Its code and name are the voucher's; the
// document's number goes into one of two fixed columns, which the document
// field names and which is never pasted into the statement.
struct TBono::Columnas {
  using T = columnas::Tabla<TBono, &TBono::d_>;
  using Tipo = columnas::Tipo;
  using Regla = columnas::Regla;

  static Variant Codigo(const TBono& b) { return Variant(b.GetCodigoKit()); }
  static Variant Nombre(const TBono& b) { return Variant(b.GetNombre()); }
  static Variant NumeroDocumento(const TBono& b) { return Variant(b.d_.nDoc); }
  static void SetNumeroDocumento(TBono& b, const Variant& v) {
    b.d_.nDoc = static_cast<int>(v.AsInt64());
  }
  // Stored as dates: a sale without one is dated now, a voucher without one
  // does not expire.
  static Variant Fecha(const TBono& b) {
    return Variant(DateOf(b.d_.fecha) == 0 ? Now() : DateOf(b.d_.fecha));
  }
  static void SetFecha(TBono& b, const Variant& v) { b.d_.fecha = v.AsDouble(); }
  static Variant FechaCaducidad(const TBono& b) { return Variant(DateOf(b.d_.fechaCaducidad)); }
  static void SetFechaCaducidad(TBono& b, const Variant& v) { b.d_.fechaCaducidad = v.AsDouble(); }

  // The loads read the voucher's columns when the row has them; the number
  // of the document comes as NUMDOC, whichever column holds it.
  static constexpr columnas::Columna<TBono> kCliBono[] = {
      T::De<&Datos::idCliBono>("IDCLIBONO_").SinCarga(),
      T::Propia("BONO_", Tipo::Texto, Codigo, nullptr, Regla::Normal, kLongitudCodigo).SinCarga(),
      T::Propia("NOMBRE", Tipo::Texto, Nombre, nullptr).SinCarga(),
      T::Propia("FECHA", Tipo::Fecha, Fecha, SetFecha).Opcional(),
      T::Propia("FECHACADUCIDAD", Tipo::Fecha, FechaCaducidad, SetFechaCaducidad, Regla::NuloSinDia)
          .Opcional(),
      T::De<&Datos::serie>("SERIE_").Opcional(),
      T::Propia("TICKET_", Tipo::Entero, NumeroDocumento, SetNumeroDocumento)
          .CargaComo("NUMDOC")
          .Opcional(),
      T::Propia("FACTURA_", Tipo::Entero, NumeroDocumento, nullptr).SinCarga(),
      T::De<&Datos::delegacion>("DELEGACION").Opcional(),
      T::De<&Datos::observaciones>("OBSERVACIONES", 255).Opcional(),
      T::De<&Datos::consumido>("CONSUMIDO", Regla::UnoCero).Opcional(),
  };
  // The two lists differ only in the document column, TICKET_ or FACTURA_. InsertCliBono picks one
  // by d_.docField, so the other column is left out of the insert.
  static constexpr const char* kInsertTicket[] = {
      "IDCLIBONO_",     "CLIENTE_", "BONO_",   "NOMBRE",     "FECHA",
      "FECHACADUCIDAD", "SERIE_",   "TICKET_", "DELEGACION", "OBSERVACIONES"};
  static constexpr const char* kInsertFactura[] = {
      "IDCLIBONO_",     "CLIENTE_", "BONO_",    "NOMBRE",     "FECHA",
      "FECHACADUCIDAD", "SERIE_",   "FACTURA_", "DELEGACION", "OBSERVACIONES"};
  static inline const columnas::Registro kRegistroTicket{"CLIBONO", "insert of a ticket",
                                                         kInsertTicket};
  static inline const columnas::Registro kRegistroFactura{"CLIBONO", "insert of an invoice",
                                                          kInsertFactura};

  // The voucher's header: the kit's code and name, and its validity.
  using K = columnas::Tabla<TKit, kDatosKit>;
  // The static_cast assumes the kit passed in is a TBono, as it is when the header goes through
  // SentenciasBono's statements.
  static Variant DiasCaducidad(const TKit& k) {
    return Variant(static_cast<const TBono&>(k).d_.diasCaducidad);
  }
  static constexpr columnas::Columna<TKit> kCabecera[] = {
      K::De<&TKit::Datos::codigo>("BONO_", kLongitudCodigo),
      K::De<&TKit::Datos::nombre>("NOMBRE", 60),
      K::Propia("DIASCADUCIDAD", Tipo::Entero, DiasCaducidad, nullptr).SinCarga(),
  };

  // Binds every listed column but the customer, which the sale gives.
  static void Asignar(const TBono& b, db::Statement& sql, std::span<const char* const> nombres) {
    // Each name is bound on its own through a one-element span, so CLIENTE_ can be skipped here
    // and bound by InsertCliBono from its argument.
    for (const char* nombre : nombres)
      if (!SameText(nombre, "CLIENTE_"))
        columnas::Asignar<TBono>(kCliBono, b, sql, std::span<const char* const>(&nombre, 1));
  }
};

// Built once, on the first call, into function-local statics. The c_str pointers held by
// kSentencias stay valid because kTextos and kSeleccion live just as long.
const TKit::Sentencias& TBono::SentenciasBono() {
  static const TextosCabecera kTextos =
      HacerTextos("BONO", "ARTBONO", "BONO_", kInsertBono, kUpdateBono, kComponenteBono);
  // Header columns get a B prefix and component columns an AB prefix, so they cannot clash with
  // the article columns appended by ColumnasArticulo. SetDatos reads bbono_ and bnombre, and the
  // kit code reads ABARTICULO_ and ABFACTOR, by those aliases.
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
      Columnas::kCabecera,
      kInsertBono,
      kUpdateBono,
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

// Resets the kit's article to a blank code, name, family and subfamily, VAT code 21 for both sale
// and purchase, and unit U. Both the constructor and Clear end with it.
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

// TPack::Clear runs first, then the article is cleared and given its defaults again. Last, d_ is
// rebuilt from a fresh Datos that keeps only the remark and the branch.
void TBono::Clear() {
  TPack::Clear();
  GetArticuloKit().Clear();
  PonerArticuloPorDefecto();
  // The remark and the branch are the workstation's, not the voucher's.
  Datos limpio;
  limpio.observaciones = std::move(d_.observaciones);
  limpio.delegacion = d_.delegacion;
  d_ = std::move(limpio);
}

// ---------------------------------------------------------------------------
// The voucher itself

void TBono::SetDatos(db::Command& row) {
  // The days of validity are tried as bdiascaducidad first, then as plain diascaducidad, so rows
  // using either name load.
  SetDatosKit(row, "bbono_", "bnombre");
  if (!rowfields::ReadInteger(row, "bdiascaducidad", d_.diasCaducidad))
    rowfields::ReadInteger(row, "diascaducidad", d_.diasCaducidad);
  columnas::Cargar<TBono>(Columnas::kCliBono, *this, row);
  // The kind of document comes as a fixed-width text, "TICKET" padded; it
  // is no column of the voucher.
  if (rowfields::ReadText(row, "DOCVENTA", d_.docField)) d_.docField = TrimRight(d_.docField);
}

// The generic kit operations all run on the voucher's statements.
int TBono::Insert(db::Statement& sql) { return InsertKit(sql, SentenciasBono()); }
int TBono::Select(db::Query& query) { return SelectKit(query, SentenciasBono()); }
int TBono::Update(db::Statement& sql) { return UpdateKit(sql, SentenciasBono()); }

// deleteComponentes is cleared on a copy, so the shared static statements stay untouched and this
// delete runs without the components' statement.
int TBono::Delete(db::Statement& sql) {
  Sentencias s = SentenciasBono();
  s.deleteComponentes = nullptr;
  return DeleteKit(sql, s);
}

int TBono::LoadArticulos(db::Query& query) { return LoadArticulosKit(query, SentenciasBono()); }

// Reads the header from the component-load query (AB.*, B.*), where the name comes unprefixed as
// nombre. The bool argument is not used.
void TBono::LeerFilaArticulos(db::Command& row, bool) {
  SetNombre(row.FieldByName("nombre").AsString());
  d_.diasCaducidad = row.FieldByName("DIASCADUCIDAD").AsInteger();
}

void TBono::SetDatosCabecera(db::Command& row) {
  SetDatosCabeceraKit(row);
  d_.diasCaducidad = row.FieldByName("DIASCADUCIDAD").AsInteger();
}

// Beyond the pack, only the days of validity are copied. The customer-voucher fields (id, dates,
// document, remark) keep their own values.
void TBono::Assign(const TBono& other) {
  TPack::Assign(other);
  d_.diasCaducidad = other.d_.diasCaducidad;
}

// ---------------------------------------------------------------------------
// Customer vouchers

int TBono::GetSiguienteIdCliBono(db::Statement& sql, int rango, int delegacion) {
  // Without a delegation (-1 or 0), every positive IDCLIBONO_ is scanned and ids run from 1 up to
  // the int32 maximum.
  TNumerosUsados usados{
      "select IDCLIBONO_ from CLIBONO WHERE IDCLIBONO_>0 ORDER BY IDCLIBONO_ ASC", "", {}};
  TTramoLibre tramo{
      1, std::numeric_limits<int32_t>::max(),
      "No quedan identificadores de bono libres en el rango " + std::to_string(rango) + "."};
  if (delegacion != -1 && delegacion != 0) {
    // A delegation hands out ids from its own range only, so the vouchers of
    // two delegations never share one.
    tramo.inicio = static_cast<int64_t>(rango) * kIdsPorRango;
    // For example, rango 2 gives ids 2,000,000 to 2,999,999. Rango 2147 raises because its
    // ceiling, 2,147,999,999, passes 2,147,483,647, and any negative rango raises because its
    // start is below 0.
    tramo.techo = tramo.inicio + kIdsPorRango - 1;
    if (tramo.inicio < 0 || tramo.techo > std::numeric_limits<int32_t>::max())
      throw Exception("Rango de identificadores de bono no válido: " + std::to_string(rango) + ".");
    // Within a range, the used-ids query starts from the MINIMOBONO parameter instead of scanning
    // every id.
    usados = {
        "SELECT IDCLIBONO_ FROM CLIBONO WHERE IDCLIBONO_ >= :MINIMOBONO ORDER BY "
        "IDCLIBONO_ ASC",
        "MINIMOBONO",
        {}};
  }
  // InsertCliBono writes d_.idCliBono to the header and to every component row, so the id is set
  // here before an insert.
  d_.idCliBono = static_cast<int>(TNumeracion::PrimerNumeroLibre(sql, usados, tramo));
  return d_.idCliBono;
}

// An id of 0 means the voucher's own id. One query object serves the kit's article, its warehouses
// and then the voucher, so its SQL is cleared before each use.
int TBono::SelectCliBono(db::Query& query, int id) {
  if (id == 0) id = d_.idCliBono;
  query.ClearSQL();
  ClearArticulos();
  TArticulo& articulo = GetArticuloKit();
  articulo.Select(query);
  articulo.LoadAlmacenes(query);

  query.ClearSQL();
  // The CASE turns whichever document column is filled into DOCVENTA, checking TICKET before
  // FACTURA. COALESCE gives that document's number as NUMDOC, the names read by SetDatos and
  // kCliBono.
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
  query.Open();
  const int count = query.RecordCount();
  // The left joins give one row per component line, each repeating the header. The header is read
  // from the first row, and every row then adds a component whose factor is its units sold and
  // which carries its consumed units.
  if (count > 0) {
    query.First();
    TBono::SetDatos(query);
    for (; !query.Eof(); query.Next()) {
      TArticulo* componente = NewArticulo();
      componente->SetDatos(query);
      d_.idCliBono = query.FieldByName("IDCLIBONO_").AsInteger();
      componente->SetFactor(query.FieldByName("ABUDS").AsDouble());
      componente->SetUdsConsumidas(query.FieldByName("ABUDS_CONSUMIDAS").AsDouble());
    }
  }
  // The count returned is of joined rows, one per component line; 0 means no voucher with that id
  // was found.
  query.Close();
  return count;
}

// Only the CLIBONO row is deleted, by id (0 meaning the voucher's own). The object is then cleared
// whatever number of rows was removed.
int TBono::DeleteCliBono(db::Statement& sql, int id) {
  if (id == 0) id = d_.idCliBono;
  sql.SetSQL("DELETE FROM CLIBONO WHERE IDCLIBONO_ = :bono_");
  sql.ParamByName("bono_").SetInteger(id);
  const int rows = sql.Execute();
  Clear();
  return rows;
}

// Writes one consumption row per component that is present, with its consumed units; null entries
// are skipped. Nothing is written to CLIBONO or ARTCLIBONO.
void TBono::InsertConsumo(db::Statement& sql, const std::string& vendedor, int id) {
  if (id == 0) id = d_.idCliBono;
  for (int i = 0; i < GetArticulosCount(); ++i) {
    const TArticulo* componente = GetArticulo(i);
    if (!componente) continue;
    sql.SetSQL(
        "INSERT INTO CONSUMO_ARTCLIBONO (IDCLIBONO_, VENDEDOR_, ARTICULO_, UDS) VALUES "
        "(:IDCLIBONO_, :VENDEDOR_, :ARTICULO_, :UDS)");
    sql.ParamByName("IDCLIBONO_").SetString(std::to_string(id));
    sql.ParamByName("VENDEDOR_").SetString(vendedor);
    sql.ParamByName("ARTICULO_").SetString(componente->GetArticulo());
    sql.ParamByName("UDS").SetDouble(componente->GetUdsConsumidas());
    sql.Execute();
  }
}

int TBono::InsertCliBono(db::Statement& sql, int cliente) {
  // d_.docField must name the document column, compared case-insensitively: "ticket_" or
  // "factura_". Anything else raises before any row is written, including the "TICKET" or
  // "FACTURA" that SetDatos reads from DOCVENTA.
  const bool ticket = SameText(d_.docField, "ticket_");
  if (!ticket && !SameText(d_.docField, "factura_"))
    throw Exception("El documento de venta del bono debe ser \"ticket_\" o \"factura_\", no \"" +
                    d_.docField + "\".");
  // Each statement text is built once per process. The chosen list supplies both that text and the
  // names that are bound.
  static const std::string kTicket = columnas::TextoInsert("CLIBONO", Columnas::kInsertTicket);
  static const std::string kFactura = columnas::TextoInsert("CLIBONO", Columnas::kInsertFactura);
  const std::span<const char* const> nombres =
      ticket ? std::span<const char* const>(Columnas::kInsertTicket)
             : std::span<const char* const>(Columnas::kInsertFactura);

  sql.SetSQL(ticket ? kTicket : kFactura);
  // The header row is written first, then one ARTCLIBONO row per component that is present, all
  // under d_.idCliBono.
  Columnas::Asignar(*this, sql, nombres);
  sql.ParamByName("CLIENTE_").SetInteger(cliente);
  sql.Execute();

  for (int i = 0; i < GetArticulosCount(); ++i) {
    const TArticulo* componente = GetArticulo(i);
    if (!componente) continue;
    sql.SetSQL(
        "INSERT INTO ARTCLIBONO (idclibono_, articulo_, uds) VALUES (:idclibono_, :articulo_, "
        ":uds)");
    sql.ParamByName("idclibono_").SetInteger(d_.idCliBono);
    sql.ParamByName("articulo_").SetString(componente->GetArticulo());
    sql.ParamByName("uds").SetDouble(componente->GetFactor());
    sql.Execute();
  }
  // Returns the component count with null entries included, not the number of rows written.
  return GetArticulosCount();
}

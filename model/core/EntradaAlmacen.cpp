/*
 * Implements the goods-in document on ENTRADAALMACEN: its column table, its numbering, its line
 * storage, its copying and the advance dues it owns or uses. The lines, advance dues and uses are
 * kept in partes_, and the helpers in lineasdocumento and anticipos run the SQL for them, keyed by
 * the document's type, series and number. The advance SQL reaches the shared anticipos code
 * through a specialisation of TLadoAnticipos for this class, and every use row is marked with ES
 * 'E'. Advance work keys on the stored TIPO_, while lines and numbering key on GetTipo, so an
 * override of GetTipo changes only the latter.
 */
#include "model/core/EntradaAlmacen.h"

#include <array>
#include <tuple>

#include "model/articles/Almacen.h"
#include "model/articles/Iva.h"
#include "model/core/AnticiposAlmacen.h"
#include "model/core/ColumnasAlmacen.h"
#include "model/core/LineasDocumento.h"
#include "model/core/ListaPropia.h"
#include "model/core/Numeracion.h"
#include "model/core/Serie.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Proveedor.h"
#include "model/parties/Vendedor.h"
#include "model/treasury/FormaPago.h"
#include "model/treasury/MvtoCarteraPago.h"
#include "model/treasury/VtoAnticipoPago.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

using columnas::Regla;
using columnas::Tipo;
using C = columnas::Campos<TEntradaAlmacen>;

// ENTRADAALMACEN's own columns; the rest are the ones it shares with
// SALIDAALMACEN. The signature (EA_FIRMA, EA_FECHAFIRMA) is a picture and a
// date that LoadFirma and SetParamsFirma read and bind by hand;
// PORIVAIMPESPECIAL comes with the purchase delivery note.
constexpr std::array<columnas::Columna<TEntradaAlmacen>, 9> Propias() {
  using E = TEntradaAlmacen;
  // Each Propia entry pairs a column with a getter and a setter on the document. The number is
  // widened to 64 bits when written and narrowed back when read. PAGADO is stored as 1 or 0 and
  // uses the flag the goods-out side calls collected.
  return {{
      C::Propia(
          "NUMEROENTRADA_", Tipo::Entero,
          [](const E& o) { return Variant(static_cast<int64_t>(o.GetNumero())); },
          [](E& o, const Variant& v) { o.SetNumero(static_cast<int32_t>(v.AsInt64())); }),
      C::Propia(
          "PROVEEDOR_", Tipo::Texto,
          [](const E& o) { return Variant(o.GetProveedor().GetProveedor()); },
          [](E& o, const Variant& v) { o.GetProveedor().SetProveedor(v.AsString()); },
          Regla::Normal, 10),
      C::De<&E::NOMPROVEEDOR>("NOMPROVEEDOR", 80),
      C::De<&E::PORIMPESPECIAL>("PORIMPESPECIAL"),
      C::De<&E::TOTALIMPESPECIAL>("TOTALIMPESPECIAL"),
      C::De<&E::IMPIVAIMPESPECIAL>("IMPIVAIMPESPECIAL"),
      C::De<&E::RECIMPESPECIAL>("RECIMPESPECIAL"),
      C::De<&E::FACTURA_>("FACTURA_"),
      // What the goods-out side calls collected is paid on this side.
      C::Propia(
          "PAGADO", Tipo::Logico, [](const E& o) { return Variant(o.GetCobrado() ? 1 : 0); },
          [](E& o, const Variant& v) { o.SetCobrado(v.AsInt64() != 0); }, Regla::SiNo),
  }};
}

// The full column list is joined at compile time: first the shared document columns, then the
// shared header columns, then these nine. Both the name check and Assign's copy work from this
// list.
constexpr auto kTabla =
    columnas::Juntar<TEntradaAlmacen>(columnasalmacen::Documento<TEntradaAlmacen>(),
                                      columnasalmacen::Cabecera<TEntradaAlmacen>(), Propias());
// Nothing writes the whole row yet: the delivery notes will. Until then the
// table's own names are checked against the database.
const columnas::Registro kRegistroTabla{"ENTRADAALMACEN", "columns",
                                        columnas::Nombres<TEntradaAlmacen>(kTabla)};

// What Assign copies besides the shared header: the key, the totals, the
// supplier's name, the states and the special tax's amounts. The remarks and
// the special tax's percentage stay.
constexpr const char* kCopia[] = {
    "IMPORTERECFINANCIERO", "TOTAL",          "NOMPROVEEDOR", "TIPO_",  "NUMEROENTRADA_",
    "PORRECFINANCIERO",     "FACTURADO",      "STOCK",        "PAGADO", "TOTALIMPESPECIAL",
    "IMPIVAIMPESPECIAL",    "RECIMPESPECIAL",
};

}  // namespace

// The special tax's VAT type is the only part created here; the other owned objects are in
// partes_. A new document moves stock, counts as a delivery note, starts unpaid and is dated now.
TEntradaAlmacen::TEntradaAlmacen() : ivaImpEspecial_(std::make_unique<TIva>()) {
  SetMueveStock(true);
  SetEsAlbaran(true);
  SetCobrado(false);
  FECHA = Now();
  SetNombreClase("TEntradaAlmacen");
}

TEntradaAlmacen::~TEntradaAlmacen() = default;

// These base versions run no SQL and answer 0.
int TEntradaAlmacen::Delete(db::Statement&) { return 0; }
int TEntradaAlmacen::Update(db::Statement&) { return 0; }
int TEntradaAlmacen::Insert(db::Statement&) { return 0; }
int TEntradaAlmacen::Select(db::Query&) { return 0; }
void TEntradaAlmacen::CalculateTotales(db::Query&) {}
int TEntradaAlmacen::ApplyStock(db::Statement&) { return 0; }
int TEntradaAlmacen::RevertStock(db::Statement&) { return 0; }
void TEntradaAlmacen::EmptyHook13() {}
void TEntradaAlmacen::SetDatos(db::Command&) {}
int TEntradaAlmacen::ReloadCabecera(db::Query&) { return 0; }
int TEntradaAlmacen::UpdateServido(db::Statement&, TListaDocumentos&) { return 0; }
int TEntradaAlmacen::GetReferencias(db::Statement&, TListaDocumentos&) { return 0; }

// This reads the stored TIPO_, but an override can answer something else, which is why the advance
// functions below use TIPO_ directly.
int TEntradaAlmacen::GetTipo() const { return TIPO_; }
void TEntradaAlmacen::SetTipo(int32_t value) { TIPO_ = value; }

void TEntradaAlmacen::ClearLineas() { partes_.lineas.Clear(); }

std::string TEntradaAlmacen::GetDescripcion() const {
  return FormatDescripcion("Albarán de Compra : ");
}

TLineaAlmacen& TEntradaAlmacen::AddLinea(std::unique_ptr<TLineaAlmacen> linea) {
  // The line goes to partes_ with this document as both its goods-in owner and its generic
  // document, so the line can reach its header.
  return partes_.AddLinea(std::move(linea), {.entrada = this, .documento = this});
}

TLineaAlmacen& TEntradaAlmacen::AddLinea() { return AddLinea(std::make_unique<TLineaAlmacen>()); }

// ---------------------------------------------------------------------------
// Numbering and lines

Variant TEntradaAlmacen::GetSiguienteNumero(db::Query& query) {
  TSerie& serie = GetSerie();
  const int tipo = GetTipo();
  // The counter is chosen by document class and type, and the numbers already used by goods-in
  // documents of the same type and series are passed in so the proposal can take them into
  // account.
  const int32_t numero = TNumeracion().Proponer(
      serie, TNumeracion::ContadorDocumento(TClaseDocumento::EntradaAlmacen, tipo), query,
      TNumeracion::UsadosEntrada(tipo, serie.GetSerie()));
  // The proposal is stored on the document before it is returned, so a caller that ignores the
  // Variant still gets a numbered document.
  SetNumero(numero);
  return Variant(numero);
}

namespace {

// Describes the stored lines for the shared helpers: table LINEAENTRADA, side 'E', and the current
// type, series and number. It is built again on every call, so a renumbered document saves and
// deletes under its current key.
lineasdocumento::TDocumentoLineas Lineas(const TEntradaAlmacen& documento) {
  return {"LINEAENTRADA", "E", documento.GetTipo(), documento.GetSerieCodigo(),
          documento.GetNumero()};
}

}  // namespace

int TEntradaAlmacen::InsertLineas(db::Statement& sql) {
  // Unlike SaveLineas and DeleteAllLineas, this call takes no stored-line key, because nothing
  // already stored is compared or deleted.
  return lineasdocumento::InsertLineas(partes_.lineas, GetAlmacen(), sql);
}

int TEntradaAlmacen::SaveLineas(db::Statement& sql) {
  return lineasdocumento::SaveLineas(partes_.lineas, GetAlmacen(), sql, Lineas(*this));
}

int TEntradaAlmacen::DeleteAllLineas(db::Statement& sql) {
  return lineasdocumento::DeleteAllLineas(sql, Lineas(*this));
}

int TEntradaAlmacen::ComputeServido() const {
  // Example: lines whose served states are 1, 1 and 0 give 2, and an empty list gives 0.
  return lineasdocumento::ComputeEstado(partes_.lineas, &TLineaAlmacen::GetServido);
}

int TEntradaAlmacen::ComputePedido() const {
  return lineasdocumento::ComputeEstado(partes_.lineas, &TLineaAlmacen::GetPedido);
}

// ---------------------------------------------------------------------------
// Copy and lists

int TEntradaAlmacen::ClearAnticipos() { return partes_.anticipos.Clear(); }

int TEntradaAlmacen::ClearReferenciasVto() { return partes_.referenciasVto.Clear(); }

void TEntradaAlmacen::Assign(const TEntradaAlmacen& other) {
  // Assigning a document to itself returns at once; without this, ClearLineas would free the very
  // lines that are about to be copied.
  if (&other == this) return;
  // The event handlers are copied as well, so the copy notifies the same listeners as the other
  // document.
  OnChange = other.OnChange;
  OnBeforeCalculate = other.OnBeforeCalculate;
  partes_.AssignCompaneros(other.partes_);
  GetSerie().Assign(other.GetSerie());
  AssignCabecera(other);
  // Only the columns named in kCopia are taken from the other document; every other column in
  // kTabla keeps this document's value.
  columnas::Copiar<TEntradaAlmacen>(kTabla, *this, other, kCopia);
  // This document's own lines are freed first, and the new copies are then bound to this document
  // rather than to the other one.
  ClearLineas();
  partes_.CopiarLineas(other.partes_, {.entrada = this, .documento = this});
  // Each constructor creates ivaImpEspecial_, so both sides are dereferenced without a check.
  ivaImpEspecial_->Assign(*other.ivaImpEspecial_);
}

// ---------------------------------------------------------------------------
// Advance dues and their uses

namespace anticipos {

// As on the sales side: both loads join only the advance's payment, the
// lowest movement above the opening one.
template <>
struct TLadoAnticipos<TEntradaAlmacen> {
  // The strings, in order, are: the dues load, whose reference columns are typed NULLs that mirror
  // the uses load; the uses load and its two filters, by the referenced document and by the using
  // document; the use insert; the dues delete; the two use deletes; the sum of the amount already
  // used on uses with a FACTURA_REF; that sum's column name; and the owner's number column.
  static constexpr Textos textos{
      "SELECT V.*, C.*, M.CONCEPTO_ AS CON_CARTERA, \n"
      "CAST (NULL AS INTEGER) AS TIPO_REF, CAST (NULL AS INTEGER) AS SERIE_REF, CAST (NULL AS "
      "INTEGER) AS NUMDOC_REF, CAST (NULL AS INTEGER) AS FACTURA_REF, CAST (NULL AS DOUBLE "
      "PRECISION) AS IMPORTE_REF\n"
      "FROM VENCIMIENTO V \n"
      "JOIN VTOANTIPAGO C ON V.VENCIMIENTO_=C.VENCIMIENTO_\n"
      "LEFT OUTER JOIN MOVIMIENTOCARTERA M ON M.VENCIMIENTO_=V.VENCIMIENTO_ AND M.NUMERO=(SELECT "
      "MIN(M2.NUMERO) FROM MOVIMIENTOCARTERA M2 WHERE M2.VENCIMIENTO_=V.VENCIMIENTO_ AND "
      "M2.NUMERO>1)\n"
      "WHERE C.TIPO_=:TIPO_ AND C.SERIE_=:SERIE_ AND C.NUMEROENTRADA_=:NUMEROENTRADA_\n"
      "ORDER BY C.NUMERO ASC;",
      "SELECT R.*,V.*, VA.*, M.CONCEPTO_ AS CON_CARTERA FROM REFERENCIASVTO R \n"
      "JOIN VENCIMIENTO V ON R.VENCIMIENTO_=V.VENCIMIENTO_\n"
      "JOIN VTOANTIPAGO VA ON V.VENCIMIENTO_=VA.VENCIMIENTO_ \n"
      "LEFT OUTER JOIN MOVIMIENTOCARTERA M ON M.VENCIMIENTO_=R.VENCIMIENTO_ AND M.NUMERO=(SELECT "
      "MIN(M2.NUMERO) FROM MOVIMIENTOCARTERA M2 WHERE M2.VENCIMIENTO_=R.VENCIMIENTO_ AND "
      "M2.NUMERO>1)",
      "WHERE R.TIPO_REF=:TIPO_REF AND R.SERIE_REF=:SERIE_REF AND R.NUMDOC_REF=:NUMDOC_REF AND "
      "ES='E'",
      "WHERE R.TIPODOC_=:TIPODOC_ AND R.SERIE_=:SERIE_ AND R.NUMERODOC_=:NUMERODOC_ AND ES='E'",
      "INSERT INTO REFERENCIASVTO (VENCIMIENTO_, SERIE_, \n"
      "NUMERODOC_, TIPODOC_, TIPO_REF, SERIE_REF, NUMDOC_REF, \n"
      "FACTURA_REF, IMPORTE_REF, ES) \n"
      "VALUES (:VENCIMIENTO_, :SERIE_, :NUMERODOC_, :TIPODOC_, \n"
      ":TIPO_REF, :SERIE_REF, :NUMDOC_REF, :FACTURA_REF, :IMPORTE_REF, 'E')",
      "DELETE FROM VENCIMIENTO WHERE VENCIMIENTO_ IN (\n"
      "SELECT V.VENCIMIENTO_ FROM VENCIMIENTO V JOIN VTOANTIPAGO C ON "
      "C.VENCIMIENTO_=V.VENCIMIENTO_ \n"
      "WHERE C.TIPO_=:TIPO_ AND C.SERIE_=:SERIE_ AND C.NUMEROENTRADA_=:NUMEROENTRADA_)",
      "DELETE FROM REFERENCIASVTO \n"
      "WHERE TIPO_REF=:TIPO AND SERIE_REF=:SERIE AND NUMDOC_REF=:DOC AND ES='E'",
      "DELETE FROM REFERENCIASVTO \n"
      "WHERE TIPODOC_=:TIPO AND SERIE_=:SERIE AND NUMERODOC_=:DOC AND ES='E'",
      "SELECT SUM(IMPORTE_REF) AS IMP_USADO FROM REFERENCIASVTO \n"
      "WHERE VENCIMIENTO_=:VENCIMIENTO_ AND ES='E' AND (FACTURA_REF IS NOT NULL OR "
      "FACTURA_REF>0)",
      "IMP_USADO",
      "NUMEROENTRADA_",
  };

  // The owner's kind as it reports it: the purchase delivery note fixes its
  // own.
  static int32_t TipoDueno(const TEntradaAlmacen& dueno) { return dueno.GetTipo(); }

  // The owner is built from the row's type, series, number and supplier code only; every other
  // field keeps its constructor default.
  static std::unique_ptr<TEntradaAlmacen> Dueno(db::Query& row) {
    auto dueno = std::make_unique<TEntradaAlmacen>();
    dueno->SetTipo(row.FieldByName("TIPO_").AsInteger());
    dueno->GetSerie().SetSerie(row.FieldByName("SERIE_").AsInteger());
    dueno->SetNumero(row.FieldByName("NUMEROENTRADA_").AsInteger());
    dueno->GetProveedor().SetProveedor(row.FieldByName("PROVEEDOR_").AsString());
    return dueno;
  }

  // A payment carries no salesperson.
  static std::unique_ptr<TMovimientoCartera> Cobro(const TVtoAnticipoPago&) {
    // Every advance's collection is recorded as a payment movement, whatever the advance is.
    return std::make_unique<TMvtoCarteraPago>();
  }
};

namespace {
// The use's insert, bound by hand from the advance and its owner.
const columnas::Registro kRegistroReferencia{
    "REFERENCIASVTO", "insert", TLadoAnticipos<TEntradaAlmacen>::textos.insertReferencia};
}  // namespace

}  // namespace anticipos

// The document's own type is its TIPO_: a purchase delivery note's GetTipo
// answers for its kind, not for the rows its advances are stored under.
int TEntradaAlmacen::LoadAnticipos(db::Query& query) {
  // The same triple of type, series and number also keys both deletes below, so loading and
  // deleting find the same rows.
  return anticipos::Cargar(*this, {TIPO_, GetSerieCodigo(), GetNumero()}, partes_.anticipos,
                           partes_.referenciasVto, query);
}

int TEntradaAlmacen::SaveAnticipos(db::Statement& sql) {
  return anticipos::Guardar(*this, partes_.anticipos, partes_.referenciasVto, sql);
}

int TEntradaAlmacen::InsertReferenciasVto(db::Statement& sql) {
  return anticipos::InsertReferencias<TEntradaAlmacen>(partes_.referenciasVto, sql);
}

int TEntradaAlmacen::DeleteAnticipos(db::Statement& sql) {
  const int filas =
      anticipos::BorrarAnticipos<TEntradaAlmacen>({TIPO_, GetSerieCodigo(), GetNumero()}, sql);
  // The uses are deleted after the dues, but their row count is not added, so the result counts
  // only the deleted dues.
  DeleteReferenciasVto(sql);
  return filas;
}

int TEntradaAlmacen::DeleteReferenciasVto(db::Statement& sql) {
  return anticipos::BorrarReferencias<TEntradaAlmacen>({TIPO_, GetSerieCodigo(), GetNumero()}, sql);
}

void TEntradaAlmacen::SincronizarAnticipos(db::Statement& sql, bool usosSueltos) {
  // All stored rows go first through DeleteAnticipos, which also deletes the uses. If there are
  // advances, SaveAnticipos writes the dues and their uses together. If there are none, the uses
  // alone are written only when usosSueltos is set. For example, an order with no advances and
  // usosSueltos false writes nothing back.
  satelite::Sincronizar(
      std::tie(partes_.anticipos, partes_.referenciasVto), sql,
      satelite::ReemplazarTodas{.borrarTodas = [this](db::Statement& s) { DeleteAnticipos(s); },
                                .insertar =
                                    [this, usosSueltos](db::Statement& s) {
                                      if (!partes_.anticipos.Empty())
                                        SaveAnticipos(s);
                                      else if (usosSueltos && !partes_.referenciasVto.Empty())
                                        InsertReferenciasVto(s);
                                    }});
}

/*
 * Gives the goods-out document its column table, numbering, line storage and advance-due storage,
 * while its header statements and stock operations do nothing and return 0. kTabla joins the
 * shared document and header columns with SALIDAALMACEN's own, and it drives both Assign's column
 * copy and the e-mail flag update. Lines are stored through lineasdocumento under a key built from
 * TIPO_, the series code and the number. Advance dues go through the anticipos templates, which
 * TLadoAnticipos specialises with this side's SQL and owner. Everything is held in partes_, whose
 * lists Assign and the Load and Save methods fill and write.
 */
#include "model/core/SalidaAlmacen.h"

#include <array>
#include <tuple>

#include "model/articles/Almacen.h"
#include "model/articles/Iva.h"
#include "model/core/AnticiposAlmacen.h"
#include "model/core/ColumnasAlmacen.h"
#include "model/core/LineasDocumento.h"
#include "model/core/ListaPropia.h"
#include "model/core/Numeracion.h"
#include "model/core/ObjetoGestion.h"
#include "model/core/Serie.h"
#include "model/invoices/LineaAlmacen.h"
#include "model/parties/Cliente.h"
#include "model/parties/Vendedor.h"
#include "model/treasury/FormaPago.h"
#include "model/treasury/MvtoCarteraCobro.h"
#include "model/treasury/VtoAnticipoCobro.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

using columnas::Regla;
using columnas::Tipo;
using C = columnas::Campos<TSalidaAlmacen>;

// SALIDAALMACEN's own columns; the rest are the ones it shares with
// ENTRADAALMACEN. The signature (SA_FIRMA, SA_FECHAFIRMA) is a picture and a
// date that LoadFirma and SetParamsFirma read and bind by hand.
constexpr std::array<columnas::Columna<TSalidaAlmacen>, 8> Propias() {
  using S = TSalidaAlmacen;
  // Integer columns pass through int64 Variants and narrow back to int32 when written into the
  // object. The logical columns reach the Variant as 1 or 0, and any nonzero value reads back as
  // true.
  return {{
      C::Propia(
          "NUMEROSALIDA_", Tipo::Entero,
          [](const S& o) { return Variant(static_cast<int64_t>(o.GetNumero())); },
          [](S& o, const Variant& v) { o.SetNumero(static_cast<int32_t>(v.AsInt64())); }),
      C::Propia(
          "CLIENTE_", Tipo::Entero,
          [](const S& o) { return Variant(static_cast<int64_t>(o.GetCliente().GetCliente())); },
          [](S& o, const Variant& v) {
            // CLIENTE_ sets only the code on the owned TCliente; none of the customer's other
            // fields come from this column.
            o.GetCliente().SetCliente(static_cast<int32_t>(v.AsInt64()));
          }),
      C::De<&S::NOMCLI>("NOMCLI", 80),
      C::De<&S::NUMEROFAC_>("NUMEROFAC_"),
      C::Propia(
          "COBRADO", Tipo::Logico, [](const S& o) { return Variant(o.GetCobrado() ? 1 : 0); },
          [](S& o, const Variant& v) { o.SetCobrado(v.AsInt64() != 0); }, Regla::SiNo),
      C::Propia(
          "ENVIADO_EMAIL", Tipo::Logico,
          [](const S& o) { return Variant(o.GetEnviadoEmail() ? 1 : 0); },
          [](S& o, const Variant& v) { o.SetEnviadoEmail(v.AsInt64() != 0); }, Regla::SiNo),
      C::Propia(
          "TFIDE_MOV_PUNTOS", Tipo::Entero,
          [](const S& o) { return Variant(static_cast<int64_t>(o.GetTfideMovPuntos())); },
          [](S& o, const Variant& v) { o.SetTfideMovPuntos(static_cast<int32_t>(v.AsInt64())); }),
      C::Propia(
          "TFIDE_NUMERO_", Tipo::Texto, [](const S& o) { return Variant(o.GetTfideNumero()); },
          [](S& o, const Variant& v) { o.SetTfideNumero(v.AsString()); }, Regla::Normal, 30),
  }};
}

// Built at compile time from the shared document columns, then the header's, then the eight own
// ones, in that argument order.
constexpr auto kTabla =
    columnas::Juntar<TSalidaAlmacen>(columnasalmacen::Documento<TSalidaAlmacen>(),
                                     columnasalmacen::Cabecera<TSalidaAlmacen>(), Propias());
// Nothing writes the whole row yet: the delivery notes will. Until then the
// table's own names are checked against the database.
const columnas::Registro kRegistroTabla{"SALIDAALMACEN", "columns",
                                        columnas::Nombres<TSalidaAlmacen>(kTabla)};

// What Assign copies besides the shared header: the key, the totals, the
// customer's name and the states; the remarks too, which the goods-in
// document keeps.
constexpr const char* kCopia[] = {
    "IMPORTERECFINANCIERO", "TOTAL",     "NOMCLI", "TIPO_",   "NUMEROSALIDA_",
    "PORRECFINANCIERO",     "FACTURADO", "STOCK",  "COBRADO", "OBSERVACIONES"};

// The last three names are the key that UpdateEnviadoEmail's WHERE uses. All four are bound from
// kTabla.
constexpr const char* kUpdateEnviadoEmail[] = {"ENVIADO_EMAIL", "TIPO_", "SERIE_", "NUMEROSALIDA_"};
const columnas::Registro kRegistroEnviadoEmail{"SALIDAALMACEN", "update (e-mail sent)",
                                               kUpdateEnviadoEmail};

}  // namespace

// A new note starts uncollected, dated now, moving stock and marked as a delivery note.
TSalidaAlmacen::TSalidaAlmacen() {
  SetCobrado(false);
  FECHA = Now();
  SetMueveStock(true);
  SetEsAlbaran(true);
  SetNombreClase("TSalidaAlmacen");
}

TSalidaAlmacen::~TSalidaAlmacen() = default;

// Each of these reports 0 rows and runs no statement; the kinds that store a header override them.
int TSalidaAlmacen::Delete(db::Statement&) { return 0; }
int TSalidaAlmacen::Update(db::Statement&) { return 0; }
int TSalidaAlmacen::Insert(db::Statement&) { return 0; }
int TSalidaAlmacen::Select(db::Query&) { return 0; }
void TSalidaAlmacen::CalculateTotales(db::Query&) {}
int TSalidaAlmacen::ApplyStock(db::Statement&) { return 0; }
int TSalidaAlmacen::RevertStock(db::Statement&) { return 0; }
void TSalidaAlmacen::EmptyHook13() {}
void TSalidaAlmacen::SetDatos(db::Command&) {}
int TSalidaAlmacen::ReloadCabecera(db::Query&) { return 0; }
int TSalidaAlmacen::UpdateServido(db::Statement&, TListaDocumentos&) { return 0; }
int TSalidaAlmacen::GetReferencias(db::Statement&, TListaDocumentos&) { return 0; }
int TSalidaAlmacen::LoadLineas(db::Query&) { return 0; }

void TSalidaAlmacen::ClearLineas() { partes_.lineas.Clear(); }

std::string TSalidaAlmacen::GetDescripcion() const {
  return FormatDescripcion("Albarán de Venta : ");
}

TLineaAlmacen& TSalidaAlmacen::AddLinea(std::unique_ptr<TLineaAlmacen> linea) {
  // The designated initializers leave entrada null, so the line gets this note as Owner and a null
  // OwnerCompra.
  return partes_.AddLinea(std::move(linea), {.salida = this, .documento = this});
}

TLineaAlmacen& TSalidaAlmacen::AddLinea() { return AddLinea(std::make_unique<TLineaAlmacen>()); }

// ---------------------------------------------------------------------------
// Numbering and lines

Variant TSalidaAlmacen::GetSiguienteNumero(db::Query& query) {
  // The counter is chosen from the document class and TIPO_, and the numbers already used are
  // looked up for the same type and series code. The proposed number is kept with SetNumero before
  // it is returned.
  TSerie& serie = GetSerie();
  const int32_t numero = TNumeracion().Proponer(
      serie, TNumeracion::ContadorDocumento(TClaseDocumento::SalidaAlmacen, TIPO_), query,
      TNumeracion::UsadosSalida(TIPO_, serie.GetSerie()));
  SetNumero(numero);
  return Variant(numero);
}

namespace {

lineasdocumento::TDocumentoLineas Lineas(const TSalidaAlmacen& documento) {
  // "S" marks the goods-out side. Because the key is the type, series code and number, the number
  // must be set before lines are saved or deleted.
  return {"LINEASALIDA", "S", documento.TIPO_, documento.GetSerieCodigo(), documento.GetNumero()};
}

}  // namespace

int TSalidaAlmacen::InsertLineas(db::Statement& sql) {
  return lineasdocumento::InsertLineas(partes_.lineas, GetAlmacen(), sql);
}

int TSalidaAlmacen::SaveLineas(db::Statement& sql) {
  return lineasdocumento::SaveLineas(partes_.lineas, GetAlmacen(), sql, Lineas(*this));
}

int TSalidaAlmacen::DeleteAllLineas(db::Statement& sql) {
  return lineasdocumento::DeleteAllLineas(sql, Lineas(*this));
}

int TSalidaAlmacen::UpdateEnviadoEmail(db::Statement& sql) {
  // Built on the first call and reused by every later one, since the column list and key never
  // change.
  static const std::string texto = columnas::TextoUpdate("SALIDAALMACEN", kUpdateEnviadoEmail,
                                                         {"TIPO_", "SERIE_", "NUMEROSALIDA_"});
  sql.SetSQL(texto);
  // Binds the four listed columns from this object, key included, so the key fields must hold the
  // stored row's values for the update to reach it.
  columnas::Asignar<TSalidaAlmacen>(kTabla, *this, sql, kUpdateEnviadoEmail);
  return TObjetoGestion::ExecuteAndClose(sql);
}

int TSalidaAlmacen::ComputeServido() const {
  // The member pointer lets one state rule run over each line's served flag here and its ordered
  // flag in ComputePedido.
  return lineasdocumento::ComputeEstado(partes_.lineas, &TLineaAlmacen::GetServido);
}

int TSalidaAlmacen::ComputePedido() const {
  return lineasdocumento::ComputeEstado(partes_.lineas, &TLineaAlmacen::GetPedido);
}

int TSalidaAlmacen::ComputeComprado() const {
  bool todas2 = true;
  bool alguna1 = false;
  for (const TLineaAlmacen& linea : partes_.lineas) {
    todas2 = todas2 && linea.GetComprado() == 2;
    alguna1 = alguna1 || linea.GetComprado() == 1;
  }
  if (todas2) return 2;
  return alguna1 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Copy and lists

int TSalidaAlmacen::ClearAnticipos() { return partes_.anticipos.Clear(); }

int TSalidaAlmacen::ClearReferenciasVto() { return partes_.referenciasVto.Clear(); }

void TSalidaAlmacen::Assign(const TSalidaAlmacen& other) {
  // The early return on self-assignment matters because ClearLineas would otherwise free the lines
  // before CopiarLineas reads them.
  if (&other == this) return;
  // The copy calls the same handlers as the other document.
  OnChange = other.OnChange;
  OnBeforeCalculate = other.OnBeforeCalculate;
  partes_.AssignCompaneros(other.partes_);
  GetSerie().Assign(other.GetSerie());
  AssignCabecera(other);
  // Copies only the kCopia columns through kTabla, on top of the shared header that AssignCabecera
  // has just copied.
  columnas::Copiar<TSalidaAlmacen>(kTabla, *this, other, kCopia);
  // The old lines go first, so the result holds exactly the other's lines, re-pointed to this
  // document.
  ClearLineas();
  partes_.CopiarLineas(other.partes_, {.salida = this, .documento = this});
}

int TSalidaAlmacen::EmptyHook(std::vector<std::unique_ptr<TVencimiento>>&, db::Query&, double) {
  return 0;
}

// ---------------------------------------------------------------------------
// Advance dues and their uses

namespace anticipos {

// Both loads join only the lowest movement above the opening one, the
// advance's collection: a due with more movements would otherwise load once
// per movement, and the next save would write the advance that many times.
template <>
struct TLadoAnticipos<TSalidaAlmacen> {
  // The first query's NULL _REF columns give an advance row the same reference columns as a use
  // row from the second query. "SUMA" is the sum query's alias, and "NUMEROSALIDA_" is the number
  // column in VTOANTICOBRO.
  static constexpr Textos textos{
      "SELECT V.*, C.*, M.CONCEPTO_ AS CON_CARTERA, \n"
      "CAST (NULL AS INTEGER) AS TIPO_REF, CAST (NULL AS INTEGER) AS SERIE_REF, CAST (NULL AS "
      "INTEGER) AS NUMDOC_REF, CAST (NULL AS INTEGER) AS FACTURA_REF, CAST (NULL AS DOUBLE "
      "PRECISION) AS IMPORTE_REF, M.VENDEDOR_ as MOV_VENDEDOR_\n"
      "FROM VENCIMIENTO V \n"
      "JOIN VTOANTICOBRO C ON V.VENCIMIENTO_=C.VENCIMIENTO_\n"
      "LEFT OUTER JOIN MOVIMIENTOCARTERA M ON M.VENCIMIENTO_=V.VENCIMIENTO_ AND M.NUMERO=(SELECT "
      "MIN(M2.NUMERO) FROM MOVIMIENTOCARTERA M2 WHERE M2.VENCIMIENTO_=V.VENCIMIENTO_ AND "
      "M2.NUMERO>1)\n"
      "WHERE C.TIPO_=:TIPO_ AND C.SERIE_=:SERIE_ AND C.NUMEROSALIDA_=:NUMEROSALIDA_\n"
      "ORDER BY C.NUMERO ASC;",
      "SELECT R.*,V.*, VA.*, M.CONCEPTO_ AS CON_CARTERA, M.VENDEDOR_ AS MOV_VENDEDOR_ FROM "
      "REFERENCIASVTO R \n"
      "JOIN VENCIMIENTO V ON R.VENCIMIENTO_=V.VENCIMIENTO_\n"
      "JOIN VTOANTICOBRO VA ON V.VENCIMIENTO_=VA.VENCIMIENTO_ \n"
      "LEFT OUTER JOIN MOVIMIENTOCARTERA M ON M.VENCIMIENTO_=R.VENCIMIENTO_ AND M.NUMERO=(SELECT "
      "MIN(M2.NUMERO) FROM MOVIMIENTOCARTERA M2 WHERE M2.VENCIMIENTO_=R.VENCIMIENTO_ AND "
      "M2.NUMERO>1)",
      "WHERE R.TIPO_REF=:TIPO_REF AND R.SERIE_REF=:SERIE_REF AND R.NUMDOC_REF=:NUMDOC_REF AND "
      "ES='S'",
      "WHERE R.TIPODOC_=:TIPODOC_ AND R.SERIE_=:SERIE_ AND R.NUMERODOC_=:NUMERODOC_ AND ES='S'",
      "INSERT INTO REFERENCIASVTO (VENCIMIENTO_, SERIE_, \n"
      "NUMERODOC_, TIPODOC_, TIPO_REF, SERIE_REF, NUMDOC_REF, \n"
      "FACTURA_REF, IMPORTE_REF, ES) \n"
      "VALUES (:VENCIMIENTO_, :SERIE_, :NUMERODOC_, :TIPODOC_, \n"
      ":TIPO_REF, :SERIE_REF, :NUMDOC_REF, :FACTURA_REF, :IMPORTE_REF, 'S')",
      "DELETE FROM VENCIMIENTO WHERE VENCIMIENTO_ IN (\n"
      "SELECT V.VENCIMIENTO_ FROM VENCIMIENTO V JOIN VTOANTICOBRO C ON "
      "C.VENCIMIENTO_=V.VENCIMIENTO_ \n"
      "WHERE C.TIPO_=:TIPO_ AND C.SERIE_=:SERIE_ AND C.NUMEROSALIDA_=:NUMEROSALIDA_)",
      "DELETE FROM REFERENCIASVTO \n"
      "WHERE TIPO_REF=:TIPO AND SERIE_REF=:SERIE AND NUMDOC_REF=:DOC AND ES='S'",
      "DELETE FROM REFERENCIASVTO \n"
      "WHERE TIPODOC_=:TIPO AND SERIE_=:SERIE AND NUMERODOC_=:DOC AND ES='S'",
      "SELECT SUM(IMPORTE_REF) AS SUMA FROM REFERENCIASVTO \n"
      "WHERE VENCIMIENTO_=:VENCIMIENTO_ AND ES='S' AND (FACTURA_REF IS NOT NULL OR "
      "FACTURA_REF>0)",
      "SUMA",
      "NUMEROSALIDA_",
  };

  // The owner's kind is its TIPO_, for example 9 for an order or 10 for a delivery note.
  static int32_t TipoDueno(const TSalidaAlmacen& dueno) { return dueno.TIPO_; }

  // Builds an owner holding only its key and customer code. FieldByName raises when a column is
  // missing, so the query must select TIPO_, SERIE_, NUMEROSALIDA_ and CLIENTE_.
  static std::unique_ptr<TSalidaAlmacen> Dueno(db::Query& row) {
    auto dueno = std::make_unique<TSalidaAlmacen>();
    dueno->SetTipo(row.FieldByName("TIPO_").AsInteger());
    dueno->GetSerie().SetSerie(row.FieldByName("SERIE_").AsInteger());
    dueno->SetNumero(row.FieldByName("NUMEROSALIDA_").AsInteger());
    dueno->GetCliente().SetCliente(row.FieldByName("CLIENTE_").AsInteger());
    return dueno;
  }

  // The collection movement starts with only the advance's salesperson copied into it.
  static std::unique_ptr<TMovimientoCartera> Cobro(const TVtoAnticipoCobro& anticipo) {
    auto cobro = std::make_unique<TMvtoCarteraCobro>();
    cobro->GetVendedor().Assign(anticipo.GetVendedor());
    return cobro;
  }
};

namespace {
// The use's insert, bound by hand from the advance and its owner.
const columnas::Registro kRegistroReferencia{
    "REFERENCIASVTO", "insert", TLadoAnticipos<TSalidaAlmacen>::textos.insertReferencia};
}  // namespace

}  // namespace anticipos

namespace {

// The key for every advance load and delete: type, series code and number, in that order.
anticipos::Clave ClaveAnticipos(const TSalidaAlmacen& documento) {
  return {documento.TIPO_, documento.GetSerieCodigo(), documento.GetNumero()};
}

}  // namespace

int TSalidaAlmacen::LoadAnticipos(db::Query& query) {
  return anticipos::Cargar(*this, ClaveAnticipos(*this), partes_.anticipos, partes_.referenciasVto,
                           query);
}

int TSalidaAlmacen::SaveAnticipos(db::Statement& sql) {
  return anticipos::Guardar(*this, partes_.anticipos, partes_.referenciasVto, sql);
}

int TSalidaAlmacen::InsertReferenciasVto(db::Statement& sql) {
  return anticipos::InsertReferencias<TSalidaAlmacen>(partes_.referenciasVto, sql);
}

int TSalidaAlmacen::DeleteAnticipos(db::Statement& sql) {
  // Only the advance dues are counted; the uses deleted afterwards are not added to the result.
  const int filas = anticipos::BorrarAnticipos<TSalidaAlmacen>(ClaveAnticipos(*this), sql);
  DeleteReferenciasVto(sql);
  return filas;
}

int TSalidaAlmacen::DeleteReferenciasVto(db::Statement& sql) {
  return anticipos::BorrarReferencias<TSalidaAlmacen>(ClaveAnticipos(*this), sql);
}

// ReemplazarTodas deletes every stored advance and use through DeleteAnticipos, then writes both
// lists again through InsertAnticipos.
void TSalidaAlmacen::SincronizarAnticipos(db::Statement& sql, bool usosSueltos) {
  satelite::Sincronizar(
      std::tie(partes_.anticipos, partes_.referenciasVto), sql,
      satelite::ReemplazarTodas{
          .borrarTodas = [this](db::Statement& s) { DeleteAnticipos(s); },
          .insertar = [this, usosSueltos](db::Statement& s) { InsertAnticipos(s, usosSueltos); }});
}

void TSalidaAlmacen::InsertAnticipos(db::Statement& sql, bool usosSueltos) {
  // With advances, SaveAnticipos writes them and their uses. With none, the uses are written alone
  // only when usosSueltos is set, so with usosSueltos false and no advances nothing is written.
  if (!partes_.anticipos.Empty())
    SaveAnticipos(sql);
  else if (usosSueltos && !partes_.referenciasVto.Empty())
    InsertReferenciasVto(sql);
}

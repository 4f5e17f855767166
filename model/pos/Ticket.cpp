/*
 * Loads and stores a point-of-sale ticket in TICKET together with its lines (LINEAVENTA), payment
 * split, due and attachment. One header table, built from the columns common to point-of-sale
 * documents plus the ticket's own, serves every column list: insert, update, the staged load and
 * the single-purpose updates. Every key gets its series and till from GetTurno().GetCaja().
 * CalculateTotales builds the totals from each line's own recalculation. RecalculateTotales
 * derives base, VAT and surcharge from the prices. Both finish in AplicarDtoYRedondear.
 */
#include "model/pos/Ticket.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/Bono.h"
#include "model/articles/Combinado.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/ConjuntoPropiedades.h"
#include "model/articles/Desglose.h"
#include "model/articles/Familia.h"
#include "model/articles/Grupo.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/articles/Pack.h"
#include "model/articles/Propiedad.h"
#include "model/articles/SubFamilia.h"
#include "model/core/Columnas.h"
#include "model/core/ListaPropia.h"
#include "model/core/Serie.h"
#include "model/invoices/LineaVenta.h"
#include "model/parties/Cliente.h"
#include "model/parties/Proveedor.h"
#include "model/parties/Vendedor.h"
#include "model/pos/Caja.h"
#include "model/pos/ColumnasTPV.h"
#include "model/pos/LineasTPV.h"
#include "model/pos/Localizador.h"
#include "model/pos/MenuTPV.h"
#include "model/pos/TicketBai.h"
#include "model/pos/TicketColumnas.h"
#include "model/pos/Turno.h"
#include "model/pricing/OfertaDto.h"
#include "model/pricing/OfertaVol.h"
#include "model/pricing/OfertaXY.h"
#include "model/treasury/ConjuntoImportesFP.h"
#include "model/treasury/VencimientoTPV.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "util/uStringsUtils.h"

namespace {

using columnas::Regla;
using columnas::Tipo;
using C = columnas::Campos<TTicket>;

// Every series and till number bound below is read through this chain from the shift to its till.
TCaja& Caja(TTicket& t) { return t.GetTurno().GetCaja(); }

// The TICKET row: the columns it shares with the point-of-sale invoice's
// row and the ticket's own.
constexpr std::array<columnas::Columna<TTicket>, 5> kPropias = {{
    C::Fecha<&TTicket::FECHAAPERTURA>("FECHAAPERTURA"),
    C::Propia(
        "MARFELO", Tipo::Doble,
        [](const TTicket& o) { return Variant(static_cast<double>(o.MARFELO)); },
        [](TTicket& o, const Variant& v) { o.MARFELO = static_cast<float>(v.AsDouble()); }),
    C::De<&TTicket::HABITACION_MARFELO>("HABITACION_MARFELO", 20),
    C::De<&TTicket::IMPRESO>("IMPRESO", Regla::SiNo),
    C::De<&TTicket::OBSERVACIONES>("OBSERVACIONES", 255),
}};
// Column lists look names up in this joined table. MARFELO is held as a float and passes through
// it as a double in both directions.
constexpr auto kCabecera = columnas::Juntar(
    columnas_tpv::Comunes<TTicket>(TDocumentoTPV::kTablasTicket.columnaDocumento), kPropias);

// These are the columns in the order TextoInsert lists them and Asignar binds them.
constexpr const char* kInsert[] = {"TICKET_",
                                   "CAJA_",
                                   "TURNO",
                                   "VENDEDOR_",
                                   "NOMVENDEDOR",
                                   "ALMACEN_",
                                   "SERIE_",
                                   "FECHA_APERTURA",
                                   "CLIENTE_",
                                   "LOCALIZADOR",
                                   "TIPOLOCALIZADOR",
                                   "NCOMENSALES",
                                   "FECHAAPERTURA",
                                   "FECHACIERRE",
                                   "NUMLINEAS",
                                   "NOMCLI",
                                   "PORDTO",
                                   "IMPORTEDTO",
                                   "PORCOMI_VENDEDOR",
                                   "BASE",
                                   "CUANTIAIVA",
                                   "CUANTIARECARGO",
                                   "IMPORTETOTAL",
                                   "CONTADO",
                                   "CUENTA",
                                   "TARJETA",
                                   "VALE",
                                   "OTRASFP",
                                   "MARFELO",
                                   "HABITACION_MARFELO",
                                   "BASE1",
                                   "BASE2",
                                   "BASE3",
                                   "BASEEXENTA",
                                   "IMPORTEIVA1",
                                   "IMPORTEIVA2",
                                   "IMPORTEIVA3",
                                   "RECARGO1",
                                   "RECARGO2",
                                   "RECARGO3",
                                   "CAMBIO",
                                   "IMPRESO",
                                   "VALIDADO",
                                   "BONIFICACION",
                                   "APAGAR",
                                   "SINCRONIZADO",
                                   "OBSERVACIONES",
                                   "NUMCOMANDA",
                                   "REFERENCIA",
                                   "ID_TERMINAL",
                                   "HORAIMPCUENTA",
                                   "ID",
                                   "TFIDE_NUMERO_",
                                   "TFIDE_MOV_PUNTOS",
                                   "TPVPC_CECABANK",
                                   "TICKETBAI_ID"};
// Adding or removing an insert column means updating this count; otherwise the build stops.
static_assert(std::size(kInsert) == 56);

// The update's list in its order; FECHA_APERTURA and IMPRESO drop out by the
// ticket's state. The terminal id, the GUID and the TicketBAI id stay as the
// insert stored them.
constexpr const char* kUpdate[] = {"TURNO",
                                   "VENDEDOR_",
                                   "NOMVENDEDOR",
                                   "ALMACEN_",
                                   "FECHA_APERTURA",
                                   "IMPRESO",
                                   "CLIENTE_",
                                   "LOCALIZADOR",
                                   "TIPOLOCALIZADOR",
                                   "NCOMENSALES",
                                   "FECHAAPERTURA",
                                   "FECHACIERRE",
                                   "NUMLINEAS",
                                   "NOMCLI",
                                   "PORDTO",
                                   "IMPORTEDTO",
                                   "PORCOMI_VENDEDOR",
                                   "BASE",
                                   "CUANTIAIVA",
                                   "CUANTIARECARGO",
                                   "IMPORTETOTAL",
                                   "CONTADO",
                                   "CUENTA",
                                   "TARJETA",
                                   "VALE",
                                   "OTRASFP",
                                   "MARFELO",
                                   "HABITACION_MARFELO",
                                   "BASE1",
                                   "BASE2",
                                   "BASE3",
                                   "BASEEXENTA",
                                   "IMPORTEIVA1",
                                   "IMPORTEIVA2",
                                   "IMPORTEIVA3",
                                   "RECARGO1",
                                   "RECARGO2",
                                   "RECARGO3",
                                   "CAMBIO",
                                   "VALIDADO",
                                   "BONIFICACION",
                                   "APAGAR",
                                   "SINCRONIZADO",
                                   "OBSERVACIONES",
                                   "NUMCOMANDA",
                                   "REFERENCIA",
                                   "HORAIMPCUENTA",
                                   "TFIDE_NUMERO_",
                                   "TFIDE_MOV_PUNTOS",
                                   "TPVPC_CECABANK",
                                   "TICKET_",
                                   "SERIE_"};

// What the load reads, step by step.
constexpr const char* kCargaClave[] = {"TICKET_",     "TURNO",          "VENDEDOR_",
                                       "NOMVENDEDOR", "CAJA_",          "ALMACEN_",
                                       "SERIE_",      "FECHA_APERTURA", "CLIENTE_"};
// The columns read after the customer's Select. None of the three load lists names NUMLINEAS,
// OTRASFP or TICKETBAI_ID.
constexpr const char* kCargaImportes[] = {"LOCALIZADOR",
                                          "TIPOLOCALIZADOR",
                                          "NCOMENSALES",
                                          "FECHAAPERTURA",
                                          "FECHACIERRE",
                                          "NOMCLI",
                                          "PORDTO",
                                          "IMPORTEDTO",
                                          "PORCOMI_VENDEDOR",
                                          "BASE",
                                          "CUANTIAIVA",
                                          "CUANTIARECARGO",
                                          "IMPORTETOTAL",
                                          "CONTADO",
                                          "CUENTA",
                                          "TARJETA",
                                          "VALE",
                                          "MARFELO",
                                          "HABITACION_MARFELO",
                                          "BASE1",
                                          "BASE2",
                                          "BASE3",
                                          "BASEEXENTA",
                                          "IMPORTEIVA1",
                                          "IMPORTEIVA2",
                                          "IMPORTEIVA3",
                                          "RECARGO1",
                                          "RECARGO2",
                                          "RECARGO3",
                                          "CAMBIO",
                                          "IMPRESO",
                                          "VALIDADO",
                                          "BONIFICACION",
                                          "APAGAR",
                                          "SINCRONIZADO",
                                          "OBSERVACIONES"};
constexpr const char* kCargaOpcionales[] = {
    "NUMCOMANDA", "REFERENCIA",    "ID_TERMINAL",      "HORAIMPCUENTA",
    "ID",         "TFIDE_NUMERO_", "TFIDE_MOV_PUNTOS", "TPVPC_CECABANK"};

// In each of these lists the written columns come first and the key columns last. The matching
// TextoUpdate calls below receive those keys separately.
constexpr const char* kFlagValidado[] = {"VALIDADO", "TICKET_", "CAJA_", "SERIE_"};
constexpr const char* kFlagImpreso[] = {"IMPRESO", "TICKET_", "CAJA_", "SERIE_"};
constexpr const char* kFlagTicketBai[] = {"TICKETBAI_ID", "TICKET_", "CAJA_", "SERIE_"};
// CONTADO and the change/notes update are keyed by ticket and series only, with no CAJA_.
constexpr const char* kContado[] = {"CONTADO", "TICKET_", "SERIE_"};
constexpr const char* kCambioObs[] = {"CAMBIO", "OBSERVACIONES", "TICKET_", "SERIE_"};

const columnas::Registro kRegistroInsert{"TICKET", "insert", kInsert};
const columnas::Registro kRegistroUpdate{"TICKET", "update", kUpdate};
const columnas::Registro kRegistroValidado{"TICKET", "update (validado)", kFlagValidado};
const columnas::Registro kRegistroImpreso{"TICKET", "update (impreso)", kFlagImpreso};
const columnas::Registro kRegistroTicketBai{"TICKET", "update (TicketBAI id)", kFlagTicketBai};
const columnas::Registro kRegistroContado{"TICKET", "update (contado)", kContado};
const columnas::Registro kRegistroCambio{"TICKET", "update (cambio)", kCambioObs};

constexpr const char* kSelect =
    "SELECT * FROM TICKET WHERE TICKET_ = :TICKET_ AND SERIE_ = :SERIE_";
constexpr const char* kDelete = "DELETE FROM TICKET WHERE ticket_ = :ticket_ AND serie_ = :serie_";
constexpr const char* kDeleteLineas =
    "DELETE FROM LINEAVENTA WHERE ticket_ = :ticket_ AND serie_ = :serie_";
constexpr const char* kSelectCaja =
    "SELECT CAJA_ FROM TICKET WHERE TICKET_=:TICKET_ AND SERIE_=:SERIE_";
// Lists every number used in the series across all tills, in ascending order. This is the scan in
// which the first-gap numbering finds the lowest free number.
constexpr const char* kNumerosUsados =
    "SELECT DISTINCT ticket_ FROM ticket WHERE serie_=:serie_ ORDER BY ticket_ ASC";
// Limited to the current till. MAX over no rows gives NULL, which GetUltimoNumero turns into 0.
constexpr const char* kUltimoNumero =
    "SELECT MAX(ticket_) as LASTTICKET FROM ticket WHERE serie_=:serie_ AND caja_=:caja_";

// Binds only the named columns from kCabecera. The statement is closed after it runs so the next
// write (attachment, lines, payments) can reuse it. The result is the number of rows affected.
int Ejecutar(db::Statement& sql, const std::string& texto, const TTicket& t,
             std::span<const char* const> nombres) {
  sql.SetSQL(texto);
  columnas::Asignar<TTicket>(kCabecera, t, sql, nombres);
  const int filas = sql.Execute();
  sql.Close();
  return filas;
}

}  // namespace

// ---------------------------------------------------------------------------
// Life

TTicket::TTicket() : TDocumentoTPV("TTicket", kTablasTicket) {}

TTicket::~TTicket() {
  ClearLineas();
  // The pointer is only set to null here; nothing in this destructor frees what it pointed to.
  ticketBai_ = nullptr;
}

void TTicket::EnlazarVencimiento(TVencimientoTPV& vencimiento) { vencimiento.SetTicket(this); }

// ---------------------------------------------------------------------------
// Loading

int TTicket::Select(db::Query& query) {
  // Select clears the lines before loading the header; SetDatos clears them again before reloading
  // them.
  ClearLineas();
  return SelectCabecera(query, kSelect);
}

void TTicket::SetDatos(db::Command& row) {
  // A second query on the same database and transaction. The loads of the customer, lines and due
  // run on it, so row's cursor is not disturbed while its columns are still being read.
  db::Query segunda(*row.GetDatabase(), *row.GetTransaction());
  // The key columns, CLIENTE_ among them, are read before the customer's Select.
  columnas::CargarColumnas<TTicket>(kCabecera, *this, row, kCargaClave);
  GetCliente().Select(segunda);
  // The name and discount the ticket was made out with, over the
  // customer's current ones.
  columnas::CargarColumnas<TTicket>(kCabecera, *this, row, kCargaImportes);
  columnas::CargarColumnas<TTicket>(kCabecera, *this, row, kCargaOpcionales);

  // The lines and the due are loaded after the header because they are looked up by the number and
  // series just read.
  ClearLineas();
  LoadLineas(segunda);
  LoadVencimiento(segunda);

  CargarTicketBai(row, segunda);
}

bool TTicket::ReloadCabecera(db::Query& query) { return CabeceraUnica(query, kSelect); }

int TTicket::LoadLineas(db::Query& query) { return CargarLineas(query, TablaLineas::Ticket); }

// One loader for the point-of-sale line tables (LineasTPV.cpp).
int TTicket::CargarLineas(db::Query& query, TablaLineas tabla) {
  // The cast requires TablaLineas and lineas_tpv::Tabla to keep matching enumerator values.
  return lineas_tpv::Cargar(*this, query, static_cast<lineas_tpv::Tabla>(tabla));
}

// ---------------------------------------------------------------------------
// Writing

int TTicket::Insert(db::Statement& sql) { return InsertTicket(sql, true); }

// The steps run in this order: width check, removal of the DeleteAparcado copy (when
// borrarAparcado is set), header insert, attachment, lines, then payment. Only the header's row
// count is returned.
int TTicket::InsertTicket(db::Statement& sql, bool borrarAparcado) {
  // A text too long for its column stops the insert before any statement.
  columnas::CheckAnchos<TTicket>(kCabecera, *this, kInsert);
  if (borrarAparcado) DeleteAparcado(sql, true);
  static const std::string texto = columnas::TextoInsert("TICKET", kInsert);
  const int filas = Ejecutar(sql, texto, *this, kInsert);
  // The attachment takes the ticket's number and its till's series and is inserted in the same
  // transaction as the header.
  if (Adjunto) {
    Adjunto->Numero = GetNumero();
    Adjunto->Serie = Caja(*this).GetSerie().GetSerie();
    Adjunto->Flag = 0;
    Adjunto->Origen = "ocotemi";
    Adjunto->Insert(sql);
  }
  SaveLineas(sql);
  InsertCobro(sql);
  return filas;
}

// The column list depends on the ticket's state, so it and the statement text are built on each
// call instead of cached. For example, with MantenerFechaApertura set and TICKET_DEF 2, 50 of the
// 52 names remain, still ending with TICKET_ and SERIE_ as the key.
int TTicket::Update(db::Statement& sql) {
  std::vector<const char*> nombres;
  for (const char* nombre : kUpdate) {
    const std::string_view n = nombre;
    if (n == "FECHA_APERTURA" && MantenerFechaApertura) continue;
    // A ticket that has a final one keeps the printed flag it was stored with.
    if (n == "IMPRESO" && TICKET_DEF >= 1) continue;
    nombres.push_back(nombre);
  }
  // The widths are checked on the reduced list, before any statement runs.
  columnas::CheckAnchos<TTicket>(kCabecera, *this, nombres);
  const int filas = Ejecutar(sql, columnas::TextoUpdate("TICKET", nombres, {"TICKET_", "SERIE_"}),
                             *this, nombres);
  // The lines and the payment split are the ticket's, whoever filled them.
  satelite::Sincronizar(
      *GetLineas(), sql,
      satelite::ReemplazarTodas{.borrarTodas = [this](db::Statement& s) { DeleteLineas(s); },
                                .insertar = [this](db::Statement& s) { SaveLineas(s); }});
  // The payment split and the due are rewritten after the header and lines, in this order.
  SincronizarFormasPago(sql);
  RehacerVencimiento(sql);
  return filas;
}

// Children are deleted before the header, and the attachment after it. Only the header's row count
// is returned.
int TTicket::Delete(db::Statement& sql) {
  DeleteLineas(sql);
  DeleteVencimientos(sql);
  // The payments go too: the first-gap numbering hands the freed number to
  // the next ticket, which would otherwise load these.
  DeleteFormasPago(sql);
  sql.SetSQL(kDelete);
  BindNumeroSerie(sql);
  const int filas = sql.Execute();
  sql.Close();
  if (Adjunto) {
    Adjunto->Numero = GetNumero();
    Adjunto->Serie = Caja(*this).GetSerie().GetSerie();
    Adjunto->Delete(sql);
  }
  return filas;
}

// For a ticket with a final number, the lines take the till stored on the TICKET row instead of
// the current one. restaurar is created before the till number changes and lives until the end of
// the method.
void TTicket::SaveLineas(db::Statement& sql) {
  TCaja& caja = Caja(*this);
  // The lines of a ticket closed at another till keep that till's key.
  const CajaRestaurada restaurar(caja);
  if (TICKET_DEF > 0) {
    db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
    query.SetSQL(kSelectCaja);
    BindNumeroSerie(query);
    query.Open();
    // An empty result or a stored CAJA_ of 0 or less keeps the current till. For example, a stored
    // CAJA_ 3 with current till 1 writes the lines under till 3.
    if (!query.IsEmpty()) {
      const int32_t guardada = query.FieldByName("CAJA_").AsInteger();
      if (guardada > 0) caja.SetCaja(guardada);
    }
    query.Close();
  }
  GuardarLineas(sql, "LINEAVENTA");
}

int TTicket::DeleteLineas(db::Statement& sql) {
  sql.SetSQL(kDeleteLineas);
  BindNumeroSerie(sql);
  const int filas = sql.Execute();
  sql.Close();
  return filas;
}

// Each flag update writes only its one column, keyed by ticket, till and series; its text is built
// on the first call.
int TTicket::UpdateValidado(db::Statement& sql) {
  static const std::string texto =
      columnas::TextoUpdate("TICKET", kFlagValidado, {"TICKET_", "CAJA_", "SERIE_"});
  return Ejecutar(sql, texto, *this, kFlagValidado);
}

int TTicket::UpdateImpreso(db::Statement& sql) {
  static const std::string texto =
      columnas::TextoUpdate("TICKET", kFlagImpreso, {"TICKET_", "CAJA_", "SERIE_"});
  return Ejecutar(sql, texto, *this, kFlagImpreso);
}

int TTicket::UpdateTicketBaiId(db::Statement& sql) {
  static const std::string texto =
      columnas::TextoUpdate("TICKET", kFlagTicketBai, {"TICKET_", "CAJA_", "SERIE_"});
  return Ejecutar(sql, texto, *this, kFlagTicketBai);
}

int TTicket::UpdateContado(db::Statement& sql) {
  static const std::string texto = columnas::TextoUpdate("TICKET", kContado, {"TICKET_", "SERIE_"});
  return Ejecutar(sql, texto, *this, kContado);
}

int TTicket::UpdateCambioObservaciones(db::Statement& sql) {
  static const std::string texto =
      columnas::TextoUpdate("TICKET", kCambioObs, {"TICKET_", "SERIE_"});
  return Ejecutar(sql, texto, *this, kCambioObs);
}

// ---------------------------------------------------------------------------
// Numbers

Variant TTicket::GetPrimerNumeroLibre(db::Query& query) {
  return PrimerNumeroLibre(query, kNumerosUsados);
}

// Returns the highest number this till has used in its series, or 0 when it has none.
int TTicket::GetUltimoNumero(db::Query& query) {
  query.SetSQL(kUltimoNumero);
  query.ParamByName("serie_").SetInteger(Caja(*this).GetSerie().GetSerie());
  query.ParamByName("caja_").SetInteger(Caja(*this).GetCaja());
  query.Open();
  const db::Field& ultimo = query.FieldByName("LASTTICKET");
  const int numero = ultimo.IsNull() ? 0 : ultimo.AsInteger();
  query.Close();
  return numero;
}

// ---------------------------------------------------------------------------
// Totals

void TTicket::AplicarDtoYRedondear() {
  // The customer discount is applied first, then everything is rounded, and the base is set to the
  // total minus the taxes so the three parts add up to the total. Example: base 10.004, VAT
  // 2.1008, no surcharge. The total is 12.10, the VAT 2.10, and the base 12.10 − 2.10 = 10.00.
  AplicarDtoCliente();
  SetTotal(RoundDecimales(BASE + CUANTIAIVA + CUANTIARECARGO, 2));
  CUANTIAIVA = RoundDecimales(CUANTIAIVA, 2);
  CUANTIARECARGO = RoundDecimales(CUANTIARECARGO, 2);
  BASE = GetTotal() - (CUANTIAIVA + CUANTIARECARGO);
}

void TTicket::CalculateTotales(db::Query&) {
  Notificar(OnAntesRecalcular);
  BASE = 0;
  CUANTIAIVA = 0;
  CUANTIARECARGO = 0;
  SetTotal(0);
  for (auto& linea : *lineas_) {
    // Empty line slots are skipped. Owner is set before Recalcular so each line computes against
    // this ticket.
    if (!linea) continue;
    linea->Owner = this;
    linea->Recalcular();
    BASE += linea->GetBase();
    CUANTIAIVA += linea->GetImporteIva();
    CUANTIARECARGO += linea->GetImporteRecargo();
  }
  AplicarDtoYRedondear();
  // This path deducts BONIFICACION from the amount to pay; RecalculateTotales resets it to 0
  // instead.
  APAGAR = GetTotal() - BONIFICACION;
  Notificar(OnCambio);
}

void TTicket::RecalculateTotales(bool preciosConIva, bool preciosConRecargo, bool aplicarOfertas,
                                 db::Query& query) {
  MARFELO = 0;
  HABITACION_MARFELO.clear();
  // Offers are cleared and applied again only for a new or modified ticket, and only when asked.
  if (aplicarOfertas && (GetNuevo() || GetModificado())) {
    ClearOfertas();
    ApplyOfertas(query);
  }

  const bool exento = GetCliente().GetDatos().exentoiva;
  const bool conRecargo = GetCliente().GetDatos().conrecargo;
  double iva = 0;
  double base = 0;
  double recargo = 0;
  for (auto& linea : *lineas_) {
    if (!linea) continue;
    TLineaVenta& l = *linea;
    const TArticulo& art = l.GetArticulo();
    const double v = art.GetIva() ? art.GetIva()->GetIva() : 0;
    const double r = art.GetIva() ? art.GetIva()->GetRec() : 0;
    const TDesglose* desglose = art.GetDesgloses().GetDesgloseSeleccionado();
    const double f = desglose ? desglose->GetFactorStock() : 1;
    // The gross is the unit price less the unit discount, times the stock factor of the selected
    // desglose (1 without one), times the quantity. Example: price 12.10, discount 0, no desglose,
    // quantity 2 gives 24.20.
    const double bruto = (l.GetPrecio() - l.GetImpDto()) * f * l.GetCantidad();

    l.SetRecargo(0);
    l.SetImporteRecargo(0);
    // Prices without VAT for a customer not exempt: the gross is the base and VAT is added on top.
    // Example: gross 100 at 21 gives VAT 21.
    if (!preciosConIva && !exento) {
      l.SetIva(v);
      l.SetImporteIva(bruto * v / 100);
      l.SetBase(bruto);
    } else {
      // Otherwise the tax is taken out of the gross. Example: gross 24.20 at 21 gives base 20 and
      // VAT 4.20. For an exempt customer without included surcharge the rate is 0, so the base
      // equals the gross and VAT stays 0.
      double tasa = exento ? 0 : v / 100;
      if (preciosConRecargo && conRecargo) tasa += r / 100;
      l.SetBase(bruto / (1 + tasa));
      l.SetIva(0);
      l.SetImporteIva(0);
      if (!exento) {
        l.SetIva(v);
        l.SetImporteIva(bruto - l.GetBase());
      }
    }
    if (conRecargo) {
      // Surcharge not included in the price is added on the base. Example: base 20 at 5.2 gives
      // 1.04.
      if (!preciosConRecargo) {
        l.SetRecargo(r);
        l.SetImporteRecargo(r * l.GetBase() / 100);
      } else {
        const double antes = l.GetBase();
        l.SetBase(antes / (1 + r / 100));
        l.SetRecargo(r);
        l.SetImporteRecargo(antes - l.GetBase());
      }
    }
    // The line total is quantity times (price − discount), without the stock factor applied to the
    // gross.
    l.SetImporteTotal(l.GetCantidad() * l.GetPrecio() - l.GetCantidad() * l.GetImpDto());
    iva += l.GetImporteIva();
    base += l.GetBase();
    recargo += l.GetImporteRecargo();
  }
  // An exempt customer zeroes the ticket's VAT, and a customer without surcharge zeroes its
  // surcharge. The line values set above are left as they are.
  CUANTIAIVA = exento ? 0 : iva;
  BASE = base;
  CUANTIARECARGO = conRecargo ? recargo : 0;
  AplicarDtoYRedondear();
  // The amount to pay is set to the full total before BONIFICACION is reset.
  APAGAR = GetTotal();
  BONIFICACION = 0;
}

void TTicket::ClearTotales() {
  BASE = 0;
  CUANTIAIVA = 0;
  CUANTIARECARGO = 0;
  SetTotal(0);
  // AplicarDtoYRedondear still runs on the zero amounts, so the customer-discount step also runs
  // when the totals are cleared.
  AplicarDtoYRedondear();
  APAGAR = GetTotal() - BONIFICACION;
  Notificar(OnCambio);
}

void TTicket::Clear() {
  ClearLineas();
  vencimiento_.reset();
  FECHACIERRE = 0;
  // The shift's fields, its till, the locator, the seller and the customer are cleared in place,
  // not replaced.
  TTurno& turno = GetTurno();
  turno.TURNO = 0;
  turno.Valor2 = 0;
  turno.Valor3 = 0;
  turno.Valor4 = 0;
  turno.Flag1 = false;
  turno.Flag2 = false;
  turno.GetCaja().Clear();
  GetLocalizador().Clear();
  GetVendedor().Clear();
  GetCliente().Clear();
  SetNumero(0);
  PORCOMI_VENDEDOR = 0;
  SetTotal(0);
  PORDTO = IMPORTEDTO = BASE = CUANTIAIVA = CUANTIARECARGO = 0;
  BASE1 = BASE2 = BASE3 = BASEEXENTA = 0;
  IMPORTEIVA1 = IMPORTEIVA2 = IMPORTEIVA3 = 0;
  RECARGO1 = RECARGO2 = RECARGO3 = 0;
  CONTADO = CUENTA = TARJETA = VALE = 0;
  if (importesFP_) importesFP_->SetTotal(0);
  SetValidado(false);
  FECHAAPERTURA = 0;
  CAMBIO = 0;
  MARFELO = 0;
  HABITACION_MARFELO.clear();
  // After a clear IMPRESO is true; an Update keeps whatever value is set when TICKET_DEF is 1 or
  // more.
  IMPRESO = true;
  IMPRESOBORRADOR = false;
  AparcadoCargado = false;
  BONIFICACION = APAGAR = 0;
  OBSERVACIONES.clear();
  MantenerFechaApertura = false;
  TICKET_DEF = SERIE_DEF = 0;
  TicketAparcado = SerieAparcado = 0;
  MAXORDENVIADO = 0;
  ValidadoAparcado = false;
  HORAIMPCUENTA = 0;
  ESTADO_PREP = "0";
  // The next sale made on this object is another document: it must not carry
  // this one's GUID nor its fiscal record.
  ID.clear();
  TICKETBAI_ID = 0;
  // This runs after ID and TICKETBAI_ID are reset, so none of the cleared document's fiscal data
  // stays on the object.
  LiberarTicketBai();
}

namespace ticket_columnas {
// Lets other code load a chosen subset of columns through the same header table the ticket uses.
void Cargar(TTicket& ticket, db::Command& row, std::span<const char* const> nombres) {
  columnas::CargarColumnas<TTicket>(kCabecera, ticket, row, nombres);
}
columnas::Lista<TTicket> Tabla() { return kCabecera; }
}  // namespace ticket_columnas

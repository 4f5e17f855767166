// The parked and reserved copies of a ticket and its kitchen-order marks.
// A ticket open at a table lives in TICKET_APARCADO under a key of its own
// (the parked key); the kitchen orders sent for it are filed under that key.
// A reserved ticket lives in TICKET_RESERVADO under its number alone. Nothing
// here inserts either header row: the rows handled are there already.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "model/core/Columnas.h"
#include "model/core/ListaPropia.h"
#include "model/core/Numeracion.h"
#include "model/core/Serie.h"
#include "model/invoices/LineaVenta.h"
#include "model/parties/Cliente.h"
#include "model/parties/Vendedor.h"
#include "model/pos/Caja.h"
#include "model/pos/Localizador.h"
#include "model/pos/Ticket.h"
#include "model/pos/TicketColumnas.h"
#include "model/pos/Turno.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

// The till of the ticket's shift. Its series and code form part of the ticket's own key, so
// SaveLineasAparcado briefly swaps them for the parked key's and then puts them back.
TCaja& Caja(TTicket& t) { return t.GetTurno().GetCaja(); }

// Each run draws the next value from the ID_TICKETAPARCADO sequence. Sequence values stay drawn
// even if the caller's transaction rolls back.
constexpr const char* kSiguienteIdAparcado =
    "SELECT NEXT VALUE FOR ID_TICKETAPARCADO AS NUMERO FROM RDB$DATABASE;";
// Only whether a row comes back matters. ExisteTicketDefinitivo checks Eof and never reads the
// columns.
constexpr const char* kExisteDefinitivo =
    "SELECT * FROM TICKET WHERE TICKET_ = :TICKET_ AND SERIE_ = :SERIE_";

// The row is found by TICKET_ and SERIE_ only, while CAJA_ is one of the columns set. Every :NAME
// is bound from TablaAparcado by name. The parked copy's own TICKET_ and SERIE_ columns therefore
// match the parked key, not the ticket's number.
constexpr const char* kUpdateAparcado =
    "UPDATE TICKET_APARCADO SET TURNO = :TURNO, VENDEDOR_ = :VENDEDOR_, NOMVENDEDOR = "
    ":NOMVENDEDOR, ALMACEN_ = :ALMACEN_, FECHA_APERTURA = :FECHA_APERTURA, \n"
    "CLIENTE_ = :CLIENTE_, LOCALIZADOR = :LOCALIZADOR, CAJA_=:CAJA_, TIPOLOCALIZADOR = "
    ":TIPOLOCALIZADOR, NCOMENSALES = :NCOMENSALES, FECHAAPERTURA = :FECHAAPERTURA, \n"
    "FECHACIERRE = :FECHACIERRE, NUMLINEAS = :NUMLINEAS, NOMCLI = :NOMCLI, PORDTO = :PORDTO, "
    "IMPORTEDTO = :IMPORTEDTO, PORCOMI_VENDEDOR = :PORCOMI_VENDEDOR, \n"
    "BASE = :BASE, CUANTIAIVA = :CUANTIAIVA, CUANTIARECARGO = :CUANTIARECARGO, IMPORTETOTAL = "
    ":IMPORTETOTAL, CONTADO = :CONTADO, CUENTA = :CUENTA, TARJETA = :TARJETA, \n"
    "VALE = :VALE, MARFELO = :MARFELO, HABITACION_MARFELO = :HABITACION_MARFELO, BASE1 = :BASE1, "
    "BASE2 = :BASE2, BASE3 = :BASE3, BASEEXENTA = :BASEEXENTA, \n"
    "IMPORTEIVA1 = :IMPORTEIVA1, IMPORTEIVA2 = :IMPORTEIVA2, IMPORTEIVA3 = :IMPORTEIVA3, "
    "RECARGO1 = :RECARGO1, RECARGO2 = :RECARGO2, RECARGO3 = :RECARGO3, \n"
    "CAMBIO = :CAMBIO, IMPRESO = :IMPRESO, IMPRESOBORRADOR = :IMPRESOBORRADOR, VALIDADO = "
    ":VALIDADO, NUMCOMANDA=:NUMCOMANDA, SERIE_DEF=:SERIE_DEF, \n"
    "TICKET_DEF=:TICKET_DEF, MAXORDENVIADO=:MAXORDENVIADO, REFERENCIA=:REFERENCIA, "
    "HORAIMPCUENTA=:HORAIMPCUENTA, HORAENVORDEN=:HORAENVORDEN, \n"
    "TFIDE_NUMERO_=:TFIDE_NUMERO_, TFIDE_MOV_PUNTOS=:TFIDE_MOV_PUNTOS\n"
    "WHERE TICKET_ = :TICKET_ AND SERIE_ = :SERIE_";

// Maps a link of zero or below to NULL: for example, 0 is stored as NULL and 57 as 57. EnteroONulo
// turns NULL back into 0 when loading, so the round trip keeps 0.
Variant NuloSiNoPositivo(int32_t valor) {
  return valor > 0 ? Variant(static_cast<int64_t>(valor)) : Variant();
}
// A loader that loads nothing. These columns are read by CargarEstadoAparcado instead, so the
// generic column loader must leave them untouched.
void NoSeCarga(TTicket&, const Variant&) {}

// The parked copy's own columns: its key and till, its own validation flag,
// the link to its final ticket and the kitchen columns only the parked table
// has. A final ticket not there yet, or an order never sent, is stored NULL.
using C = columnas::Campos<TTicket>;
using columnas::Regla;
using columnas::Tipo;
// Columns named here replace any ticket column of the same name, compared case-insensitively, in
// TablaAparcado.
constexpr columnas::Columna<TTicket> kPropiasAparcado[] = {
    C::Propia(
        "TICKET_", Tipo::Entero,
        [](const TTicket& t) { return Variant(static_cast<int64_t>(t.TicketAparcado)); },
        NoSeCarga),
    C::Propia(
        "SERIE_", Tipo::Entero,
        [](const TTicket& t) { return Variant(static_cast<int64_t>(t.SerieAparcado)); }, NoSeCarga),
    C::Propia(
        "CAJA_", Tipo::Entero,
        [](const TTicket& t) { return Variant(static_cast<int64_t>(t.CajaAparcado)); }, NoSeCarga),
    C::De<&TTicket::ValidadoAparcado>("VALIDADO", Regla::SiNo),
    C::De<&TTicket::IMPRESOBORRADOR>("IMPRESOBORRADOR", Regla::SiNo),
    C::Propia(
        "TICKET_DEF", Tipo::Entero, [](const TTicket& t) { return NuloSiNoPositivo(t.TICKET_DEF); },
        NoSeCarga),
    C::Propia(
        "SERIE_DEF", Tipo::Entero, [](const TTicket& t) { return NuloSiNoPositivo(t.SERIE_DEF); },
        NoSeCarga),
    C::Propia(
        "MAXORDENVIADO", Tipo::Entero,
        [](const TTicket& t) {
          // Only the low 16 bits survive the int16_t cast before widening. For example, 70000 is
          // stored as 4464.
          return Variant(static_cast<int64_t>(static_cast<int16_t>(t.MAXORDENVIADO)));
        },
        NoSeCarga),
    C::Fecha<&TTicket::HORAENVORDEN>("HORAENVORDEN", Regla::NuloSinDia),
};

// The parked copy's row: its own columns, then the ticket's but those.
const std::vector<columnas::Columna<TTicket>>& TablaAparcado() {
  // Built once, on first use. The own columns come first and keep their order.
  static const std::vector<columnas::Columna<TTicket>> tabla = [] {
    std::vector<columnas::Columna<TTicket>> v(std::begin(kPropiasAparcado),
                                              std::end(kPropiasAparcado));
    // Each ticket column whose name no own column has, compared with SameText, is appended in the
    // ticket table's order.
    for (const columnas::Columna<TTicket>& c : ticket_columnas::Tabla())
      if (std::none_of(std::begin(kPropiasAparcado), std::end(kPropiasAparcado),
                       [&](const auto& propia) { return SameText(propia.nombre, c.nombre); }))
        v.push_back(c);
    return v;
  }();
  return tabla;
}
// Ties the TICKET_APARCADO update statement to the parked column list built above.
const columnas::Registro kRegistroAparcado{"TICKET_APARCADO", "update", kUpdateAparcado,
                                           TablaAparcado()};

// The reserved copy's updatable columns. It has none of the parked flags or kitchen columns.
// UpdateReservado names TICKET_ as the key of the statement it builds from this list.
constexpr const char* kRegistroColumnasReservado[] = {"TURNO",
                                                      "VENDEDOR_",
                                                      "NOMVENDEDOR",
                                                      "ALMACEN_",
                                                      "FECHA_APERTURA",
                                                      "CLIENTE_",
                                                      "LOCALIZADOR",
                                                      "CAJA_",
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
                                                      "REFERENCIA",
                                                      "TICKET_"};
const columnas::Registro kRegistroReservado{"TICKET_RESERVADO", "update",
                                            kRegistroColumnasReservado};

// The parked lines are matched by ticket and series; the till is not part of the condition.
constexpr const char* kDeleteLineasAparcado =
    "DELETE FROM LINEAVENTA_APARCADO WHERE ticket_ = :ticket_ AND serie_ = :serie_;";
constexpr const char* kDeleteAparcado =
    "DELETE FROM TICKET_APARCADO WHERE ticket_ = :ticket_ AND serie_ = :serie_";
// Kitchen orders are filed under the parked key, so :ticket_ and :serie_ here must be the key the
// parked header was deleted by.
constexpr const char* kDeleteComanda =
    "DELETE FROM COMANDA WHERE ticket_aparcado = :ticket_ AND serie_aparcado = :serie_";

// A parked ticket whose customer row is gone still loads, with its customer
// code: the join only ever served to filter.
constexpr const char* kSelectAparcadoPrimera =
    "SELECT TA.*, (SELECT max(ESTADO_PREP) FROM LINEACOMANDA where TICKET_APARCADO=TA.TICKET_ AND "
    "SERIE_APARCADO=TA.SERIE_) as ESTADO_PREP";
// SetSQL adds these fragments in order. The subquery's ESTADO_PREP is the highest preparation
// state among the kitchen lines, and it is NULL when there are none.
constexpr const char* kSelectAparcado[] = {
    kSelectAparcadoPrimera,
    "FROM TICKET_APARCADO TA LEFT JOIN CLIENTE C ON TA.CLIENTE_=C.CLIENTE_ ",
    "WHERE TA.TICKET_ = :TICKET_ AND TA.SERIE_ = :SERIE_ "};
// Finds the parked row by its ID column, which SelectAparcadoId binds to the ticket's ID.
constexpr const char* kSelectAparcadoId[] = {
    kSelectAparcadoPrimera,
    "FROM TICKET_APARCADO TA LEFT JOIN CLIENTE C ON TA.CLIENTE_=C.CLIENTE_ WHERE ID = :GUID"};

// A reserved ticket is keyed by its number alone, with no series or till.
constexpr const char* kSelectReservado = "SELECT * FROM TICKET_RESERVADO WHERE TICKET_ = :TICKET_";
// The ascending order is what lets the free-number walk stop at the first gap.
constexpr const char* kReservadosUsados =
    "SELECT ticket_ FROM ticket_reservado ORDER BY ticket_ ASC;";
constexpr const char* kDeleteLineasReservado =
    "DELETE FROM LINEAVENTA_RESERVADO WHERE ticket_ = :ticket_";
constexpr const char* kDeleteReservado = "DELETE FROM TICKET_RESERVADO WHERE ticket_ = :ticket_";
// Marks every parked line under the parked key as sent to the kitchen and sets UDS_COMANDA to the
// current quantity. Unlike the deletes, this statement also matches CAJA_.
constexpr const char* kUpdateComandaImpresa[] = {
    "UPDATE LINEAVENTA_APARCADO SET COMANDAIMPRESA='S', UDS_COMANDA=CANTIDAD",
    "WHERE TICKET_ = :TICKET_ AND SERIE_ = :SERIE_ AND CAJA_=:CAJA_"};

// What the parked header reader takes from the row, in its order; PORDTO
// goes to the header alone and is read apart.
constexpr const char* kCargaAparcadoClave[] = {
    "TICKET_",     "TURNO",         "VENDEDOR_",      "NOMVENDEDOR", "CAJA_",
    "ALMACEN_",    "SERIE_",        "FECHA_APERTURA", "LOCALIZADOR", "TIPOLOCALIZADOR",
    "NCOMENSALES", "FECHAAPERTURA", "FECHACIERRE"};
// The amount columns, shared by the parked and reserved loaders.
constexpr const char* kCargaImportes[] = {"IMPORTEDTO",     "PORCOMI_VENDEDOR",
                                          "BASE",           "CUANTIAIVA",
                                          "CUANTIARECARGO", "IMPORTETOTAL",
                                          "CONTADO",        "CUENTA",
                                          "TARJETA",        "VALE",
                                          "MARFELO",        "HABITACION_MARFELO",
                                          "BASE1",          "BASE2",
                                          "BASE3",          "BASEEXENTA",
                                          "IMPORTEIVA1",    "IMPORTEIVA2",
                                          "IMPORTEIVA3",    "RECARGO1",
                                          "RECARGO2",       "RECARGO3"};
constexpr const char* kCargaAparcadoFlags[] = {"CAMBIO", "IMPRESO", "VALIDADO"};
// These are read only when the row carries them, so a select without them leaves the ticket's
// values as they were.
constexpr const char* kCargaAparcadoOpcionales[] = {
    "SINCRONIZADO", "NUMCOMANDA", "REFERENCIA",    "ID_TERMINAL",     "HORAIMPCUENTA",
    "NOMCLI",       "ID",         "TFIDE_NUMERO_", "TFIDE_MOV_PUNTOS"};

// Unlike the parked reader, this one takes CLIENTE_, NOMCLI and PORDTO through the generic loader.
constexpr const char* kCargaReservadoClave[] = {
    "TICKET_",     "TURNO",          "VENDEDOR_",   "NOMVENDEDOR", "CAJA_",
    "ALMACEN_",    "FECHA_APERTURA", "CLIENTE_",    "LOCALIZADOR", "TIPOLOCALIZADOR",
    "NCOMENSALES", "FECHAAPERTURA",  "FECHACIERRE", "NOMCLI",      "PORDTO"};
constexpr const char* kCargaReservadoOpcionales[] = {"REFERENCIA", "ID_TERMINAL"};

bool TieneCampo(db::Command& row, const char* nombre) { return row.FindField(nombre) != nullptr; }

// Passes one name at a time as a one-element span, so a column absent from the row is skipped
// rather than handed to Cargar.
void CargarSiEsta(TTicket& t, db::Command& row, std::span<const char* const> nombres) {
  for (const char* nombre : nombres)
    if (TieneCampo(row, nombre)) ticket_columnas::Cargar(t, row, std::span(&nombre, 1));
}

// A NULL column reads as 0. This matches how a missing final ticket or parked key is represented
// in memory.
int32_t EnteroONulo(db::Command& row, const char* nombre) {
  const db::Field& f = row.FieldByName(nombre);
  return f.IsNull() ? 0 : static_cast<int32_t>(f.AsInt64());
}

// True only for exactly "S". NULL, lowercase or any other value reads as false.
bool EsS(const db::Field& f) { return !f.IsNull() && f.AsString() == "S"; }

// Replaces the command's SQL with the fragments, in the given order.
void SetSQL(db::Command& c, std::span<const char* const> lineas) {
  c.ClearSQL();
  for (const char* linea : lineas) c.AddSQL(linea);
}

}  // namespace

// ---------------------------------------------------------------------------
// Numbers

int TTicket::GetSiguienteIdAparcado(db::Query& query) {
  query.SetSQL(kSiguienteIdAparcado);
  query.Open();
  const int numero = query.FieldByName("NUMERO").AsInteger();
  query.Close();
  // The drawn value becomes the ticket's own number, not TicketAparcado.
  SetNumero(numero);
  return numero;
}

int TTicket::GetPrimerReservadoLibre(db::Query& query) {
  // The walk stops at the first stored number that is not the next one; a
  // number of 0 or below, which the reservations never hand out, stops it at
  // once, as the reserved numbers have always been counted from 1 that way.
  const TNumerosUsados usados{kReservadosUsados, "", {}, [](db::Command& fila) {
                                // A stored number of 0 or below is mapped to the largest int64_t,
                                // which ends the walk at once and leaves 1 as the answer.
                                const int64_t n = fila.Fields(0).AsInt64();
                                return n <= 0 ? std::numeric_limits<int64_t>::max() : n;
                              }};
  // Numbers are sought from 1 up to the largest int32_t. The message is for when every number in
  // that range is taken.
  const TTramoLibre tramo{1, std::numeric_limits<int32_t>::max(),
                          "No quedan números libres para los tickets reservados."};
  // The narrowing to int is lossless because the range ends at the int32_t maximum.
  const int numero = static_cast<int>(TNumeracion::PrimerNumeroLibre(query, usados, tramo));
  SetNumero(numero);
  return numero;
}

// ---------------------------------------------------------------------------
// Parked tickets

bool TTicket::ExisteTicketDefinitivo(db::Statement& sql) {
  // This reuses the caller's statement and replaces its SQL, so any caller must set its own SQL
  // again afterwards, as UpdateAparcado does.
  sql.SetSQL(kExisteDefinitivo);
  sql.ParamByName("TICKET_").SetInteger(TICKET_DEF);
  sql.ParamByName("SERIE_").SetInteger(SERIE_DEF);
  sql.ExecQuery();
  const bool existe = !sql.Eof();
  sql.Close();
  return existe;
}

int TTicket::UpdateAparcado(db::Statement& sql) {
  // A final ticket deleted since leaves no dangling link behind.
  if (TICKET_DEF > 0 && !ExisteTicketDefinitivo(sql)) TICKET_DEF = SERIE_DEF = 0;

  sql.SetSQL(kUpdateAparcado);
  columnas::AsignarParametros<TTicket>(TablaAparcado(), *this, sql);
  const int filas = sql.Execute();
  sql.Close();
  // Without its row there is no parked copy to hold the lines: writing them
  // would leave orphan lines and report a copy that is not there.
  if (filas == 0) return 0;

  // The parked lines are replaced: deleted by the parked key, then all written again under it.
  satelite::Sincronizar(
      *GetLineas(), sql,
      satelite::ReemplazarTodas{
          .borrarTodas = [this](db::Statement& s) { DeleteLineasAparcado(s, true); },
          .insertar = [this](db::Statement& s) { SaveLineasAparcado(s); }});
  // The attached record is updated under the parked key, not the ticket's number.
  if (Adjunto) {
    Adjunto->Numero = TicketAparcado;
    Adjunto->Serie = SerieAparcado;
    Adjunto->Update(sql);
  }
  // Set only when the header row was found and the lines were rewritten.
  AparcadoCargado = true;
  return filas;
}

int TTicket::SaveLineasAparcado(db::Statement& sql) {
  // The line counter restarts at 0 for the parked copy.
  SetContadorLineas(0);
  // The lines go under the parked key; the ticket's own key comes back
  // whatever happens, or a failed write would leave the ticket renumbered.
  TCaja& caja = Caja(*this);
  struct Restaurar {
    TTicket& ticket;
    TCaja& caja;
    int32_t numero, serie, codigo;
    ~Restaurar() {
      ticket.SetNumero(numero);
      caja.GetSerie().SetSerie(serie);
      caja.SetCaja(codigo);
    }
  } restaurar{*this, caja, GetNumero(), caja.GetSerie().GetSerie(), caja.GetCaja()};
  SetNumero(TicketAparcado);
  caja.GetSerie().SetSerie(SerieAparcado);
  caja.SetCaja(CajaAparcado);

  int escritas = 0;
  // Empty slots are skipped but still count in the numbering. For example, the list [a, null, b]
  // is saved with NumLin 0 and 2, and the method returns 2.
  for (size_t i = 0; i < lineas_->size(); ++i) {
    TLineaVenta* linea = (*lineas_)[i].get();
    if (!linea) continue;
    linea->Owner = this;
    linea->SetNumLin(static_cast<int32_t>(i));
    linea->Save(sql, "LINEAVENTA_APARCADO");
    // Each line is flagged as parked only after its Save returns.
    linea->Aparcada = true;
    ++escritas;
  }
  return escritas;
}

int TTicket::DeleteLineasAparcado(db::Statement& sql, bool porClaveAparcado) {
  sql.SetSQL(kDeleteLineasAparcado);
  // When true, the parked key is used; when false, the ticket's number and the till's current
  // series.
  sql.ParamByName("ticket_").SetInteger(porClaveAparcado ? TicketAparcado : GetNumero());
  sql.ParamByName("serie_").SetInteger(porClaveAparcado ? SerieAparcado
                                                        : Caja(*this).GetSerie().GetSerie());
  const int filas = sql.Execute();
  sql.Close();
  return filas;
}

int TTicket::DeleteAparcado(db::Statement& sql, bool porClaveAparcado) {
  // The key is fixed before the parked key fields are zeroed below. The lines go first, then the
  // header, then any kitchen orders.
  const int32_t ticket = porClaveAparcado ? TicketAparcado : GetNumero();
  const int32_t serie = porClaveAparcado ? SerieAparcado : Caja(*this).GetSerie().GetSerie();
  DeleteLineasAparcado(sql, porClaveAparcado);
  sql.SetSQL(kDeleteAparcado);
  sql.ParamByName("ticket_").SetInteger(ticket);
  sql.ParamByName("serie_").SetInteger(serie);
  const int filas = sql.Execute();
  sql.Close();
  if (Comanda) {
    sql.SetSQL(kDeleteComanda);
    sql.ParamByName("ticket_").SetInteger(ticket);
    sql.ParamByName("serie_").SetInteger(serie);
    sql.Execute();
    sql.Close();
  }
  if (Adjunto) {
    Adjunto->Numero = ticket;
    Adjunto->Serie = SerieAparcado;
    Adjunto->Delete(sql);
  }
  AparcadoCargado = false;
  // Deleting by the ticket's number also clears that number. Deleting by the parked key keeps it.
  // In both cases the parked key is zeroed.
  if (!porClaveAparcado) SetNumero(0);
  TicketAparcado = SerieAparcado = CajaAparcado = 0;
  return filas;
}

namespace {
// The rest of a parked load after the header: the state that stays with the
// parked copy, which every parked row carries.
void CargarEstadoAparcado(TTicket& t, db::Query& query) {
  // Whatever the header loader read from VALIDADO, the ticket itself ends up not validated. The
  // parked row's flag goes to ValidadoAparcado instead, so this must run after SetDatosAparcado.
  t.SetValidado(false);
  t.ValidadoAparcado = EsS(query.FieldByName("VALIDADO"));
  t.TicketAparcado = EnteroONulo(query, "TICKET_");
  t.SerieAparcado = EnteroONulo(query, "SERIE_");
  t.CajaAparcado = EnteroONulo(query, "CAJA_");
  t.MAXORDENVIADO = EnteroONulo(query, "MAXORDENVIADO");
  t.TICKET_DEF = EnteroONulo(query, "TICKET_DEF");
  t.SERIE_DEF = EnteroONulo(query, "SERIE_DEF");
  t.IMPRESOBORRADOR = EsS(query.FieldByName("IMPRESOBORRADOR"));
  const db::Field& estado = query.FieldByName("ESTADO_PREP");
  // A parked ticket with no kitchen lines gets the state "0".
  t.ESTADO_PREP = estado.IsNull() ? "0" : estado.AsString();
}
}  // namespace

// Looks the parked copy up by the ticket's number and the till's series. The parked key fields are
// then filled from the row found.
int TTicket::SelectAparcado(db::Query& query) {
  AparcadoCargado = false;
  // The lines are cleared first, so a miss leaves the ticket with no lines.
  ClearLineas();
  SetSQL(query, kSelectAparcado);
  query.ParamByName("TICKET_").SetInteger(GetNumero());
  query.ParamByName("SERIE_").SetInteger(Caja(*this).GetSerie().GetSerie());
  query.Open();
  int resultado = 0;
  if (!query.IsEmpty()) {
    SetDatosAparcado(query);
    CargarEstadoAparcado(*this, query);
    resultado = LoadLineasAparcado(query);
  }
  query.Close();
  // A header found with no lines returns 0 and counts as not loaded, even though its header fields
  // were filled.
  if (resultado > 0) AparcadoCargado = true;
  return resultado;
}

// The same load as SelectAparcado, but the row is found by the ticket's ID.
int TTicket::SelectAparcadoId(db::Query& query) {
  AparcadoCargado = false;
  ClearLineas();
  SetSQL(query, kSelectAparcadoId);
  query.ParamByName("GUID").SetString(ID);
  query.Open();
  int resultado = 0;
  if (!query.IsEmpty()) {
    SetDatosAparcado(query);
    CargarEstadoAparcado(*this, query);
    resultado = LoadLineasAparcado(query);
  }
  query.Close();
  if (resultado > 0) AparcadoCargado = true;
  return resultado;
}

void TTicket::SetDatosAparcado(db::Command& row) {
  ticket_columnas::Cargar(*this, row, kCargaAparcadoClave);
  // The parked copy's discount is the header's alone: the customer is not
  // looked up here, so there is no customer discount to set.
  const db::Field& pordto = row.FieldByName("PORDTO");
  // A NULL discount becomes 0.
  PORDTO = pordto.IsNull() ? 0.0 : pordto.AsDouble();
  ticket_columnas::Cargar(*this, row, kCargaImportes);
  ticket_columnas::Cargar(*this, row, kCargaAparcadoFlags);
  CargarSiEsta(*this, row, kCargaAparcadoOpcionales);
  if (TieneCampo(row, "IMPRESOBORRADOR")) IMPRESOBORRADOR = EsS(row.FieldByName("IMPRESOBORRADOR"));
  // The customer is filled from the same parked row.
  GetCliente().SetDatos(row);
}

int TTicket::LoadLineasAparcado(db::Query& query) {
  return CargarLineas(query, TablaLineas::Aparcado);
}

int TTicket::UpdateComandaImpresa(db::Statement& sql) {
  // Unlike the line deletes, the till is matched here as well, by all three parts of the parked
  // key.
  SetSQL(sql, kUpdateComandaImpresa);
  sql.ParamByName("TICKET_").SetInteger(TicketAparcado);
  sql.ParamByName("SERIE_").SetInteger(SerieAparcado);
  sql.ParamByName("CAJA_").SetInteger(CajaAparcado);
  const int filas = sql.Execute();
  sql.Close();
  return filas;
}

// ---------------------------------------------------------------------------
// Reserved tickets

int TTicket::SelectReservado(db::Query& query) {
  query.SetSQL(kSelectReservado);
  query.ParamByName("TICKET_").SetInteger(GetNumero());
  query.Open();
  int filas = 0;
  if (!query.IsEmpty()) {
    // Returns the row count, or 0 when no reserved row has this number.
    filas = query.RecordCount();
    SetDatosReservado(query);
  }
  query.Close();
  return filas;
}

void TTicket::SetDatosReservado(db::Command& row) {
  ticket_columnas::Cargar(*this, row, kCargaReservadoClave);
  ticket_columnas::Cargar(*this, row, kCargaImportes);
  CargarSiEsta(*this, row, kCargaReservadoOpcionales);
  ClearLineas();
  // The lines are read on a query of their own in the row's database and transaction, which leaves
  // the caller's query untouched.
  db::Query lineas(*row.GetDatabase(), *row.GetTransaction());
  LoadLineasReservado(lineas);
}

int TTicket::LoadLineasReservado(db::Query& query) {
  return CargarLineas(query, TablaLineas::Reservado);
}

int TTicket::SaveLineasReservado(db::Statement& sql) {
  // The line counter goes on from where it stands: the stored numbers keep
  // list order without starting again at 0.
  int escritas = 0;
  // Null slots are skipped and leave gaps in the stored numbers, as in SaveLineasAparcado.
  // Reserved lines get no parked flag.
  for (size_t i = 0; i < lineas_->size(); ++i) {
    TLineaVenta* linea = (*lineas_)[i].get();
    if (!linea) continue;
    linea->Owner = this;
    linea->SetNumLin(static_cast<int32_t>(i));
    linea->Save(sql, "LINEAVENTA_RESERVADO");
    ++escritas;
  }
  return escritas;
}

int TTicket::DeleteLineasReservado(db::Statement& sql) {
  sql.SetSQL(kDeleteLineasReservado);
  sql.ParamByName("ticket_").SetInteger(GetNumero());
  const int filas = sql.Execute();
  sql.Close();
  return filas;
}

int TTicket::UpdateReservado(db::Statement& sql) {
  // The statement is built from the reserved column list with TICKET_ as its key. Its parameters
  // come from the ticket table, so TICKET_ is the ticket's own number.
  sql.SetSQL(columnas::TextoUpdate("TICKET_RESERVADO", kRegistroColumnasReservado, {"TICKET_"}));
  columnas::AsignarParametros<TTicket>(ticket_columnas::Tabla(), *this, sql);
  const int filas = sql.Execute();
  sql.Close();
  // Unlike UpdateAparcado, the lines are replaced even when no header row matched.
  satelite::Sincronizar(*GetLineas(), sql,
                        satelite::ReemplazarTodas{
                            .borrarTodas = [this](db::Statement& s) { DeleteLineasReservado(s); },
                            .insertar = [this](db::Statement& s) { SaveLineasReservado(s); }});
  return filas;
}

int TTicket::DeleteReservado(db::Statement& sql) {
  // The lines go before the header. The ticket keeps its number, and the return value counts the
  // header rows deleted.
  DeleteLineasReservado(sql);
  sql.SetSQL(kDeleteReservado);
  sql.ParamByName("ticket_").SetInteger(GetNumero());
  const int filas = sql.Execute();
  sql.Close();
  return filas;
}

#include "model/pos/FacturaTPV.h"

#include <array>
#include <cstdio>
#include <string>

#include "model/articles/Almacen.h"
#include "model/core/Columnas.h"
#include "model/core/ListaPropia.h"
#include "model/core/Serie.h"
#include "model/invoices/LineaVenta.h"
#include "model/parties/Cliente.h"
#include "model/parties/Vendedor.h"
#include "model/pos/Caja.h"
#include "model/pos/ColumnasTPV.h"
#include "model/pos/LineasTPV.h"
#include "model/pos/Localizador.h"
#include "model/pos/TicketBai.h"
#include "model/pos/Turno.h"
#include "model/treasury/ConjuntoImportesFP.h"
#include "model/treasury/VencimientoTPV.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/ui/DialogService.h"
#include "util/uStringsUtils.h"

namespace {

using columnas::Regla;
using columnas::Tipo;
using F = TFacturaTPV;
using C = columnas::Campos<TFacturaTPV>;

TCaja& Caja(F& f) { return f.GetTurno().GetCaja(); }
const TCaja& Caja(const F& f) { return f.GetTurno().GetCaja(); }

Variant Entero(int64_t v) { return Variant(v); }

// What TIPO_FACTURA marks a point-of-sale invoice with, beside the sales
// invoices the table also holds.
constexpr int64_t kTipoFacturaTPV = 1;

// The FACTURA row: the columns it shares with the ticket's row and the
// invoice's own.
constexpr std::array<columnas::Columna<F>, 4> kPropias = {{
    // Both surnames with the blank between them, also when both are empty;
    // only written.
    C::Propia(
        "APELLIDOSCLI", Tipo::Texto,
        [](const F& o) {
          const TCliente::Datos& d = o.GetCliente().GetDatos();
          return Variant(d.APELLIDO1 + " " + d.APELLIDO2);
        },
        [](F&, const Variant&) {}, Regla::Normal, 81)
        .SinCarga(),
    C::Propia(
        "NIF", Tipo::Texto, [](const F& o) { return Variant(o.GetCliente().GetDatos().NIF); },
        [](F& o, const Variant& v) { o.GetCliente().SetNIF(v.AsString()); }, Regla::Normal, 20),
    C::Propia(
        "TIPO_FACTURA", Tipo::Entero, [](const F&) { return Entero(kTipoFacturaTPV); },
        [](F&, const Variant&) {})
        .SinCarga(),
    C::De<&F::OBSERVACIONES>("OBSERVACIONES", 2000),
}};
constexpr auto kCabecera = columnas::Juntar(
    columnas_tpv::Comunes<F>(TDocumentoTPV::kTablasFacturaTPV.columnaDocumento), kPropias);

// clang-format off
constexpr const char* kInsert[] = {
    "FACTURA_", "CAJA_", "TURNO", "VENDEDOR_", "NOMVENDEDOR", "ALMACEN_", "SERIE_",
    "FECHA_APERTURA", "CLIENTE_", "LOCALIZADOR", "TIPOLOCALIZADOR", "NCOMENSALES", "FECHACIERRE",
    "NUMLINEAS", "NOMCLI", "APELLIDOSCLI", "NIF", "PORDTO", "IMPORTEDTO", "PORCOMI_VENDEDOR", "BASE",
    "CUANTIAIVA", "CUANTIARECARGO", "IMPORTETOTAL", "CONTADO", "CUENTA", "TARJETA", "VALE",
    "OTRASFP", "BASE1", "BASE2", "BASE3", "BASEEXENTA", "IMPORTEIVA1", "IMPORTEIVA2", "IMPORTEIVA3",
    "RECARGO1", "RECARGO2", "RECARGO3", "CAMBIO", "VALIDADO", "TIPO_FACTURA", "BONIFICACION",
    "APAGAR", "SINCRONIZADO", "OBSERVACIONES", "NUMCOMANDA", "REFERENCIA", "ID_TERMINAL",
    "HORAIMPCUENTA", "ID", "TFIDE_NUMERO_", "TFIDE_MOV_PUNTOS", "TPVPC_CECABANK", "TICKETBAI_ID"};
static_assert(std::size(kInsert) == 55);

// The update rewrites the till too: an invoice moved to another till is
// found by number and series. The terminal id, the bill's printing time, the
// GUID and the TicketBAI id stay as the insert stored them.
constexpr const char* kUpdate[] = {
    "CAJA_", "TURNO", "VENDEDOR_", "NOMVENDEDOR", "ALMACEN_", "FECHA_APERTURA", "CLIENTE_",
    "LOCALIZADOR", "TIPOLOCALIZADOR", "NCOMENSALES", "FECHACIERRE", "NUMLINEAS", "NOMCLI",
    "APELLIDOSCLI", "NIF", "PORDTO", "IMPORTEDTO", "PORCOMI_VENDEDOR", "BASE", "CUANTIAIVA",
    "CUANTIARECARGO", "IMPORTETOTAL", "CONTADO", "CUENTA", "TARJETA", "VALE", "OTRASFP", "BASE1",
    "BASE2", "BASE3", "BASEEXENTA", "IMPORTEIVA1", "IMPORTEIVA2", "IMPORTEIVA3", "RECARGO1",
    "RECARGO2", "RECARGO3", "CAMBIO", "VALIDADO", "TIPO_FACTURA", "BONIFICACION", "APAGAR",
    "SINCRONIZADO", "OBSERVACIONES", "NUMCOMANDA", "REFERENCIA", "TFIDE_NUMERO_",
    "TFIDE_MOV_PUNTOS", "TPVPC_CECABANK", "FACTURA_", "SERIE_"};

// What the load reads, step by step.
constexpr const char* kCargaClave[] = {"FACTURA_", "TURNO",  "VENDEDOR_", "NOMVENDEDOR",
                                       "ALMACEN_", "CAJA_",  "SERIE_",    "FECHA_APERTURA",
                                       "CLIENTE_"};
constexpr const char* kCargaImportes[] = {
    "LOCALIZADOR", "TIPOLOCALIZADOR", "NCOMENSALES", "FECHACIERRE", "NOMCLI", "NIF", "PORDTO",
    "IMPORTEDTO", "PORCOMI_VENDEDOR", "BASE", "CUANTIAIVA", "CUANTIARECARGO", "IMPORTETOTAL",
    "CONTADO", "CUENTA", "TARJETA", "VALE", "BASE1", "BASE2", "BASE3", "BASEEXENTA", "IMPORTEIVA1",
    "IMPORTEIVA2", "IMPORTEIVA3", "RECARGO1", "RECARGO2", "RECARGO3", "CAMBIO", "VALIDADO",
    "BONIFICACION", "APAGAR", "SINCRONIZADO", "OBSERVACIONES"};
constexpr const char* kCargaOpcionales[] = {
    "NUMCOMANDA", "REFERENCIA", "ID_TERMINAL", "HORAIMPCUENTA", "ID", "TFIDE_NUMERO_",
    "TFIDE_MOV_PUNTOS", "TPVPC_CECABANK"};
// clang-format on

constexpr const char* kFlagValidado[] = {"VALIDADO", "FACTURA_", "CAJA_", "SERIE_"};
constexpr const char* kContado[] = {"CONTADO", "FACTURA_", "SERIE_"};
constexpr const char* kCambioObs[] = {"CAMBIO", "OBSERVACIONES", "FACTURA_", "SERIE_"};

const columnas::Registro kRegistroInsert{"FACTURA", "insert (POS invoice)", kInsert};
const columnas::Registro kRegistroUpdate{"FACTURA", "update (POS invoice)", kUpdate};
const columnas::Registro kRegistroValidado{"FACTURA", "update (POS validado)", kFlagValidado};
const columnas::Registro kRegistroContado{"FACTURA", "update (POS contado)", kContado};
const columnas::Registro kRegistroCambio{"FACTURA", "update (POS cambio)", kCambioObs};

constexpr const char* kSelect =
    "SELECT * FROM FACTURA WHERE FACTURA_ = :FACTURA_ AND SERIE_ = :SERIE_";
constexpr const char* kDelete =
    "DELETE FROM FACTURA WHERE factura_ = :factura_ AND caja_ = :caja_ AND serie_ = :serie_";
// By number and series, as the update and the load find the invoice: an
// update that moved the invoice to another till must not leave the lines
// written under the old one beside the rewritten ones.
constexpr const char* kDeleteLineas =
    "DELETE FROM LINEAFACTURA WHERE factura_ = :factura_ AND serie_ = :serie_";
constexpr const char* kSelectCaja =
    "SELECT CAJA_ FROM FACTURA WHERE FACTURA_ = :FACTURA_ AND SERIE_ = :SERIE_";
constexpr const char* kUpdateTicketBai =
    "UPDATE FACTURA SET TICKETBAI_ID = :TICKETBAI_ID WHERE FACTURA_ = :FACTURA_ AND CAJA_ = "
    ":CAJA_ AND SERIE_ = :SERIE_";
constexpr const char* kNumerosUsados =
    "SELECT DISTINCT factura_ FROM factura WHERE serie_=:serie_ ORDER BY factura_ ASC";
// The invoice's dues that a movement after the first one (a collection) or
// a remittance reached, by series and number.
constexpr const char* kDuesCobrados[] = {
    "SELECT VT.VENCIMIENTO_", "FROM VENCIMIENTOTPV VT",
    "JOIN VENCIMIENTO V ON V.VENCIMIENTO_=VT.VENCIMIENTO_",
    "WHERE (VT.SERIE_=:SERIE_ AND VT.FACTURA_=:FACTURA_) AND ",
    ("(((SELECT MAX(MC.NUMERO) FROM MOVIMIENTOCARTERA MC WHERE MC.VENCIMIENTO_=VT.VENCIMIENTO_)>1) "
     "OR V.REMESADO='S')")};

void BindClaveCaja(db::Command& c, const F& f) {
  f.BindNumeroSerie(c);
  c.ParamByName("CAJA_").SetInteger(Caja(f).GetCaja());
}

int Ejecutar(db::Statement& sql, const std::string& texto, const F& f,
             std::span<const char* const> nombres) {
  sql.SetSQL(texto);
  columnas::Asignar<F>(kCabecera, f, sql, nombres);
  const int filas = sql.Execute();
  return filas;
}

int EjecutarClave(db::Statement& sql, const char* texto, const F& f, bool conCaja) {
  sql.SetSQL(texto);
  if (conCaja)
    BindClaveCaja(sql, f);
  else
    f.BindNumeroSerie(sql);
  const int filas = sql.Execute();
  return filas;
}

// The till the stored header has; 0 when there is none.
int32_t CajaGuardada(db::Statement& sql, const F& f) {
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  query.SetSQL(kSelectCaja);
  f.BindNumeroSerie(query);
  int32_t caja = 0;
  if (query.OpenFirst() && !query.FieldByName("CAJA_").IsNull())
    caja = query.FieldByName("CAJA_").AsInteger();
  query.Close();
  return caja;
}

std::string SerieNumero(int32_t serie, int32_t numero) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%.4d/%.7d", static_cast<int>(serie),
                static_cast<int>(numero));
  return texto;
}

}  // namespace

// ---------------------------------------------------------------------------
// Life

TFacturaTPV::TFacturaTPV() : TDocumentoTPV("TFacturaTPV", kTablasFacturaTPV) {}

TFacturaTPV::~TFacturaTPV() {
  ClearLineas();
  // The grouped documents are the caller's.
  DocumentosAgrupados.clear();
  vencimiento_.reset();
  LiberarTicketBai();
}

void TFacturaTPV::EnlazarVencimiento(TVencimientoTPV& vencimiento) {
  vencimiento.SetFacturaTPV(this);
}

bool TFacturaTPV::EscribeRapel(const TLineaVenta& linea) const { return linea.ConTicket; }

// ---------------------------------------------------------------------------
// Loading

int TFacturaTPV::Select(db::Query& query) { return SelectCabecera(query, kSelect); }

void TFacturaTPV::SetDatos(db::Command& row) {
  db::Query segunda(*row.GetDatabase(), *row.GetTransaction());
  columnas::CargarColumnas<F>(kCabecera, *this, row, kCargaClave);
  GetCliente().Select(segunda);
  // The name, tax number and discount the invoice was made out with, over
  // the customer's current ones.
  columnas::CargarColumnas<F>(kCabecera, *this, row, kCargaImportes);
  columnas::CargarColumnas<F>(kCabecera, *this, row, kCargaOpcionales);

  // The list the constructor made is filled, never replaced: a caller's
  // pointer to it stays good.
  LoadLineas(segunda);
  LoadVencimiento(segunda);

  CargarTicketBai(row, segunda);
}

bool TFacturaTPV::ReloadCabecera(db::Query& query) { return CabeceraUnica(query, kSelect); }

int TFacturaTPV::LoadLineas(db::Query& query) {
  return lineas_tpv::Cargar(*this, query, lineas_tpv::Tabla::FacturaTPV);
}

// ---------------------------------------------------------------------------
// Writing

int TFacturaTPV::Insert(db::Statement& sql) {
  // A text too long for its column stops the insert before any statement.
  columnas::CheckAnchos<F>(kCabecera, *this, kInsert);
  static const std::string texto = columnas::TextoInsert("FACTURA", kInsert);
  const int filas = Ejecutar(sql, texto, *this, kInsert);
  SaveLineas(sql);
  InsertCobro(sql);
  return filas;
}

int TFacturaTPV::SaveLineas(db::Statement& sql) {
  GuardarLineas(sql, "LINEAFACTURA");
  return static_cast<int>(lineas_->size());
}

int TFacturaTPV::Update(db::Statement& sql) {
  columnas::CheckAnchos<F>(kCabecera, *this, kUpdate);
  const int32_t cajaGuardada = CajaGuardada(sql, *this);
  static const std::string texto =
      columnas::TextoUpdate("FACTURA", kUpdate, {"FACTURA_", "SERIE_"});
  const int filas = Ejecutar(sql, texto, *this, kUpdate);
  satelite::Sincronizar(
      *GetLineas(), sql,
      satelite::ReemplazarTodas{.borrarTodas = [this](db::Statement& s) { DeleteLineas(s); },
                                .insertar = [this](db::Statement& s) { SaveLineas(s); }});
  SincronizarFormasPago(sql);
  // The dues are linked under the till the invoice was stored with: moved to
  // another till, it loses them there too, or the customer would owe the
  // amount on account twice.
  TCaja& caja = Caja(*this);
  if (cajaGuardada != 0 && cajaGuardada != caja.GetCaja()) {
    const CajaRestaurada restaurar(caja);
    caja.SetCaja(cajaGuardada);
    DeleteVencimientos(sql);
  }
  RehacerVencimiento(sql);
  return filas;
}

int TFacturaTPV::Delete(db::Statement& sql) {
  bool cobrados = false;
  {
    db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
    query.ClearSQL();
    for (const char* linea : kDuesCobrados) query.AddSQL(linea);
    BindNumeroSerie(query);
    query.Open();
    cobrados = !query.IsEmpty();
    query.Close();
  }
  if (cobrados) {
    ui::ShowMessage("Eliminar factura",
                    "No se puede eliminar la factura " +
                        SerieNumero(Caja(*this).GetSerie().GetSerie(), GetNumero()) +
                        " ya que tiene vencimientos cobrados y/o remesados",
                    ui::MsgIcon::Warning, ui::mbOK);
    return 0;
  }
  DeleteLineas(sql);
  DeleteVencimientos(sql);
  // The payments go with the invoice: the first-gap numbering hands the
  // freed number to the next invoice, which would otherwise load these.
  DeleteFormasPago(sql);
  return EjecutarClave(sql, kDelete, *this, true);
}

int TFacturaTPV::DeleteLineas(db::Statement& sql) {
  return EjecutarClave(sql, kDeleteLineas, *this, false);
}

int TFacturaTPV::UpdateValidado(db::Statement& sql) {
  static const std::string texto =
      columnas::TextoUpdate("FACTURA", kFlagValidado, {"FACTURA_", "CAJA_", "SERIE_"});
  return Ejecutar(sql, texto, *this, kFlagValidado);
}

int TFacturaTPV::UpdateTicketBaiId(db::Statement& sql) {
  sql.SetSQL(kUpdateTicketBai);
  sql.ParamByName("TICKETBAI_ID").SetString(std::to_string(TICKETBAI_ID));
  BindClaveCaja(sql, *this);
  const int filas = sql.Execute();
  return filas;
}

int TFacturaTPV::UpdateContado(db::Statement& sql) {
  static const std::string texto =
      columnas::TextoUpdate("FACTURA", kContado, {"FACTURA_", "SERIE_"});
  return Ejecutar(sql, texto, *this, kContado);
}

int TFacturaTPV::UpdateCambioObservaciones(db::Statement& sql) {
  columnas::CheckAnchos<F>(kCabecera, *this, kCambioObs);
  static const std::string texto =
      columnas::TextoUpdate("FACTURA", kCambioObs, {"FACTURA_", "SERIE_"});
  return Ejecutar(sql, texto, *this, kCambioObs);
}

// ---------------------------------------------------------------------------
// Numbers

Variant TFacturaTPV::GetPrimerNumeroLibre(db::Query& query) {
  return PrimerNumeroLibre(query, kNumerosUsados);
}

// ---------------------------------------------------------------------------
// Totals

void TFacturaTPV::CalculateTotales(db::Query&) {
  BASE = 0;
  CUANTIAIVA = 0;
  CUANTIARECARGO = 0;
  SetTotal(0);
  double bruto = 0;
  for (const auto& linea : *lineas_) {
    if (!linea) continue;
    BASE += linea->GetBase();
    CUANTIAIVA += linea->GetImporteIva();
    CUANTIARECARGO += linea->GetImporteRecargo();
    bruto += linea->GetImporteTotal();
  }

  if (DocumentosAgrupados.empty()) {
    AplicarDtoCliente();
  } else {
    PORDTO = 0;
    IMPORTEDTO = 0;
    BASE = 0;
    CUANTIAIVA = 0;
    CUANTIARECARGO = 0;
    for (const TDocumentoVenta* documento : DocumentosAgrupados) {
      if (!documento) continue;
      IMPORTEDTO += documento->IMPORTEDTO;
      BASE += documento->BASE;
      CUANTIAIVA += documento->CUANTIAIVA;
      CUANTIARECARGO += documento->CUANTIARECARGO;
    }
  }

  SetTotal(BASE + CUANTIAIVA + CUANTIARECARGO);
  // The grouped documents carry their discount as an amount: it becomes the
  // percentage the total lost against the lines' gross sum.
  if (GetTotal() != 0 && IMPORTEDTO != 0 && PORDTO == 0 && bruto != 0)
    PORDTO = RoundDecimales((1 - GetTotal() / bruto) * 100, 2);

  SetTotal(RoundDecimales(GetTotal(), 2));
  CUANTIAIVA = RoundDecimales(CUANTIAIVA, 2);
  CUANTIARECARGO = RoundDecimales(CUANTIARECARGO, 2);
  BASE = GetTotal() - (CUANTIAIVA + CUANTIARECARGO);
  APAGAR = GetTotal() - BONIFICACION;
}

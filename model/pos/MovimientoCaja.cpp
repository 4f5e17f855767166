/*
 * Reads and writes one cash movement of a till shift. The row goes to MOVIMIENTOCAJA, its split by
 * payment method to MOVIMIENTOCAJA_FP, and its portfolio movements go through TMovimientoCartera.
 * The movement reaches its shift through the set it was built with, and from the shift it reaches
 * the till, whose series and warehouse form part of the key. Insert checks everything first, then
 * under a savepoint locks the series, takes the first free number and writes the row, the
 * portfolio movements and the payment rows. Select loads the row with its concept and customer,
 * then the portfolio movements with a point-of-sale due for each, then the payments. The browse
 * methods move a cursor and read back only the number.
 */
#include "model/pos/MovimientoCaja.h"

#include <array>
#include <limits>
#include <utility>

#include "model/articles/Almacen.h"
#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/core/ListaPropia.h"
#include "model/core/Numeracion.h"
#include "model/core/RowFields.h"
#include "model/core/Serie.h"
#include "model/parties/Cliente.h"
#include "model/pos/Caja.h"
#include "model/pos/ConceptoMovimientoCaja.h"
#include "model/pos/ConjuntoMovimientosCaja.h"
#include "model/pos/RecuentoSaldoFinal.h"
#include "model/pos/Turno.h"
#include "model/treasury/ConjuntoImportesFP.h"
#include "model/treasury/MovimientoCartera.h"
#include "model/treasury/VencimientoTPV.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"

namespace {

// The columns of the till's count, one per denomination, in the count's
// order.
template <size_t kPosicion>
Variant Cantidad(const TMovimientoCaja& o) {
  // Position kPosicion of the count becomes the Entero value of the matching CANT column.
  return Variant(static_cast<int64_t>(o.GetRecuento().GetCantidad(kPosicion)));
}
// Counts are never loaded through the table; SetDatos reads them by position.
void CantidadNoSeCarga(TMovimientoCaja&, const Variant&) {}
template <size_t... kPosiciones>
constexpr std::array<columnas::Columna<TMovimientoCaja>, sizeof...(kPosiciones)> Cantidades(
    std::index_sequence<kPosiciones...>) {
  using T = columnas::Campos<TMovimientoCaja>;
  // One column for each position, named from TRecuentoSaldoFinal::kColumnas, so the count columns
  // follow the count's own order.
  return {T::Propia(TRecuentoSaldoFinal::kColumnas[kPosiciones], columnas::Tipo::Entero,
                    Cantidad<kPosiciones>, CantidadNoSeCarga)...};
}

}  // namespace

// Holds the column table and every statement text the movement uses, both for itself and for its
// payment rows.
struct TMovimientoCaja::Columnas {
  using T = columnas::Tabla<TMovimientoCaja, &TMovimientoCaja::d_>;
  using C = columnas::Columna<TMovimientoCaja>;
  using Tipo = columnas::Tipo;

  static constexpr size_t kAnchoDescripcion = 100;
  static constexpr size_t kAnchoReferencia = 40;
  static constexpr size_t kAnchoCuenta = 20;
  static constexpr size_t kAnchoCecabank = 1000;
  static constexpr size_t kAnchoDescFormaPago = 40;

  // Widens the int32 values from the shift, till, series, concept and customer to the int64 that
  // Entero columns carry.
  static Variant Entero(int64_t valor) { return Variant(valor); }
  // Loader for columns that SetDatos reads itself or that come from related objects.
  static void NoSeCarga(TMovimientoCaja&, const Variant&) {}

  // The movement's columns as its statements bind them. Those that come from
  // the shift and its till, the concept, the split, the customer and the
  // count have a reader of their own; SetDatos loads the row by hand, in the
  // ERP's order.
  static constexpr C kPropias[] = {
      T::Propia(
          "CAJA_", Tipo::Entero,
          [](const TMovimientoCaja& o) { return Entero(o.GetCaja().GetCaja()); }, NoSeCarga),
      T::Propia(
          "TURNO_", Tipo::Entero,
          [](const TMovimientoCaja& o) { return Entero(o.GetTurno().GetTurno()); }, NoSeCarga),
      T::Propia(
          "ALMACEN_", Tipo::Texto,
          [](const TMovimientoCaja& o) {
            // The warehouse code is checked against TAlmacen::kAnchoCodigo before any statement
            // runs.
            return Variant(o.GetCaja().GetAlmacen().GetCodigoAlmacen());
          },
          NoSeCarga, columnas::Regla::Normal, TAlmacen::kAnchoCodigo),
      T::Propia(
          "SERIE_", Tipo::Entero,
          [](const TMovimientoCaja& o) { return Entero(o.GetCaja().GetSerie().GetSerie()); },
          NoSeCarga),
      T::Propia(
          "FECHA_APERTURA_", Tipo::Fecha,
          [](const TMovimientoCaja& o) { return Variant(o.GetTurno().GetFechaApertura()); },
          NoSeCarga),
      T::De<&Datos::movimiento>("MOVIMIENTO_"),
      T::Fecha<&Datos::fechaHora>("FECHAHORA"),
      T::Propia(
          "CONCEPTO_", Tipo::Entero,
          [](const TMovimientoCaja& o) { return Entero(o.concepto_->GetConcepto()); }, NoSeCarga),
      T::De<&Datos::descripcion>("DESCRIPCION", kAnchoDescripcion),
      T::De<&Datos::referencia>("REFERENCIA", kAnchoReferencia),
      T::De<&Datos::importe>("IMPORTE"),
      T::Propia(
          "contado", Tipo::Doble, [](const TMovimientoCaja& o) { return Variant(o.contado_); },
          NoSeCarga),
      T::Propia(
          "tarjeta", Tipo::Doble, [](const TMovimientoCaja& o) { return Variant(o.tarjeta_); },
          NoSeCarga),
      T::Propia(
          "OTRASFP", Tipo::Doble,
          [](const TMovimientoCaja& o) { return Variant(o.otrasFP_->GetTotal()); }, NoSeCarga),
      // Always "N": the ERP's synchronisation picks up what this writes.
      T::Propia(
          "SINCRONIZADO", Tipo::Texto, [](const TMovimientoCaja&) { return Variant("N"); },
          NoSeCarga, columnas::Regla::Normal, 1),
      T::De<&Datos::ctaContable>("ctacontable", kAnchoCuenta),
      T::De<&Datos::contabilizado>("contabilizado", columnas::Regla::SiNo),
      T::Propia(
          "CLIENTE_", Tipo::Entero,
          [](const TMovimientoCaja& o) {
            // With no customer the Variant is empty, so CLIENTE_ is written as null.
            return o.cliente_ ? Entero(o.cliente_->GetCliente()) : Variant();
          },
          NoSeCarga),
      T::De<&Datos::tpvpcCecabank>("TPVPC_CECABANK", kAnchoCecabank),
  };

  // The table's own columns come first, followed by one count column per denomination. Width
  // checks and binding use the whole joined table.
  static constexpr auto kTabla = columnas::Juntar<TMovimientoCaja>(
      std::to_array(kPropias),
      Cantidades(std::make_index_sequence<TRecuentoSaldoFinal::kNumCantidades>()));

  // The statements as the ERP's other programs write them, a line of text
  // each.
  static constexpr const char* kTextoInsert =
      "INSERT INTO MOVIMIENTOCAJA (CAJA_, TURNO_, ALMACEN_, SERIE_, FECHA_APERTURA_, MOVIMIENTO_, "
      "FECHAHORA, CONCEPTO_, DESCRIPCION, REFERENCIA, IMPORTE, \n"
      "contado, tarjeta, OTRASFP, SINCRONIZADO, ctacontable, contabilizado, CLIENTE_, "
      "TPVPC_CECABANK, \n"
      "CANT001C, CANT002C, CANT005C, CANT010C, CANT020C, CANT050C, CANT001E, CANT002E, CANT005E, "
      "CANT010E, CANT020E, CANT050E, CANT100E, CANT200E, CANT500E)\n"
      "VALUES (:CAJA_, :TURNO_, :ALMACEN_, :SERIE_, :FECHA_APERTURA_, :MOVIMIENTO_, :FECHAHORA, "
      ":CONCEPTO_, :DESCRIPCION, :REFERENCIA, :IMPORTE, \n"
      ":contado, :tarjeta, :OTRASFP, :SINCRONIZADO, :ctacontable, :contabilizado, :CLIENTE_, "
      ":TPVPC_CECABANK, \n"
      ":CANT001C, :CANT002C, :CANT005C, :CANT010C, :CANT020C, :CANT050C, :CANT001E, :CANT002E, "
      ":CANT005E, :CANT010E, :CANT020E, :CANT050E, :CANT100E, :CANT200E, :CANT500E)";
  // The six key columns are bound from the same table as the set columns. None of them can change
  // here, but FECHAHORA can.
  static constexpr const char* kTextoUpdate =
      "UPDATE MOVIMIENTOCAJA SET FECHAHORA=:FECHAHORA, CONCEPTO_=:CONCEPTO_, "
      "DESCRIPCION=:DESCRIPCION, REFERENCIA=:REFERENCIA, IMPORTE=:IMPORTE, contado=:contado, \n"
      "tarjeta=:tarjeta, OTRASFP=:OTRASFP, SINCRONIZADO=:SINCRONIZADO, ctacontable=:ctacontable, "
      "contabilizado=:contabilizado, cliente_=:cliente_, TPVPC_CECABANK=:TPVPC_CECABANK, \n"
      "CANT001C = :CANT001C, CANT002C = :CANT002C,CANT005C = :CANT005C, CANT010C = :CANT010C, "
      "CANT020C = :CANT020C, CANT050C = :CANT050C, CANT001E = :CANT001E, CANT002E = :CANT002E, "
      "CANT005E = :CANT005E, CANT010E = :CANT010E, CANT020E = :CANT020E, CANT050E = :CANT050E, "
      "CANT100E = :CANT100E, CANT200E = :CANT200E, CANT500E = :CANT500E\n"
      "WHERE CAJA_=:CAJA_ AND TURNO_=:TURNO_ AND ALMACEN_=:ALMACEN_ AND SERIE_=:SERIE_ AND "
      "FECHA_APERTURA_=:FECHA_APERTURA_ AND MOVIMIENTO_=:MOVIMIENTO_";
  static inline const columnas::Registro kRegistroInsert{"MOVIMIENTOCAJA", "insert", kTextoInsert,
                                                         kTabla};
  static inline const columnas::Registro kRegistroUpdate{"MOVIMIENTOCAJA", "update", kTextoUpdate,
                                                         kTabla};
  // The concept join is required and the customer join is optional, so a movement without a
  // customer is still found. SetDatos reads the concept, NIF and nombre from this same row.
  static constexpr const char* kTextoSelect =
      "SELECT * FROM MOVIMIENTOCAJA M \n"
      "JOIN CONCEPTOMOVIMIENTOCAJA CM ON (M.CONCEPTO_=CM.CONCEPTO_) LEFT JOIN CLIENTE C ON "
      "C.CLIENTE_=M.CLIENTE_ \n"
      "WHERE SERIE_=:SERIE_ AND MOVIMIENTO_=:MOVIMIENTO_";
  // Numbers already used in the series, in ascending order, which PrimerNumeroLibre searches for a
  // gap.
  static constexpr const char* kTextoNumeros =
      "SELECT MOVIMIENTO_ FROM MOVIMIENTOCAJA WHERE SERIE_=:SERIE_ ORDER BY MOVIMIENTO_ ASC;";
  static constexpr const char* kTextoSerie = "SELECT SERIE_ FROM SERIE WHERE SERIE_ = :SERIE_";
  static constexpr const char* kTextoCartera =
      "SELECT * FROM MOVIMIENTOCARTERA M JOIN MOVIMIENTOCAJA CAJ ON "
      "CAJ.MOVIMIENTO_=M.MOVIMIENTOCAJA_ AND CAJ.SERIE_=M.SERIE_MOV_\n"
      "JOIN CONCEPTOMOVIMIENTOCAJA CM ON (CM.CONCEPTO_=CAJ.CONCEPTO_) LEFT JOIN CLIENTE C ON "
      "C.CLIENTE_=CAJ.CLIENTE_ \n"
      "WHERE M.MOVIMIENTOCAJA_=:MOV and m.serie_mov_=:serie_mov_\n"
      "ORDER BY M.VENCIMIENTO_, M.NUMERO ASC;";
  // A payment row with a null account shows its payment method's own account through COALESCE.
  static constexpr const char* kTextoFormasPago =
      "SELECT MFP.FORMAPAGO_,MFP.DESCFORMAPAGO AS DESCRIPCION, MFP.IMPORTE, "
      "COALESCE(MFP.CTACONTABLEFP, FP.CTACONTABLE) AS CTACONTABLE, FP.*\n"
      "FROM MOVIMIENTOCAJA_FP MFP JOIN FORMAPAGO FP ON MFP.FORMAPAGO_=FP.FORMAPAGO_\n"
      "WHERE MFP.SERIE_=:SERIE_ AND MFP.MOVIMIENTO_=:MOVIMIENTO_\n"
      "ORDER BY MFP.NUMERO ASC;";
  static constexpr const char* kTextoInsertFP =
      "INSERT INTO MOVIMIENTOCAJA_FP (SERIE_, MOVIMIENTO_, NUMERO, FORMAPAGO_, DESCFORMAPAGO, "
      "CTACONTABLEFP, IMPORTE) VALUES (:SERIE_, :MOVIMIENTO_, :NUMERO, :FORMAPAGO_, "
      ":DESCFORMAPAGO, :CTACONTABLEFP, :IMPORTE)";
  static constexpr const char* kTextoDeleteFP =
      "DELETE FROM MOVIMIENTOCAJA_FP WHERE SERIE_=:SERIE_ AND MOVIMIENTO_=:MOVIMIENTO_";
  // The payments' rows, bound by hand from the split.
  static inline const columnas::Registro kRegistroFP{"MOVIMIENTOCAJA_FP", "insert", kTextoInsertFP};
};

namespace {

// A payment method's account goes with the row only when it says something:
// a blank one leaves the method's own account to show through on loading.
bool CuentaEnBlanco(const std::string& cuenta) { return Trim(cuenta).empty(); }

}  // namespace

// The concept, count and payment split are owned by the movement. The set is only kept, and if it
// is null every call that needs the till throws.
TMovimientoCaja::TMovimientoCaja(TConjuntoMovimientosCaja* conjunto)
    : concepto_(std::make_unique<TConceptoMovimientoCaja>()),
      recuento_(std::make_unique<TRecuentoSaldoFinal>()),
      otrasFP_(std::make_unique<TConjuntoImportesFP>()),
      conjunto_(conjunto) {
  tabla_ = "MOVIMIENTOCAJA";
  campoClave_ = "MOVIMIENTO_";
  // The key MOVIMIENTO_ is numeric, an int32 handed out per series by Numerar.
  claveNumerica_ = true;
  titulo_ = "Movimiento caja";
  codigoObjeto_ = "MOVCAJ";
  Clear();
}

TMovimientoCaja::~TMovimientoCaja() = default;

// Throws when the movement has no set or its set has no shift, so every path through GetCaja fails
// there before any SQL runs.
TTurno& TMovimientoCaja::GetTurno() const {
  if (!conjunto_ || !conjunto_->GetTurno())
    throw Exception("El movimiento de caja no pertenece a ningún turno.");
  return *conjunto_->GetTurno();
}

TCaja& TMovimientoCaja::GetCaja() const { return GetTurno().GetCaja(); }

// Takes ownership of the customer; passing null makes CLIENTE_ null on the next write.
void TMovimientoCaja::SetCliente(std::unique_ptr<TCliente> cliente) {
  cliente_ = std::move(cliente);
}

// ---------------------------------------------------------------------------
// Browse operations on "movimiento_"

bool TMovimientoCaja::Locate() {
  // Positions the browse cursor on this movement's number; returns false when there is no browse.
  if (!browse_) return false;
  return browse_->Locate("movimiento_", Variant(d_.movimiento));
}

bool TMovimientoCaja::FindFirst() {
  // Unlike Next, Prior, First and Last, this loads the whole row through SetDatos.
  if (!browse_ || !browse_->FindFirst()) return false;
  SetDatos(*browse_);
  return true;
}

void TMovimientoCaja::BrowseLeido() {
  // Only the number is read; the rest of the movement stays as it was until Select or SetDatos.
  d_.movimiento = browse_->FieldByName("movimiento_").AsInteger();
}

bool TMovimientoCaja::Next() {
  if (!MoveBrowse(BrowseStep::Next)) return false;
  BrowseLeido();
  return true;
}

bool TMovimientoCaja::Prior() {
  if (!MoveBrowse(BrowseStep::Prior)) return false;
  BrowseLeido();
  return true;
}

bool TMovimientoCaja::First() {
  if (!MoveBrowse(BrowseStep::First)) return false;
  BrowseLeido();
  return true;
}

bool TMovimientoCaja::Last() {
  if (!MoveBrowse(BrowseStep::Last)) return false;
  BrowseLeido();
  return true;
}

// ---------------------------------------------------------------------------
// Fields

void TMovimientoCaja::Clear() {
  // Resetting Datos and setting the timestamp to now gives a new movement the current time unless
  // a row overrides it.
  d_ = Datos{};
  d_.fechaHora = Now();
  concepto_->Clear();
  recuento_->Clear();
  ClearMovimientosCartera();
  otrasFP_->Clear();
}

void TMovimientoCaja::SetOtrasFP(double importe) { otrasFP_->SetTotal(importe); }

void TMovimientoCaja::ClearMovimientosCartera() {
  // The movements are dropped before the dues they point into, so no movement is left holding a
  // freed due.
  movimientosCartera_.Clear();
  vencimientos_.clear();
}

TMovimientoCartera* TMovimientoCaja::AddMovimientoCartera(
    std::unique_ptr<TMovimientoCartera> movimiento) {
  // The back-link is set before the list takes ownership; the returned pointer belongs to the
  // list.
  movimiento->SetMovimientoCaja(this);
  return movimientosCartera_.Add(std::move(movimiento));
}

void TMovimientoCaja::SetDatos(db::Command& row) {
  d_.movimiento = row.FieldByName("Movimiento_").AsInteger();
  d_.fechaHora = row.FieldByName("FechaHora").AsDateTime();

  // The concept is read from the same joined row, and the movement type is copied from it.
  concepto_->SetConcepto(row.FieldByName("Concepto_").AsInteger());
  concepto_->SetDatos(row);
  d_.tipoMovimiento = concepto_->GetTipoMovimiento();

  d_.descripcion = row.FieldByName("Descripcion").AsString();
  d_.referencia = row.FieldByName("Referencia").AsString();
  d_.importe = row.FieldByName("Importe").AsDouble();
  contado_ = row.FieldByName("Contado").AsDouble();
  for (size_t i = 0; i < TRecuentoSaldoFinal::kNumCantidades; ++i)
    recuento_->SetCantidad(i, row.FieldByName(TRecuentoSaldoFinal::kColumnas[i]).AsInteger());
  tarjeta_ = row.FieldByName("Tarjeta").AsDouble();
  // Only "S" counts as posted; any other value, null included, gives false.
  d_.contabilizado = row.FieldByName("CONTABILIZADO").AsString() == "S";
  d_.ctaContable = row.FieldByName("CTACONTABLE").AsString();

  // A customer is built only when CLIENTE_ is not null, from the joined CLIENTE columns NIF and
  // nombre.
  if (const db::Field& cliente = row.FieldByName("CLIENTE_"); !cliente.IsNull()) {
    auto nuevo = std::make_unique<TCliente>();
    nuevo->SetCliente(cliente.AsInteger());
    nuevo->SetNIF(row.FieldByName("NIF").AsString());
    nuevo->SetNombre(row.FieldByName("nombre").AsString());
    cliente_ = std::move(nuevo);
  }

  // Older databases lack the card-payment column.
  rowfields::ReadText(row, "TPVPC_CECABANK", d_.tpvpcCecabank);
}

// ---------------------------------------------------------------------------
// Numbering

Variant TMovimientoCaja::GetSiguienteCodigo(db::Query& query) {
  const int32_t serie = GetCaja().GetSerie().GetSerie();
  // The lambda binds SERIE_ each time the used-numbers query is opened.
  const TNumerosUsados usados{Columnas::kTextoNumeros, "", [serie](db::Command& q) {
                                q.ParamByName("SERIE_").SetInteger(serie);
                              }};
  // Numbers may run from 1 to the largest int32; once none is free, the error names the series.
  const TTramoLibre tramo{1, std::numeric_limits<int32_t>::max(),
                          "No quedan números libres para movimientos de caja en la serie " +
                              std::to_string(serie) + "."};
  return Variant(static_cast<int>(TNumeracion::PrimerNumeroLibre(query, usados, tramo)));
}

int32_t TMovimientoCaja::Numerar(db::Statement& sql) {
  TSerie& serie = GetCaja().GetSerie();
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  // Without the series row the counter could not follow the number, and two
  // movements would be given the same one: refuse before writing anything.
  query.SetSQL(Columnas::kTextoSerie);
  query.ParamByName("SERIE_").SetInteger(serie.GetSerie());
  const bool existe = query.OpenFirst();
  query.Close();
  if (!existe)
    throw Exception("No existe la serie " + std::to_string(serie.GetSerie()) + " de la caja.");

  // The lock keeps a second till numbering in this series waiting until
  // this transaction ends, so both cannot take the same gap.
  TNumeracion().BloquearSerie(serie, query);
  const int32_t numero = GetSiguienteCodigo(query).AsInteger();
  // The series counter is set to one past the number taken, and the value returned is read back
  // from the counter. For example, number 7 sets the counter to 8, and if it holds 8 the movement
  // gets 7.
  serie.SetSigMovimientoCaja(sql, numero + 1);
  return serie.GetContador(TSerie::Contador::SIGMOVIMIENTOCAJA) - 1;
}

// ---------------------------------------------------------------------------
// Storage

void TMovimientoCaja::CheckAnchos() const {
  // Checks the movement's own columns first, then each payment's description (40) and account (20)
  // as they will be stored in MOVIMIENTOCAJA_FP.
  columnas::CheckAnchos<TMovimientoCaja>(Columnas::kTabla, *this, Columnas::kTextoInsert);
  for (int i = 0; i < otrasFP_->Count(); ++i) {
    const TFormaPago& fp = otrasFP_->GetItem(i)->formaPago;
    columnwidth::Check(fp.GetDescripcion(), Columnas::kAnchoDescFormaPago, "DESCFORMAPAGO");
    columnwidth::Check(fp.GetCtaContable(), Columnas::kAnchoCuenta, "CTACONTABLEFP");
  }
}

int TMovimientoCaja::Insert(db::Statement& sql) {
  // Everything that can be refused is refused before the first statement:
  // the chain to the till, the widths, the dues of the portfolio movements.
  GetCaja();
  CheckAnchos();
  for (const TMovimientoCartera& m : movimientosCartera_)
    if (!m.GetVencimiento())
      throw Exception("Un movimiento de cartera del movimiento de caja no tiene vencimiento.");

  // One savepoint for the call: a failure part-way takes back the counter
  // and whatever rows were written before it.
  db::PuntoGuardado punto(*sql.GetTransaction());
  // The old number is restored on any failure so the object never keeps a number whose row was
  // rolled back.
  const int32_t anterior = d_.movimiento;
  try {
    d_.movimiento = Numerar(sql);
    sql.SetSQL(Columnas::kTextoInsert);
    columnas::AsignarParametros<TMovimientoCaja>(Columnas::kTabla, *this, sql);
    const int rows = ExecuteAndClose(sql);
    // Portfolio movements and payment rows need the number just assigned, so they come after the
    // movement's row.
    InsertMovimientosCartera(sql);
    InsertFormasPago(sql);
    // The savepoint is released only after every row has been written.
    punto.Release();
    SetFlags(false, false, false);
    return rows;
  } catch (...) {
    d_.movimiento = anterior;
    throw;
  }
}

int TMovimientoCaja::InsertMovimientosCartera(db::Statement& sql) {
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  int rows = 0;
  for (TMovimientoCartera& m : movimientosCartera_) {
    // Each portfolio movement takes its next number within the same transaction just before its
    // own insert.
    m.SetNumero(m.GetSiguienteNumero(query));
    rows += m.Insert(sql);
  }
  return rows;
}

int TMovimientoCaja::InsertFormasPago(db::Statement& sql) {
  const int32_t serie = GetCaja().GetSerie().GetSerie();
  int rows = 0;
  for (int i = 0; i < otrasFP_->Count(); ++i) {
    const TImporteFP& item = *otrasFP_->GetItem(i);
    sql.SetSQL(Columnas::kTextoInsertFP);
    sql.ParamByName("SERIE_").SetInteger(serie);
    sql.ParamByName("MOVIMIENTO_").SetInteger(d_.movimiento);
    // The number is the payment's position as text: the first is "0", the second "1".
    sql.ParamByName("NUMERO").SetString(std::to_string(i));
    sql.ParamByName("FORMAPAGO_").SetInteger(item.formaPago.GetFormaPago());
    sql.ParamByName("DESCFORMAPAGO").SetString(item.formaPago.GetDescripcion());
    const std::string& cuenta = item.formaPago.GetCtaContable();
    // A blank account, spaces included, is written as NULL so that loading shows the payment
    // method's account.
    if (CuentaEnBlanco(cuenta))
      sql.ParamByName("CTACONTABLEFP").SetNull();
    else
      sql.ParamByName("CTACONTABLEFP").SetString(cuenta);
    sql.ParamByName("IMPORTE").SetDouble(item.importe);
    ExecuteAndClose(sql);
    ++rows;
  }
  return rows;
}

void TMovimientoCaja::DeleteFormasPago(db::Statement& sql) {
  sql.SetSQL(Columnas::kTextoDeleteFP);
  // Deletes every payment row of this movement in its series, whatever their number.
  sql.ParamByName("SERIE_").SetInteger(GetCaja().GetSerie().GetSerie());
  sql.ParamByName("MOVIMIENTO_").SetInteger(d_.movimiento);
  ExecuteAndClose(sql);
}

int TMovimientoCaja::Update(db::Statement& sql) {
  GetCaja();
  CheckAnchos();
  // Unlike Insert, the number is not touched, so a failure needs no restore; the savepoint alone
  // takes back the rows.
  db::PuntoGuardado punto(*sql.GetTransaction());
  sql.SetSQL(Columnas::kTextoUpdate);
  columnas::AsignarParametros<TMovimientoCaja>(Columnas::kTabla, *this, sql);
  const int rows = ExecuteAndClose(sql);
  // The payment rows are replaced as a whole: all are deleted, then the current split is inserted.
  satelite::Sincronizar(
      *otrasFP_, sql,
      satelite::ReemplazarTodas{.borrarTodas = [this](db::Statement& s) { DeleteFormasPago(s); },
                                .insertar = [this](db::Statement& s) { InsertFormasPago(s); }});
  punto.Release();
  SetFlags(false, false, true);
  return rows;
}

int TMovimientoCaja::Select(db::Query& query) {
  const int32_t serie = GetCaja().GetSerie().GetSerie();
  query.SetSQL(Columnas::kTextoSelect);
  query.ParamByName("SERIE_").SetInteger(serie);
  query.ParamByName("MOVIMIENTO_").SetInteger(d_.movimiento);
  // Returns 1 when the row exists and 0 when it does not; the row is loaded only in the first
  // case.
  const int result = query.OpenFirst() ? 1 : 0;
  if (result) SetDatos(query);
  query.Close();
  // The query is closed before it is reused for the portfolio movements and then for the payments.
  LoadMovimientosCartera(query, serie);
  LoadFormasPago(query);
  return result;
}

int TMovimientoCaja::LoadMovimientosCartera(db::Query& query, int32_t serie) {
  // Clearing first keeps repeated loads from piling up movements and dues.
  ClearMovimientosCartera();
  query.SetSQL(Columnas::kTextoCartera);
  query.ParamByName("MOV").SetInteger(d_.movimiento);
  query.ParamByName("serie_mov_").SetInteger(serie);
  return query.ForEachRow([&](db::Query& fila) {
    auto movimiento = std::make_unique<TMovimientoCartera>();
    // Each row gives a portfolio movement and a due that only knows its code; the movement points
    // to that due, which the cash movement owns.
    movimiento->SetDatos(fila);
    // The movement refers to its due; the cash movement owns a point-of-sale
    // due for each, of which only the code is known here.
    auto vencimiento = std::make_unique<TVencimientoTPV>();
    vencimiento->SetVencimiento(fila.FieldByName("VENCIMIENTO_").AsInteger());
    movimiento->SetVencimiento(vencimiento.get());
    vencimientos_.push_back(std::move(vencimiento));
    AddMovimientoCartera(std::move(movimiento));
    // Returning true keeps ForEachRow going through every row.
    return true;
  });
}

int TMovimientoCaja::LoadFormasPago(db::Query& query) {
  // The total is set to zero before the rows are added, so it starts from nothing and is built up
  // from the stored amounts.
  otrasFP_->Clear();
  otrasFP_->SetTotal(0);
  query.SetSQL(Columnas::kTextoFormasPago);
  query.ParamByName("SERIE_").SetInteger(GetCaja().GetSerie().GetSerie());
  query.ParamByName("MOVIMIENTO_").SetInteger(d_.movimiento);
  return query.ForEachRow([&](db::Query& fila) {
    otrasFP_->AddImporte(fila, fila.FieldByName("IMPORTE").AsDouble());
    return true;
  });
}

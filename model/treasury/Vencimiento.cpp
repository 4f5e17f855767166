/*
 * Writes, reads and deletes dues in VENCIMIENTO and keeps each due's movements in
 * MOVIMIENTOCARTERA. A single column table drives loading, parameter binding and width checks.
 * Insert takes a free number, then writes the due, its opening movement and its kind's row inside
 * a savepoint, and the numbering may run that more than once. Movements are always made by the
 * due's kind: payable for 'P' and 'B', receivable otherwise. Applying an amount adds a movement
 * and marks the due settled once its debits and credits match. The remaining helpers are shared
 * with the kinds' own tables: free numbers, balances, and single letters or positive numbers
 * stored as NULL when absent.
 */
#include "model/treasury/Vencimiento.h"

#include "model/core/Columnas.h"
#include "model/core/Numeracion.h"
#include "model/core/RowFields.h"
#include "model/parties/Vendedor.h"
#include "model/treasury/MvtoCarteraCobro.h"
#include "model/treasury/MvtoCarteraPago.h"
#include "platform/core/FormatSettings.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogService.h"
#include "util/uStringsUtils.h"

// Binding and width checks use every column here, but loading takes only the kCarga list. TIPO is
// written from the kind's GetTipo and never loaded, and the salesperson is read by SetDatos
// itself.
struct TVencimiento::Columnas {
  using T = columnas::Campos<TVencimiento>;
  using C = columnas::Columna<TVencimiento>;
  using R = columnas::Regla;

  static Variant Tipo(const TVencimiento& v) { return Variant(std::string(1, v.GetTipo())); }
  static Variant Estado(const TVencimiento& v) {
    // A zero letter is written as an empty text, so an unset state does not reach the row as a
    // character.
    return Variant(v.ESTADO ? std::string(1, v.ESTADO) : std::string());
  }
  static void SetEstado(TVencimiento& v, const Variant& valor) {
    const std::string texto = valor.IsNull() ? std::string() : valor.AsString();
    // NULL and empty both read back as the zero letter; a longer text keeps only its first
    // character.
    v.ESTADO = texto.empty() ? '\0' : texto[0];
  }
  // The code comes from the due's own salesperson object, which SetDatos may have filled from the
  // movement's salesperson instead.
  static Variant Vendedor(const TVencimiento& v) { return Variant(v.vendedor_->Vendedor); }

  static constexpr C kTabla[] = {
      T::De<&TVencimiento::VENCIMIENTO_>("VENCIMIENTO_"),
      T::Propia("TIPO", columnas::Tipo::Texto, Tipo, nullptr, R::Normal, 1).SinCarga(),
      T::Fecha<&TVencimiento::FECHA>("FECHA"),
      T::De<&TVencimiento::CONCEPTO>("CONCEPTO", 100),
      T::De<&TVencimiento::IMPORTE>("IMPORTE"),
      T::Propia("ESTADO", columnas::Tipo::Texto, Estado, SetEstado, R::Normal, 1),
      T::De<&TVencimiento::REMESADO>("REMESADO", R::SiNo),
      T::De<&TVencimiento::TIPOPAGO>("TIPOPAGO", 2),
      T::De<&TVencimiento::CONTABILIZADO>("CONTABILIZADO", R::SiNo),
      T::De<&TVencimiento::REFERENCIA>("REFERENCIA", 50),
      T::De<&TVencimiento::DEVUELTO>("DEVUELTO", R::SiNo),
      T::Propia("VENDEDOR_", columnas::Tipo::Texto, Vendedor, nullptr, R::NuloSiVacio, 10)
          .SinCarga(),
  };
  // Loaded by SetDatos; NUMERO comes from the kind's table through the view or
  // the join.
  static constexpr const char* kCarga[] = {"VENCIMIENTO_",  "FECHA",      "CONCEPTO", "IMPORTE",
                                           "TIPOPAGO",      "REFERENCIA", "ESTADO",   "REMESADO",
                                           "CONTABILIZADO", "DEVUELTO"};
  static constexpr const char* kTextoInsert =
      "INSERT INTO VENCIMIENTO (VENCIMIENTO_,TIPO,FECHA,CONCEPTO,IMPORTE,ESTADO,REMESADO,TIPOPAGO,"
      "CONTABILIZADO,REFERENCIA,DEVUELTO, VENDEDOR_) VALUES (:VENCIMIENTO_,:TIPO,:FECHA,:CONCEPTO,"
      ":IMPORTE,:ESTADO,:REMESADO,:TIPOPAGO,:CONTABILIZADO,:REFERENCIA,:DEVUELTO, :VENDEDOR_)";
  static constexpr const char* kTextoUpdate =
      "UPDATE VENCIMIENTO SET TIPO=:TIPO,FECHA=:FECHA,CONCEPTO=:CONCEPTO,IMPORTE=:IMPORTE,"
      "ESTADO=:ESTADO,TIPOPAGO=:TIPOPAGO,CONTABILIZADO=:CONTABILIZADO, REFERENCIA=:REFERENCIA, "
      "DEVUELTO=:DEVUELTO, VENDEDOR_=:VENDEDOR_ WHERE VENCIMIENTO_=:VENCIMIENTO_";
  static inline const columnas::Registro kRegistroInsert{"VENCIMIENTO", "insert", kTextoInsert,
                                                         kTabla};
  // The remitted flag is the remittances' business: an update leaves it.
  static inline const columnas::Registro kRegistroUpdate{"VENCIMIENTO", "update", kTextoUpdate,
                                                         kTabla};
  static constexpr const char* kTextoDelete =
      "DELETE FROM VENCIMIENTO WHERE VENCIMIENTO_=:VENCIMIENTO_";
  static constexpr const char* kTextoExists =
      "SELECT VENCIMIENTO_ FROM VENCIMIENTO WHERE VENCIMIENTO_ = :VENCIMIENTO_";
  // Every stored number, in ascending order, as the free-number walk in PrimerLibre reads them.
  static constexpr const char* kTextoNumeros =
      "SELECT vencimiento_ FROM vencimiento ORDER BY vencimiento_ ASC;";
  // A LEFT join, so a movement whose concept row is missing still loads. The concept is matched on
  // both code and kind, because a code alone may belong to either side.
  static constexpr const char* kTextoMovimientos =
      "SELECT * FROM MOVIMIENTOCARTERA M \n"
      "LEFT OUTER JOIN CONCEPTOCARTERA C \n"
      "ON M.CONCEPTO_=C.CONCEPTO_ AND M.TIPO_=C.TIPO_ \n"
      "WHERE M.VENCIMIENTO_=:VENCIMIENTO_\n"
      "ORDER BY NUMERO ASC;";
  static constexpr const char* kTextoSaldado =
      "SELECT SUM(DEBE) AS DEBE, SUM(HABER) AS HABER\n"
      "FROM MOVIMIENTOCARTERA\n"
      "WHERE VENCIMIENTO_=:VENCIMIENTO_";
};

const std::string& TVencimiento::GetCodigoVendedor() const { return vendedor_->Vendedor; }

TVencimiento::TVencimiento() : vendedor_(std::make_unique<TVendedor>()) {}

TVencimiento::~TVencimiento() = default;

// Only 'P' and 'B' are creditor kinds. 'C', 'T', 'A' and the zero kind all count as debtor.
bool TVencimiento::EsDeudor() const {
  const char tipo = GetTipo();
  return tipo != 'P' && tipo != 'B';
}

std::unique_ptr<TMovimientoCartera> TVencimiento::NuevoMovimiento() const {
  if (!EsDeudor()) return std::make_unique<TMvtoCarteraPago>();
  return std::make_unique<TMvtoCarteraCobro>();
}

// The opening movement is always number 1 and carries the full amount. A debtor due of 100 opens
// with a debit of 100, so later credits bring it to balance; a creditor due opens with a credit
// instead.
std::unique_ptr<TMovimientoCartera> TVencimiento::CreateMovimientoInicial() {
  std::unique_ptr<TMovimientoCartera> movimiento = NuevoMovimiento();
  movimiento->SetFecha(FECHA);
  movimiento->SetTextoConcepto(CONCEPTO);
  movimiento->SetNumero(1);
  if (EsDeudor())
    movimiento->SetDebe(IMPORTE);
  else
    movimiento->SetHaber(IMPORTE);
  movimiento->SetVencimiento(this);
  return movimiento;
}

int32_t TVencimiento::PrimerLibre(db::Query& query, const std::string& texto,
                                  const std::function<void(db::Command&)>& parametros) {
  // With the walk described below and stored numbers 1, 2 and 4, the candidate moves from 1 to 2,
  // then to 3, and stops, giving 3.
  TNumerosUsados usados{texto, "", parametros};
  // The walk the dues always made: every stored number at or below the
  // candidate moves it on.
  TTramoLibre tramo{1, 2147483647, "No quedan números de vencimiento libres."};
  tramo.repetidosGastan = true;
  return static_cast<int32_t>(TNumeracion::PrimerNumeroLibre(query, usados, tramo));
}

Variant TVencimiento::GetSiguienteCodigo(db::Query& query) {
  // The numbers query binds nothing, so the parameter step is empty.
  return Variant(PrimerLibre(query, Columnas::kTextoNumeros, [](db::Command&) {}));
}

bool TVencimiento::Exists(db::Query& query) {
  query.SetSQL(Columnas::kTextoExists);
  query.ParamByName("VENCIMIENTO_").SetInteger(VENCIMIENTO_);
  query.Open();
  // The query is closed before returning, so the caller can reuse it for the next statement.
  const bool existe = !query.IsEmpty();
  query.Close();
  return existe;
}

void TVencimiento::SetDatos(db::Command& row) {
  columnas::CargarColumnas<TVencimiento>(Columnas::kTabla, *this, row, Columnas::kCarga);
  // NUMERO is taken only when the row carries it and it is not NULL; otherwise the current value
  // stays.
  if (db::Field* f = rowfields::Find(row, "NUMERO"); f && !f->IsNull())
    NUMERO = static_cast<int16_t>(f->AsInteger());
  // A join that carries the movement's salesperson beside the due's own gives
  // that one; NULL there leaves the code alone.
  if (db::Field* mov = rowfields::Find(row, "MOV_VENDEDOR_")) {
    if (!mov->IsNull()) vendedor_->SetVendedor(mov->AsString());
  } else if (db::Field* f = rowfields::Find(row, "VENDEDOR_"); f && !f->IsNull()) {
    vendedor_->SetVendedor(f->AsString());
  }
  SetFlags(false, false, true);
}

// The caption used by the numbering retries, with a fallback when the kind set no title.
std::string TVencimiento::TituloNumeracion() const {
  return titulo_.empty() ? std::string("vencimiento") : titulo_;
}

int TVencimiento::InsertVencimiento(db::Statement& sql, db::Query& query) {
  // A zero number or one already stored is replaced by the first free one, so a caller's number
  // survives only if it is free.
  if (VENCIMIENTO_ == 0 || Exists(query)) VENCIMIENTO_ = GetSiguienteCodigo(query).AsInteger();
  sql.SetSQL(Columnas::kTextoInsert);
  columnas::AsignarParametros<TVencimiento>(Columnas::kTabla, *this, sql);
  return sql.Execute();
}

int TVencimiento::Insert(db::Statement& sql) {
  CheckInsert();
  // Every text is checked before the first statement: a long one must not
  // leave half a due behind.
  columnas::CheckAnchos<TVencimiento>(Columnas::kTabla, *this, Columnas::kTextoInsert);
  int rows = 0;
  // The body may run again on a numbering clash. That is why it rebuilds everything it adds, and
  // why the savepoint is released only after every step has succeeded.
  TNumeracion().ConReintentos(TituloNumeracion(), [&] {
    db::PuntoGuardado punto(*sql.GetTransaction());
    // The query shares the statement's transaction, so the number search and the existence check
    // see rows written earlier in the same transaction.
    db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
    rows = InsertVencimiento(sql, query);
    // Clearing first keeps a retried attempt from leaving a second opening movement in the list.
    ClearMovimientos();
    TMovimientoCartera* inicial = movimientos_.Add(CreateMovimientoInicial());
    inicial->SetVencimiento(this);
    inicial->Insert(sql);
    const int fila = InsertFila(sql);
    // A negative result from the kind's row keeps the due's own row count as the return value.
    if (fila >= 0) rows = fila;
    punto.Release();
  });
  SetFlags(false, false, false);
  return rows;
}

// Returning 0 makes a refusal look like a delete that removed no rows.
int TVencimiento::Rehusar(const std::string& titulo, const std::string& texto) {
  ui::ShowMessage(titulo, texto, ui::MsgIcon::Warning, ui::mbOK);
  return 0;
}

int TVencimiento::Delete(db::Statement& sql) {
  constexpr const char* kTitulo = "Eliminar vencimiento";
  // The remitted check comes before the booked one. Due 42 shows as "(0000042)" in either message.
  if (REMESADO)
    return Rehusar(kTitulo, "No se puede eliminar un vencimiento remesado (" +
                                NumeroVencimientoTexto(VENCIMIENTO_) + ")");
  if (CONTABILIZADO)
    return Rehusar(kTitulo, "No se puede eliminar un vencimiento contabilizado (" +
                                NumeroVencimientoTexto(VENCIMIENTO_) + ")");
  const int rows = BorrarConVencimiento(sql, Columnas::kTextoDelete);
  SetFlags(false, false, false);
  return rows;
}

// Runs any statement whose only parameter is :VENCIMIENTO_, bound to this due's number.
int TVencimiento::BorrarConVencimiento(db::Statement& sql, const char* texto) const {
  sql.SetSQL(texto);
  sql.ParamByName("VENCIMIENTO_").SetInteger(VENCIMIENTO_);
  return sql.Execute();
}

int TVencimiento::Update(db::Statement& sql) {
  sql.SetSQL(Columnas::kTextoUpdate);
  columnas::AsignarParametros<TVencimiento>(Columnas::kTabla, *this, sql);
  const int rows = sql.Execute();
  SetFlags(false, false, true);
  return rows;
}

int TVencimiento::LoadMovimientos(db::Query& query) {
  // The list is emptied first so that a reload does not duplicate movements. Each row's movement
  // kind follows the due's kind, not the row's TIPO_.
  ClearMovimientos();
  query.SetSQL(Columnas::kTextoMovimientos);
  query.ParamByName("VENCIMIENTO_").SetInteger(VENCIMIENTO_);
  return query.ForEachRow([this](db::Query& row) {
    TMovimientoCartera* movimiento = movimientos_.Add(NuevoMovimiento());
    movimiento->SetDatos(row);
    movimiento->SetVencimiento(this);
  });
}

void TVencimiento::AddMovimiento(db::Query& query, const TMovimientoCartera& origen,
                                 double importe) {
  // A due with no loaded movements takes nothing.
  if (movimientos_.Empty()) return;
  TVencimiento* vencimiento = movimientos_.Get(0)->GetVencimiento();
  // The movement goes to the due of the first loaded movement, falling back to this due when that
  // movement has none.
  if (!vencimiento) vencimiento = this;
  TMovimientoCartera* movimiento = vencimiento->movimientos_.Add(NuevoMovimiento());
  movimiento->SetVencimiento(vencimiento);
  // The new movement takes the lowest number its due leaves free.
  movimiento->SetNumero(movimiento->GetSiguienteNumero(query));
  movimiento->SetFecha(origen.GetFecha());
  // Only the code: the new movement keeps its kind's side, so a receivable
  // due takes the amount as a credit and a payable one as a debit.
  movimiento->SetConcepto(origen.GetConcepto());
  movimiento->SetTextoConcepto(origen.GetTextoConcepto());
  movimiento->SetContrapartida(origen.GetContrapartida());
  movimiento->SetImporte(importe);
  // Without an origin due, the due reference stays 0; the number reference is always copied.
  if (origen.GetVencimiento()) movimiento->SetVtoRef(origen.GetVencimiento()->GetVencimiento());
  movimiento->SetNumRef(origen.GetNumero());
  movimiento->SetSubtipo('F');
  db::Statement sql(*query.GetDatabase(), *query.GetTransaction());
  movimiento->Insert(sql);
  // The statement shares the query's database and transaction, so the sums read back include the
  // movement just inserted.
  if (vencimiento->IsSaldado(query)) vencimiento->MarcarSaldado(sql);
}

bool TVencimiento::Sumas(db::Query& query, const char* texto, const char* primera,
                         const char* segunda, double& a, double& b) const {
  query.SetSQL(texto);
  query.ParamByName("VENCIMIENTO_").SetInteger(VENCIMIENTO_);
  query.Open();
  // No row leaves both outputs untouched.
  if (query.IsEmpty()) {
    query.Close();
    return false;
  }
  const db::Field& fa = query.FieldByName(primera);
  const db::Field& fb = query.FieldByName(segunda);
  // A NULL sum is written out as 0, yet the call still returns false.
  const bool nulos = fa.IsNull() || fb.IsNull();
  a = fa.IsNull() ? 0 : fa.AsDouble();
  b = fb.IsNull() ? 0 : fb.AsDouble();
  query.Close();
  return !nulos;
}

bool TVencimiento::IsSaldado(db::Query& query) {
  double debe = 0;
  double haber = 0;
  // SUM over no rows gives NULL: a due without movements is not settled.
  if (!Sumas(query, Columnas::kTextoSaldado, "DEBE", "HABER", debe, haber)) return false;
  // The sums are compared as texts rounded to two decimals, so a debit of 100.004 and a credit of
  // 100.00 both give "100.00" and count as settled.
  return FormatFloat("#0.00", debe) == FormatFloat("#0.00", haber);
}

double TVencimiento::GetSumaUsado(db::Query& query, int32_t tipoDoc, int32_t serieDoc,
                                  int32_t numDoc, int32_t factura, char es) {
  query.SetSQL(
      "SELECT SUM(IMPORTE_REF) AS SUMA_USADO\n"
      "FROM REFERENCIASVTO WHERE\n"
      "VENCIMIENTO_=:VENCIMIENTO_ AND SERIE_REF=:SERIEDOC AND ES=:ES AND ");
  // A document number above zero selects by document type and number; otherwise an invoice above
  // zero selects by invoice.
  if (numDoc > 0)
    query.AddSQL("TIPO_REF=:TIPODOC AND NUMDOC_REF=:NUMDOC ");
  else if (factura > 0)
    query.AddSQL("FACTURA_REF=:FACTURA ");
  query.ParamByName("VENCIMIENTO_").SetInteger(VENCIMIENTO_);
  query.ParamByName("SERIEDOC").SetInteger(serieDoc);
  query.ParamByName("ES").SetString(std::string(1, es));
  if (numDoc > 0) {
    query.ParamByName("TIPODOC").SetInteger(tipoDoc);
    query.ParamByName("NUMDOC").SetInteger(numDoc);
  } else if (factura > 0) {
    query.ParamByName("FACTURA").SetInteger(factura);
  }
  query.Open();
  double suma = 0;
  // No matching rows give a NULL sum, which returns 0.
  if (!query.IsEmpty() && !query.FieldByName("SUMA_USADO").IsNull())
    suma = query.FieldByName("SUMA_USADO").AsDouble();
  query.Close();
  return suma;
}

char TVencimiento::Letra(const db::Field& field) {
  // NULL and empty text both give the zero letter, the value AsignarLetra writes back as NULL.
  if (field.IsNull()) return 0;
  const std::string texto = field.AsString();
  return texto.empty() ? '\0' : texto[0];
}

void TVencimiento::AsignarLetra(db::Command& sql, const char* nombre, char letra) {
  if (letra)
    sql.ParamByName(nombre).SetString(std::string(1, letra));
  else
    sql.ParamByName(nombre).SetNull();
}

void TVencimiento::AsignarPositivo(db::Command& sql, const char* nombre, int64_t valor) {
  // Zero and negative values go as NULL: 0 is stored as NULL, 5 as 5.
  if (valor > 0)
    sql.ParamByName(nombre).SetInteger(valor);
  else
    sql.ParamByName(nombre).SetNull();
}

// The text must take :VENCIMIENTO_ and return suma_debe and suma_haber.
double TVencimiento::Saldo(db::Query& query, const char* texto, bool deudor) const {
  query.SetSQL(texto);
  query.ParamByName("VENCIMIENTO_").SetInteger(VENCIMIENTO_);
  query.Open();
  if (query.IsEmpty()) {
    query.Close();
    return 0;
  }
  const db::Field& fd = query.FieldByName("suma_debe");
  const db::Field& fh = query.FieldByName("suma_haber");
  const double debe = RoundDecimales(fd.IsNull() ? 0 : fd.AsDouble(), 2);
  const double haber = RoundDecimales(fh.IsNull() ? 0 : fh.AsDouble(), 2);
  query.Close();
  // Each sum is rounded to two decimals first. With a debit of 100 and a credit of 40, a debtor
  // due gets 60 and a creditor due gets -60; no row gives 0.
  return deudor ? debe - haber : haber - debe;
}

// Lets the kinds search free numbers with their own query text and parameters, using the same walk
// and range as the dues.
int32_t TVencimiento::NumeroLibre(db::Query& query, const char* texto,
                                  const std::function<void(db::Command&)>& parametros) {
  return PrimerLibre(query, texto, parametros);
}

/*
 * Shared base for the point-of-sale documents, parameterised by a TTablas that names the
 * payment-row table, the document-number column and the due's concept prefix. It owns the sale
 * lines and the payment split and exposes them through the base pointers. Each query text is built
 * from tablas_, and BindDocumento or BindNumeroSerie bind the number, the series and, for due
 * links, the till. Closing a sale runs InsertCobro: the customer's balance is reread, the due is
 * inserted and charged, then the payment rows are written. Stock and rebates move per line with a
 * sign, so a revert takes back what an apply moved.
 */
#include "model/pos/DocumentoTPV.h"

#include <string>
#include <vector>

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/ConjuntoDesgloses.h"
#include "model/articles/Desglose.h"
#include "model/articles/ExtraArticulo.h"
#include "model/articles/Familia.h"
#include "model/articles/Grupo.h"
#include "model/articles/Kit.h"
#include "model/articles/SubFamilia.h"
#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/core/ListaPropia.h"
#include "model/core/Numeracion.h"
#include "model/core/Serie.h"
#include "model/invoices/LineaVenta.h"
#include "model/parties/Cliente.h"
#include "model/pos/Caja.h"
#include "model/pos/MenuTPV.h"
#include "model/pos/TicketBai.h"
#include "model/pos/Turno.h"
#include "model/pricing/Rapel.h"
#include "model/treasury/ConjuntoImportesFP.h"
#include "model/treasury/VencimientoTPV.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "util/uStringsUtils.h"

namespace {

// Payment rows of the document. For example, alias P gives P.FORMAPAGO_, P.DESCFORMAPAGO AS
// DESCRIPCION and P.IMPORTE; the row's own account is returned when set, and the payment method's
// CTACONTABLE otherwise.
std::string TextoLoadFormasPago(const TDocumentoTPV::TTablas& t) {
  const std::string a = t.aliasFP;
  return "SELECT " + a + ".FORMAPAGO_," + a + ".DESCFORMAPAGO AS DESCRIPCION, " + a +
         ".IMPORTE, COALESCE(" + a + ".CTACONTABLEFP, FP.CTACONTABLE) AS CTACONTABLE, FP.*\n" +
         "FROM " + t.tablaFP + " " + a + " JOIN FORMAPAGO FP ON " + a +
         ".FORMAPAGO_=FP.FORMAPAGO_\n" + "WHERE " + a + ".SERIE_=:SERIE_ AND " + a + "." +
         t.columnaDocumento + "=:NUMERO_DOC\n" + "ORDER BY " + a + ".NUMERO ASC;";
}

// The number goes under the table's own column but always through the NUMERO_DOC parameter, so one
// binding serves both documents.
std::string TextoInsertFormasPago(const TDocumentoTPV::TTablas& t) {
  const std::string c = t.columnaDocumento;
  return std::string("INSERT INTO ") + t.tablaFP + " (SERIE_, " + c +
         ", NUMERO, FORMAPAGO_, DESCFORMAPAGO, CTACONTABLEFP, IMPORTE) VALUES (:SERIE_, "
         ":NUMERO_DOC, :NUMERO, :FORMAPAGO_, :DESCFORMAPAGO, :CTACONTABLEFP, :IMPORTE)";
}

// The payment rows, bound by hand from the split; the same in both
// documents' tables but for the number's column.
const columnas::Registro kRegistroTicketFP{TDocumentoTPV::kTablasTicket.tablaFP, "insert",
                                           TextoInsertFormasPago(TDocumentoTPV::kTablasTicket)};
const columnas::Registro kRegistroFacturaFP{
    TDocumentoTPV::kTablasFacturaTPV.tablaFP, "insert",
    TextoInsertFormasPago(TDocumentoTPV::kTablasFacturaTPV)};

// Matches by series and number only; the due queries below also match the till.
std::string TextoDeleteFormasPago(const TDocumentoTPV::TTablas& t) {
  return std::string("DELETE FROM ") + t.tablaFP + " WHERE SERIE_=:SERIE_ AND " +
         t.columnaDocumento + "=:NUMERO_DOC";
}

// The document's link rows in VENCIMIENTOTPV, by number, series and till.
std::string FiltroEnlace(const TDocumentoTPV::TTablas& t, const char* alias) {
  // Statements built on this filter name :CAJA_, so they need BindDocumento with conCaja true.
  const std::string a = alias;
  return a + "." + t.columnaDocumento + "=:NUMERO_DOC AND " + a + ".SERIE_=:SERIE_ AND " + a +
         ".CAJA_=:CAJA_";
}

// One row per movement of each due linked to the document, with the customer it was charged to.
std::string TextoMovimientosDues(const TDocumentoTPV::TTablas& t) {
  return "SELECT M.DEBE, M.HABER, VT.CLIENTE_ \n"
         "FROM MOVIMIENTOCARTERA M JOIN VENCIMIENTOTPV VT ON VT.VENCIMIENTO_=M.VENCIMIENTO_ AND " +
         FiltroEnlace(t, "VT");
}

std::string TextoDuesDocumento(const TDocumentoTPV::TTablas& t) {
  return "SELECT C.VENCIMIENTO_ FROM VENCIMIENTOTPV C WHERE " + FiltroEnlace(t, "C");
}

// LoadVencimiento keeps only the first row.
std::string TextoLoadVencimiento(const TDocumentoTPV::TTablas& t) {
  return std::string(
             "SELECT * FROM VENCIMIENTO V JOIN VENCIMIENTOTPV C ON "
             "V.VENCIMIENTO_=C.VENCIMIENTO_\n") +
         "WHERE c.caja_=:CAJA_ and C.SERIE_=:SERIE_ AND C." + t.columnaDocumento +
         "=:NUMERO_DOC\n" + "ORDER BY NUMERO ASC;";
}

// Run per due in this order: movements, link, then the due itself.
constexpr const char* kBorrarMovimientos =
    "DELETE FROM MOVIMIENTOCARTERA WHERE VENCIMIENTO_=:VENCIMIENTO_";
constexpr const char* kBorrarEnlace = "DELETE FROM VENCIMIENTOTPV WHERE VENCIMIENTO_=:VENCIMIENTO_";
constexpr const char* kBorrarVencimiento =
    "DELETE FROM VENCIMIENTO WHERE VENCIMIENTO_=:VENCIMIENTO_";

constexpr const char* kSaldoCliente =
    "SELECT DEBE, HABER, SALDO FROM CLIENTE WHERE CLIENTE_ = :CLIENTE_";

// The customer's rebates in force for the line's article, family or
// subfamily; the lowest code wins where several match.
constexpr const char* kRapeles =
    "SELECT * FROM RAPEL R\n"
    "WHERE (CLIENTE_ = :CLIENTE_) \n"
    "AND (ARTICULO_ = :ARTICULO_ OR FAMILIA_ = :FAMILIA_ OR SUBFAMILIA_ = :SUBFAMILIA_) \n"
    "AND (FECHAINI <= :FECHA AND :FECHA <= FECHAFIN) \n"
    "ORDER BY R.RAPEL_";

// Widths that InsertFormasPago checks the description and the account against.
constexpr size_t kAnchoDescFormaPago = 40;
constexpr size_t kAnchoCuentaFP = 20;

const TCaja& Caja(const TDocumentoTPV& d) { return d.GetTurno().GetCaja(); }

// conCaja must be true exactly for texts that name :CAJA_, which are the ones built on
// FiltroEnlace or TextoLoadVencimiento.
void BindDocumento(db::Command& c, const TDocumentoTPV& d, bool conCaja) {
  c.ParamByName("NUMERO_DOC").SetInteger(d.GetNumero());
  c.ParamByName("SERIE_").SetInteger(Caja(d).GetSerie().GetSerie());
  if (conCaja) c.ParamByName("CAJA_").SetInteger(Caja(d).GetCaja());
}

// The statement is closed only after a successful run; an exception leaves it open.
int Ejecutar(db::Statement& sql) {
  const int filas = sql.Execute();
  sql.Close();
  return filas;
}

// A code bound where the column is narrower would be refused by the server:
// no row holds a longer one, so it is bound as a value nothing matches.
void BindCodigo(db::Command& c, const char* nombre, const std::string& codigo, size_t ancho) {
  // An empty code binds NULL too. Since NULL equals nothing in SQL, that branch of the rebate
  // filter then matches no row; for example, a 5-character subfamily against width 4 binds NULL.
  if (codigo.empty() || !columnwidth::Fits(codigo, ancho))
    c.ParamByName(nombre).SetNull();
  else
    c.ParamByName(nombre).SetString(codigo);
}

// The stock movements of one line: the warehouse object carries the till's
// warehouse and takes each article in turn as its owner.
class MovimientoStock {
public:
  // The till's warehouse code is set once; only the owner changes per article.
  MovimientoStock(db::Statement& sql, const std::string& almacen) : sql_(sql) {
    almacen_.SetCodigoAlmacen(almacen);
  }

  void Articulo(TArticulo& articulo, double cantidad) {
    // The owner is reset after each movement, so the warehouse never keeps a pointer to an article
    // that may later be freed.
    almacen_.SetOwner(&articulo);
    almacen_.UpdateStock(sql_, cantidad);
    almacen_.SetOwner(nullptr);
  }

  void Desglose(TDesglose& desglose, double cantidad) {
    desglose.UpdateStock(sql_, almacen_, cantidad);
  }

  void Extras(const TArticulo& articulo, double cantidad) {
    for (int i = 0; i < articulo.GetExtrasCount(); ++i) {
      TExtraArticulo* extra = articulo.GetExtra(i);
      if (extra && extra->GetArticulo())
        Articulo(*extra->GetArticulo(), cantidad * extra->GetFactor());
    }
  }

  // Steps 1 to 5 for one line; `signo` is 1 out, -1 back.
  void Linea(TLineaVenta& linea, double signo) {
    // For example, quantity 3 with signo -1 gives q = -3, and every movement below scales from it.
    const double q = linea.GetCantidad() * signo;
    TArticulo& a = linea.GetArticulo();
    TDesglose* v = a.GetDesgloses().GetDesgloseSeleccionado();
    if (v) {
      // A variable-valued variant moves the article's row itself (below).
      if (v->IsDesgloseFijo() && !linea.Kit) Articulo(a, q * v->GetFactor());
      // A zero variant factor falls back to the article's. With q 2, variant factor 0 and article
      // factor 6, the variant moves by 12.
      const double f = v->GetFactor() != 0 ? v->GetFactor() : a.GetFactor();
      Desglose(*v, q * f);
    } else {
      // A unit counted in boxes moves FACTOR units a box like any other, so
      // that the revert takes back exactly what the apply moved.
      Articulo(a, q * a.GetFactor());
    }
    Extras(a, q);
    if (linea.Kit)
      for (int i = 0; i < linea.Kit->GetArticulosCount(); ++i) {
        TArticulo* componente = linea.Kit->GetArticulo(i);
        if (componente) Articulo(*componente, q * componente->GetFactor());
      }
    if (linea.Menu) {
      // A menu moves each dish once whatever its quantity: only its sign
      // counts, as the dishes are stored.
      const double s = (linea.GetCantidad() < 0 ? -1.0 : 1.0) * signo;
      for (int g = 0; g < linea.Menu->GetGruposCount(); ++g) {
        TGrupo* grupo = linea.Menu->GetGrupo(g);
        if (!grupo) continue;
        for (int p = 0; p < grupo->GetArticulosCount(); ++p) {
          TArticulo* plato = grupo->GetArticulo(p);
          if (!plato) continue;
          const double cantidad = s * plato->GetFactor();
          Articulo(*plato, cantidad);
          if (TDesglose* dv = plato->GetDesgloses().GetDesgloseSeleccionado())
            Desglose(*dv, cantidad);
          Extras(*plato, s);
        }
      }
    }
  }

private:
  db::Statement& sql_;
  TAlmacen almacen_;
};

}  // namespace

// The base pointers start at the owned line list and split; the destructor clears them before
// these members are destroyed.
TDocumentoTPV::TDocumentoTPV(std::string nombreClase, const TTablas& tablas)
    : tablas_(tablas),
      lineasPropias_(std::make_unique<TListaLineas>()),
      importesPropios_(std::make_unique<TConjuntoImportesFP>()) {
  lineas_ = lineasPropias_.get();
  importesFP_ = importesPropios_.get();
  SetNombreClase(std::move(nombreClase));
}

TDocumentoTPV::~TDocumentoTPV() {
  // The base only refers to them.
  lineas_ = nullptr;
  importesFP_ = nullptr;
}

void TDocumentoTPV::ClearLineas() { lineasPropias_->clear(); }

void TDocumentoTPV::SetVencimiento(std::unique_ptr<TVencimientoTPV> vencimiento) {
  vencimiento_ = std::move(vencimiento);
}

// Indexes the raw list, gaps included: an index out of range raises std::out_of_range, and a gap
// returns null.
TLineaVenta* TDocumentoTPV::GetLinea(int index) const {
  return lineas_->at(static_cast<size_t>(index)).get();
}

// Counts only non-null entries, so the result can be smaller than the range GetLinea accepts.
int TDocumentoTPV::GetNumLineas() const {
  int n = 0;
  for (const auto& linea : *lineas_)
    if (linea) ++n;
  return n;
}

// Unlike BindDocumento, the number's parameter is named after the table's column, so the texts
// passed to SelectCabecera and CabeceraUnica must name it that way.
void TDocumentoTPV::BindNumeroSerie(db::Command& c) const {
  c.ParamByName(tablas_.columnaDocumento).SetInteger(GetNumero());
  c.ParamByName("SERIE_").SetInteger(Caja(*this).GetSerie().GetSerie());
}

// ---------------------------------------------------------------------------
// Header, lines and numbers

int TDocumentoTPV::SelectCabecera(db::Query& query, const char* texto) {
  query.SetSQL(texto);
  BindNumeroSerie(query);
  query.Open();
  int count = 0;
  if (!query.IsEmpty()) {
    count = query.RecordCount();
    SetDatos(query);
  }
  // The split is loaded whether or not the header was found, reusing the closed query.
  query.Close();
  LoadFormasPago(query);
  return count;
}

bool TDocumentoTPV::CabeceraUnica(db::Query& query, const char* texto) {
  query.SetSQL(texto);
  BindNumeroSerie(query);
  query.Open();
  // Moves to the last row first so RecordCount covers every row; the result is true only for
  // exactly one.
  query.Last();
  const bool uno = query.RecordCount() == 1;
  query.Close();
  return uno;
}

Variant TDocumentoTPV::PrimerNumeroLibre(db::Query& query, const char* numerosUsados) {
  const int32_t serie = Caja(*this).GetSerie().GetSerie();
  // The used-numbers text is filtered by the till's series through :serie_. The search starts at
  // 1, and the number found becomes the document's.
  const TNumerosUsados usados{
      numerosUsados, "", [serie](db::Command& c) { c.ParamByName("serie_").SetInteger(serie); }};
  const int32_t numero = TNumeracion::PrimerNumeroLibre(query, usados, 1);
  SetNumero(numero);
  return Variant(static_cast<int64_t>(numero));
}

void TDocumentoTPV::GuardarLineas(db::Statement& sql, const char* tablaLineas) {
  // Each line is numbered by its position in the list, gaps included: lines at positions 0 and 2
  // around a null entry get numbers 0 and 2.
  SetContadorLineas(0);
  for (size_t i = 0; i < lineas_->size(); ++i) {
    TLineaVenta* linea = (*lineas_)[i].get();
    if (!linea) continue;
    linea->Owner = this;
    linea->SetNumLin(static_cast<int32_t>(i));
    linea->Save(sql, tablaLineas);
  }
}

void TDocumentoTPV::InsertCobro(db::Statement& sql) {
  // The customer object may have been loaded long before the sale closed:
  // its stored balance is read again, so that the due adds to what another
  // document wrote meanwhile instead of overwriting it.
  RecargarSaldoCliente(sql);
  // The due is written before the payment rows; the flags are cleared and OnCambio sent only if
  // both succeed.
  InsertVencimiento(sql);
  InsertFormasPago(sql);
  SetNuevo(false);
  SetModificado(false);
  Notificar(OnCambio);
}

void TDocumentoTPV::RehacerVencimiento(db::Statement& sql) {
  // The old dues are removed and their charges taken off the customer first; with CUENTA at 0,
  // nothing new is written.
  DeleteVencimientos(sql);
  if (CUENTA == 0) return;
  {
    // The query is scoped to this block and is gone before InsertVencimiento runs; through it the
    // new due is built and the customer reloaded.
    db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
    BuildVencimiento(query, CUENTA);
    // The due reads the customer's current balance.
    GetCliente().Select(query);
  }
  InsertVencimiento(sql);
}

void TDocumentoTPV::AplicarDtoCliente() {
  // For example, DTO 10 with BASE 100 and CUANTIAIVA 21 gives IMPORTEDTO 10 (taken before BASE
  // shrinks), BASE 90 and CUANTIAIVA 18.9. A zero discount only clears PORDTO and IMPORTEDTO.
  const double d = GetCliente().GetDatos().DTO;
  if (d == 0) {
    PORDTO = 0;
    IMPORTEDTO = 0;
    return;
  }
  PORDTO = d;
  IMPORTEDTO = BASE * d / 100;
  BASE = BASE - BASE * d / 100;
  CUANTIAIVA = CUANTIAIVA - CUANTIAIVA * d / 100;
  CUANTIARECARGO = CUANTIARECARGO - CUANTIARECARGO * d / 100;
}

// Keeps the till's code at construction and puts it back when the guard leaves scope, whether by
// return or exception.
TDocumentoTPV::CajaRestaurada::CajaRestaurada(TCaja& caja) : caja_(caja), codigo_(caja.GetCaja()) {}

TDocumentoTPV::CajaRestaurada::~CajaRestaurada() { caja_.SetCaja(codigo_); }

void TDocumentoTPV::CargarTicketBai(db::Command& row, db::Query& query) {
  // Any previous record is freed first; ticketBai_ then refers to the owned one.
  LiberarTicketBai();
  ticketBaiPropio_ = TTicketBai::CargarDeDocumento(row, query, TICKETBAI_ID);
  ticketBai_ = ticketBaiPropio_.get();
}

void TDocumentoTPV::LiberarTicketBai() {
  ticketBai_ = nullptr;
  ticketBaiPropio_.reset();
}

// ---------------------------------------------------------------------------
// Payment split

int TDocumentoTPV::LoadFormasPago(db::Query& query) {
  // The split is emptied and its total zeroed before loading; each row then adds its IMPORTE
  // together with the row's payment-method data.
  importesFP_->Clear();
  importesFP_->SetTotal(0);
  query.SetSQL(TextoLoadFormasPago(tablas_));
  BindDocumento(query, *this, false);
  return query.ForEachRow([this](db::Query& fila) {
    importesFP_->AddImporte(fila, fila.FieldByName("IMPORTE").AsDouble());
  });
}

int TDocumentoTPV::InsertFormasPago(db::Statement& sql) {
  // A text too long for its column stops the split before its first row.
  for (int i = 0; i < importesFP_->Count(); ++i) {
    const TFormaPago& fp = importesFP_->GetItem(i)->formaPago;
    columnwidth::Check(fp.GetDescripcion(), kAnchoDescFormaPago, "DESCFORMAPAGO");
    if (!Trim(fp.GetCtaContable()).empty())
      columnwidth::Check(fp.GetCtaContable(), kAnchoCuentaFP, "CTACONTABLEFP");
  }
  int filas = 0;
  // Prepared once: the statements are cached by their text.
  const std::string texto = TextoInsertFormasPago(tablas_);
  for (int i = 0; i < importesFP_->Count(); ++i) {
    const TImporteFP& item = *importesFP_->GetItem(i);
    sql.SetSQL(texto);
    sql.ParamByName("SERIE_").SetInteger(Caja(*this).GetSerie().GetSerie());
    sql.ParamByName("NUMERO_DOC").SetInteger(GetNumero());
    // The row number is the split position as text, so the third item is stored as "2".
    sql.ParamByName("NUMERO").SetString(std::to_string(i));
    sql.ParamByName("FORMAPAGO_").SetInteger(item.formaPago.GetFormaPago());
    sql.ParamByName("DESCFORMAPAGO").SetString(item.formaPago.GetDescripcion());
    // A blank account lets the method's own one show through on loading.
    const std::string& cuenta = item.formaPago.GetCtaContable();
    if (Trim(cuenta).empty())
      sql.ParamByName("CTACONTABLEFP").SetNull();
    else
      sql.ParamByName("CTACONTABLEFP").SetString(cuenta);
    sql.ParamByName("IMPORTE").SetDouble(item.importe);
    Ejecutar(sql);
    ++filas;
  }
  return filas;
}

int TDocumentoTPV::DeleteFormasPago(db::Statement& sql) {
  sql.SetSQL(TextoDeleteFormasPago(tablas_));
  BindDocumento(sql, *this, false);
  return Ejecutar(sql);
}

void TDocumentoTPV::SincronizarFormasPago(db::Statement& sql) {
  // The strategy handed over deletes all of the document's payment rows, then inserts the current
  // split.
  satelite::Sincronizar(
      *importesFP_, sql,
      satelite::ReemplazarTodas{.borrarTodas = [this](db::Statement& s) { DeleteFormasPago(s); },
                                .insertar = [this](db::Statement& s) { InsertFormasPago(s); }});
}

// ---------------------------------------------------------------------------
// The receivable due

int TDocumentoTPV::BuildVencimiento(db::Query&, double importe) {
  // The due is built on a local object and kept as a copy made through Assign. Its concept is the
  // documents' prefix followed by till, series and number, padded by PadCodigo to 3, 4 and 7. The
  // method always returns 0.
  TVencimientoTPV nuevo;
  EnlazarVencimiento(nuevo);
  nuevo.GetCliente().Assign(GetCliente());
  nuevo.SetImporte(importe);
  nuevo.SetFecha(FECHACIERRE);
  nuevo.SetNumero(1);
  const TCaja& caja = Caja(*this);
  nuevo.SetConcepto(std::string(tablas_.conceptoVencimiento) +
                    PadCodigo(std::to_string(caja.GetCaja()), 3) + "/" +
                    PadCodigo(std::to_string(caja.GetSerie().GetSerie()), 4) + "/" +
                    PadCodigo(std::to_string(GetNumero()), 7));
  auto copia = std::make_unique<TVencimientoTPV>();
  copia->Assign(nuevo);
  vencimiento_ = std::move(copia);
  return 0;
}

void TDocumentoTPV::RecargarSaldoCliente(db::Statement& sql) {
  // Only DEBE, HABER and SALDO are refreshed, with NULL reading as 0; when no row is found, the
  // loaded values stay.
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  query.SetSQL(kSaldoCliente);
  query.ParamByName("CLIENTE_").SetInteger(GetCliente().GetCliente());
  if (query.OpenFirst()) {
    TCliente::Datos& d = GetCliente().GetDatos();
    auto valor = [&](const char* campo) {
      const db::Field& f = query.FieldByName(campo);
      return f.IsNull() ? 0.0 : f.AsDouble();
    };
    d.DEBE = valor("DEBE");
    d.HABER = valor("HABER");
    d.SALDO = valor("SALDO");
  }
  query.Close();
}

int TDocumentoTPV::InsertVencimiento(db::Statement& sql) {
  int filas = 0;
  // Without a due the amount is 0, yet the customer's totals are still written. For example, DEBE
  // 500, HABER 200 and a due of 50 make DEBE 550 and SALDO 350.
  double importe = 0;
  if (vencimiento_) {
    filas = vencimiento_->Insert(sql);
    importe = vencimiento_->GetImporte();
  }
  TCliente& cliente = GetCliente();
  const double debe = cliente.GetDatos().DEBE + importe;
  const double saldo = debe - cliente.GetDatos().HABER;
  cliente.UpdateDebeHaber(sql, debe, cliente.GetDatos().HABER);
  cliente.SetSaldo(saldo);
  cliente.UpdateSaldo(sql);
  // Updates the in-memory DEBE after the writes, so a later call adds to the new total.
  cliente.SetDebe(debe);
  return filas;
}

int TDocumentoTPV::DeleteVencimientos(db::Statement& sql) {
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());

  // What the movements charged and paid comes off the customer they name.
  double sumaDebe = 0;
  double sumaHaber = 0;
  // The customer comes from the first movement; a NULL there leaves code 0.
  int32_t codigoCliente = 0;
  query.SetSQL(TextoMovimientosDues(tablas_));
  BindDocumento(query, *this, true);
  bool primera = true;
  const int movimientos = query.ForEachRow([&](db::Query& fila) {
    if (primera && !fila.FieldByName("CLIENTE_").IsNull())
      codigoCliente = fila.FieldByName("CLIENTE_").AsInteger();
    primera = false;
    if (!fila.FieldByName("DEBE").IsNull()) sumaDebe += fila.FieldByName("DEBE").AsDouble();
    if (!fila.FieldByName("HABER").IsNull()) sumaHaber += fila.FieldByName("HABER").AsDouble();
  });

  // Movements and links go before their dues, so that no key is broken and
  // nothing is left without its due whatever the schema cascades.
  std::vector<int32_t> dues;
  query.SetSQL(TextoDuesDocumento(tablas_));
  BindDocumento(query, *this, true);
  query.ForEachRow(
      [&](db::Query& fila) { dues.push_back(fila.FieldByName("VENCIMIENTO_").AsInteger()); });
  int borrados = 0;
  // Every due's movements go first, then every link, then every due; only the deleted due rows are
  // counted in the result.
  for (const char* texto : {kBorrarMovimientos, kBorrarEnlace, kBorrarVencimiento})
    for (int32_t due : dues) {
      sql.SetSQL(texto);
      sql.ParamByName("VENCIMIENTO_").SetInteger(due);
      const int filas = Ejecutar(sql);
      if (texto == kBorrarVencimiento) borrados += filas;
    }

  // With no movements, the customer is left untouched. Otherwise it is reloaded and the sums taken
  // off: DEBE 550 and HABER 200 with movements of 50 and 0 leave 500, 200 and SALDO 300.
  if (movimientos == 0) return borrados;
  TCliente cliente;
  cliente.SetCliente(codigoCliente);
  cliente.Select(query);
  const double debe = cliente.GetDatos().DEBE - sumaDebe;
  const double haber = cliente.GetDatos().HABER - sumaHaber;
  cliente.UpdateDebeHaber(sql, debe, haber);
  cliente.SetSaldo(debe - haber);
  cliente.UpdateSaldo(sql);
  return borrados;
}

int TDocumentoTPV::LoadVencimiento(db::Query& query) {
  // Only the first due row is loaded, with the customer code set from that row's CLIENTE_; the
  // count taken after Last covers all rows.
  query.SetSQL(TextoLoadVencimiento(tablas_));
  BindDocumento(query, *this, true);
  query.Open();
  int filas = 0;
  if (!query.IsEmpty()) {
    TVencimientoTPV temporal;
    temporal.SetDatos(query);
    temporal.GetCliente().SetCliente(query.FieldByName("CLIENTE_").AsInteger());
    EnlazarVencimiento(temporal);
    auto copia = std::make_unique<TVencimientoTPV>();
    copia->Assign(temporal);
    vencimiento_ = std::move(copia);
    query.Last();
    filas = query.RecordCount();
  }
  query.Close();
  return filas;
}

// ---------------------------------------------------------------------------
// Stock and rebates

int TDocumentoTPV::MoverStock(db::Statement& sql, double signo) {
  // Moves stock in the till's warehouse and counts the non-null lines moved.
  MovimientoStock movimiento(sql, Caja(*this).GetAlmacen().GetCodigoAlmacen());
  int lineas = 0;
  for (auto& linea : *lineas_) {
    if (!linea) continue;
    movimiento.Linea(*linea, signo);
    ++lineas;
  }
  return lineas;
}

int TDocumentoTPV::ApplyStock(db::Statement& sql) {
  // Stock moves before the rebates are marked, and OnCambio follows both; RevertStock mirrors this
  // with sign -1.
  const int lineas = MoverStock(sql, 1);
  ApplyRapel(sql);
  Notificar(OnCambio);
  return lineas;
}

int TDocumentoTPV::RevertStock(db::Statement& sql) {
  const int lineas = MoverStock(sql, -1);
  RevertRapel(sql);
  Notificar(OnCambio);
  return lineas;
}

int TDocumentoTPV::MarcarRapel(db::Statement& sql, bool aplicar) {
  // The rebate search and load reuse query, while line writes go through their own statement on
  // the same transaction.
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  db::Statement escritura(*sql.GetDatabase(), *sql.GetTransaction());
  int marcadas = 0;
  for (auto& puntero : *lineas_) {
    if (!puntero) continue;
    TLineaVenta& linea = *puntero;
    const TArticulo& articulo = linea.GetArticulo();
    query.SetSQL(kRapeles);
    query.ParamByName("CLIENTE_").SetInteger(GetCliente().GetCliente());
    BindCodigo(query, "ARTICULO_", articulo.GetArticulo(), TArticulo::kLongitudCodigo);
    BindCodigo(query, "FAMILIA_", articulo.GetFamilia() ? articulo.GetFamilia()->GetFamilia() : "",
               TLineaVenta::kAnchoFamilia);
    BindCodigo(query, "SUBFAMILIA_",
               articulo.GetSubFamilia() ? articulo.GetSubFamilia()->GetSubFamilia() : "", 4);
    query.ParamByName("FECHA").SetDateTime(DateOf(GetFechaRapel()));
    // A line with no matching rebate is skipped and not counted.
    if (!query.OpenFirst()) {
      query.Close();
      continue;
    }
    const int32_t codigo = query.FieldByName("RAPEL_").AsInteger();
    query.Close();
    ++marcadas;

    TRapel rapel;
    rapel.SetRapel(codigo);
    // If the rebate row cannot be loaded, the generated amount stays 0. A revert writes 0 for both
    // amount and code, and EscribeRapel decides whether the line is written at all.
    double generado = 0;
    if (rapel.Select(query) > 0) {
      rapel.CalculaRapel(query);
      generado = rapel.GetImporteGenerado();
    }
    linea.SetRapelGenerado(aplicar ? generado : 0);
    linea.SetRapelCodigo(aplicar ? codigo : 0);
    if (EscribeRapel(linea)) {
      linea.UpdateRapel(escritura);
      escritura.Close();
    }
  }
  return marcadas;
}

int TDocumentoTPV::ApplyRapel(db::Statement& sql) { return MarcarRapel(sql, true); }

int TDocumentoTPV::RevertRapel(db::Statement& sql) { return MarcarRapel(sql, false); }

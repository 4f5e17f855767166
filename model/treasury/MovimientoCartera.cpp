/*
 * Stores one movement of a portfolio due in MOVIMIENTOCARTERA. A column table binds every write.
 * The side letter, concept, due number, subtype, references, salesperson, cash movement and
 * remittance are derived by getters in Columnas and loaded by hand in SetDatos. A due must be set
 * before any statement is built, since NumeroVencimiento raises without one. Insert finds a free
 * number within the due under retries and savepoints, Delete refuses movements protected by the
 * due's state, and UpdateUsado adds an amount to the due's advance movement.
 */
#include "model/treasury/MovimientoCartera.h"

#include <cstdio>

#include "model/core/Columnas.h"
#include "model/core/Numeracion.h"
#include "model/core/RowFields.h"
#include "model/core/Serie.h"
#include "model/parties/Vendedor.h"
#include "model/pos/Caja.h"
#include "model/pos/MovimientoCaja.h"
#include "model/pos/Turno.h"
#include "model/treasury/ConceptoCartera.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogService.h"

struct TMovimientoCartera::Columnas {
  using T = columnas::Tabla<TMovimientoCartera, &TMovimientoCartera::d_>;
  using C = columnas::Columna<TMovimientoCartera>;
  using M = TMovimientoCartera;
  static constexpr auto kTexto = columnas::Tipo::Texto;
  static constexpr auto kEntero = columnas::Tipo::Entero;
  static constexpr auto kNuloSiVacio = columnas::Regla::NuloSiVacio;

  // A letter column: NULL for none.
  static Variant Letra(char letra) {
    return Variant(letra ? std::string(1, letra) : std::string());
  }
  // An integer column that holds a value only when it is there.
  static Variant EnteroSi(int64_t valor, bool hay) { return hay ? Variant(valor) : Variant(); }

  static Variant Tipo(const M& m) { return Letra(m.GetTipo()); }
  // A concept code of 0 is written as NULL.
  static Variant Concepto(const M& m) { return EnteroSi(m.GetConcepto(), m.GetConcepto() != 0); }
  // Raises through NumeroVencimiento when the movement has no due, so every table binding needs
  // one.
  static Variant Vencimiento(const M& m) { return Variant(m.NumeroVencimiento()); }
  static Variant Subtipo(const M& m) { return Letra(m.SubtipoEscrito()); }
  // Only positive references are written; 0 and negatives become NULL.
  static Variant VtoRef(const M& m) { return EnteroSi(m.vtoRef_, m.vtoRef_ > 0); }
  static Variant NumRef(const M& m) { return EnteroSi(m.numRef_, m.numRef_ > 0); }
  static Variant Vendedor(const M& m) { return Variant(m.VendedorEscrito()); }
  // Without a cash movement both cash columns are NULL; otherwise the series is reached through
  // the movement's shift and till.
  static Variant SerieMov(const M& m) {
    return m.movimientoCaja_ ? Variant(m.SerieMovimientoCaja()) : Variant();
  }
  static Variant MovimientoCaja(const M& m) {
    return m.movimientoCaja_ ? Variant(m.NumeroMovimientoCaja()) : Variant();
  }
  // Any non-zero remittance is written here; Update rebinds it so that only a positive one is
  // written.
  static Variant Remesa(const M& m) { return EnteroSi(m.remesa_, m.remesa_ != 0); }

  // The columns whose value is the field as it is load with the table; the
  // rest follow rules of their own (the side letter, the subtype, the
  // salesperson, the references), loaded by hand and kept apart.
  static constexpr C kTabla[] = {
      T::Fecha<&Datos::fecha>("FECHA"),
      T::De<&Datos::numero>("NUMERO"),
      T::De<&Datos::concepto>("CONCEPTO", 100),
      T::De<&Datos::debe>("DEBE"),
      T::De<&Datos::haber>("HABER"),
      T::De<&Datos::contrapartida>("CONTRAPARTIDA", 20, columnas::Regla::NuloSiVacio),
      T::De<&Datos::contabilizado>("CONTABILIZADO", columnas::Regla::SiNo),
      T::De<&Datos::usado>("USADO"),
      T::Propia("TIPO_", kTexto, Tipo, nullptr, kNuloSiVacio).SinCarga().Aparte(),
      T::Propia("CONCEPTO_", kEntero, Concepto, nullptr).SinCarga().Aparte(),
      T::Propia("VENCIMIENTO_", kEntero, Vencimiento, nullptr).SinCarga().Aparte(),
      T::Propia("SUBTIPO", kTexto, Subtipo, nullptr, kNuloSiVacio).SinCarga().Aparte(),
      T::Propia("VTO_REF", kEntero, VtoRef, nullptr).SinCarga().Aparte(),
      T::Propia("NUM_REF", kEntero, NumRef, nullptr).SinCarga().Aparte(),
      T::Propia("VENDEDOR_", kTexto, Vendedor, nullptr, kNuloSiVacio).SinCarga().Aparte(),
      T::Propia("SERIE_MOV_", kEntero, SerieMov, nullptr).SinCarga().Aparte(),
      T::Propia("MOVIMIENTOCAJA_", kEntero, MovimientoCaja, nullptr).SinCarga().Aparte(),
      T::Propia("REMESA_", kEntero, Remesa, nullptr).SinCarga().Aparte(),
  };

  // Writes both cash columns. The update text has neither, so a movement's cash link is set only
  // on insert.
  static constexpr const char* kTextoInsert =
      "INSERT INTO MOVIMIENTOCARTERA (FECHA,TIPO_,CONCEPTO_,VENCIMIENTO_,NUMERO,CONCEPTO,DEBE,"
      "HABER,CONTABILIZADO,CONTRAPARTIDA, SUBTIPO, USADO, VTO_REF, NUM_REF, VENDEDOR_, \n"
      "serie_mov_, MOVIMIENTOCAJA_, REMESA_)\n"
      " VALUES (:FECHA,:TIPO_,:CONCEPTO_,:VENCIMIENTO_,:NUMERO,:CONCEPTO,:DEBE,:HABER,"
      ":CONTABILIZADO,:CONTRAPARTIDA,:SUBTIPO,:USADO, :VTO_REF, :NUM_REF, :VENDEDOR_, \n"
      ":serie_mov_, :MOVIMIENTOCAJA_, :REMESA_)";
  // The key, VENCIMIENTO_ and NUMERO, appears only in WHERE, and TIPO_ is not part of it.
  static constexpr const char* kTextoUpdate =
      "UPDATE MOVIMIENTOCARTERA SET FECHA=:FECHA,TIPO_=:TIPO_,CONCEPTO_=:CONCEPTO_,"
      "CONCEPTO=:CONCEPTO,DEBE=:DEBE,HABER=:HABER,CONTABILIZADO=:CONTABILIZADO,"
      "CONTRAPARTIDA=:CONTRAPARTIDA,SUBTIPO=:SUBTIPO, USADO=:USADO, VTO_REF=:VTO_REF, "
      "NUM_REF=:NUM_REF, VENDEDOR_=:VENDEDOR_, REMESA_=:REMESA_ WHERE "
      "VENCIMIENTO_=:VENCIMIENTO_ AND NUMERO=:NUMERO";
  static inline const columnas::Registro kRegistroInsert{"MOVIMIENTOCARTERA", "insert",
                                                         kTextoInsert, kTabla};
  static inline const columnas::Registro kRegistroUpdate{"MOVIMIENTOCARTERA", "update",
                                                         kTextoUpdate, kTabla};
  // Joins the cash movement and its concept, so the loaded row also carries their columns; the
  // filter includes the side, unlike the delete.
  static constexpr const char* kTextoSelect =
      "SELECT *\n"
      "FROM MOVIMIENTOCARTERA M \n"
      "left outer join movimientocaja caj on caj.movimiento_=m.movimientocaja_\n"
      "left outer join conceptomovimientocaja cm on caj.concepto_=cm.concepto_\n"
      "WHERE tipo_=:tipo_ AND vencimiento_=:vencimiento_ AND numero=:numero";
  static constexpr const char* kTextoDelete =
      "DELETE FROM MOVIMIENTOCARTERA WHERE vencimiento_ = :vencimiento_ AND numero=:numero";
  // Always targets the due's movement number 2 with subtype 'A', whatever the number of the
  // movement running it.
  static constexpr const char* kTextoUsado =
      "UPDATE MOVIMIENTOCARTERA SET USADO=:USADO \n"
      "WHERE VENCIMIENTO_=:VENCIMIENTO_ AND NUMERO = 2 AND SUBTIPO ='A'";
  // The due's stored numbers in ascending order, read by PrimerNumeroLibre.
  static constexpr const char* kTextoNumeros =
      "SELECT numero FROM movimientocartera WHERE vencimiento_=:vencimiento_ ORDER BY numero "
      "ASC;";
};

// Pads with zeros to digitos places: (42, 6) gives "000042". A number wider than digitos is
// printed in full.
std::string NumeroVencimientoTexto(int32_t numero, int digitos) {
  char texto[24];
  std::snprintf(texto, sizeof texto, "%0*d", digitos, numero);
  return texto;
}

namespace {

// The title of every warning Delete shows.
constexpr const char* kTituloDelete = "Eliminar movimiento";

// Binds a one-letter text, or NULL for character 0.
void Texto(db::Command& sql, const char* nombre, char letra) {
  if (letra)
    sql.ParamByName(nombre).SetString(std::string(1, letra));
  else
    sql.ParamByName(nombre).SetNull();
}

// Binds the integer only when poner is set, and NULL otherwise.
void EnteroONulo(db::Command& sql, const char* nombre, int64_t valor, bool poner) {
  if (poner)
    sql.ParamByName(nombre).SetInteger(valor);
  else
    sql.ParamByName(nombre).SetNull();
}

}  // namespace

// Without an owned concept, the code is kept in conceptoSuelto_; the salesperson object always
// exists.
TMovimientoCartera::TMovimientoCartera() : vendedor_(std::make_unique<TVendedor>()) {}

// Takes ownership of the concept, which then holds the code, side and description.
TMovimientoCartera::TMovimientoCartera(std::unique_ptr<TConceptoCartera> concepto)
    : concepto_(std::move(concepto)), vendedor_(std::make_unique<TVendedor>()) {}

// Defined here, where the owned types are complete.
TMovimientoCartera::~TMovimientoCartera() = default;

// Reads from the owned concept when there is one, otherwise from the loose code.
int32_t TMovimientoCartera::GetConcepto() const {
  return concepto_ ? concepto_->GetConcepto() : conceptoSuelto_;
}

void TMovimientoCartera::SetConcepto(int32_t codigo) {
  if (concepto_)
    concepto_->SetConcepto(codigo);
  else
    conceptoSuelto_ = codigo;
}

// The guard the other methods call before touching vencimiento_.
int32_t TMovimientoCartera::NumeroVencimiento() const {
  if (!vencimiento_) throw Exception("El movimiento de cartera no tiene vencimiento.");
  return vencimiento_->GetVencimiento();
}

void TMovimientoCartera::Clear() {
  d_ = Datos{};
  subtipo_ = 0;
  vtoRef_ = 0;
  numRef_ = 0;
  remesa_ = 0;
  conceptoSuelto_ = 0;
  // The concept is cleared but kept; the salesperson, the due and the cash movement are left as
  // they were.
  if (concepto_) concepto_->Clear();
  SetFlags(false, false, false);
}

void TMovimientoCartera::SetDatos(db::Command& row) {
  // The concept is taken only when CONCEPTO_ holds a value. PARTIDA and DESCRIPCION then apply
  // only to an owned concept, and an absent or NULL one leaves its current value.
  if (db::Field* f = rowfields::Find(row, "CONCEPTO_"); f && !f->IsNull()) {
    SetConcepto(f->AsInteger());
    if (concepto_) {
      if (db::Field* p = rowfields::Find(row, "PARTIDA"); p && !p->IsNull()) {
        const std::string partida = p->AsString();
        // Only the first letter is the side: "H" gives 'H', and an empty text gives 0.
        concepto_->SetPartida(partida.empty() ? '\0' : partida[0]);
      }
      if (db::Field* d = rowfields::Find(row, "DESCRIPCION"); d && !d->IsNull())
        concepto_->SetDescripcion(d->AsString());
    }
  }
  columnas::Cargar<TMovimientoCartera>(Columnas::kTabla, *this, row);
  // Read with FieldByName rather than Find; an empty text leaves no subtype.
  const std::string subtipo = row.FieldByName("SUBTIPO").AsString();
  subtipo_ = subtipo.empty() ? '\0' : subtipo[0];
  // References and salesperson keep their current values when the row lacks them or holds NULL,
  // whereas a missing remittance resets to 0.
  if (db::Field* f = rowfields::Find(row, "VTO_REF"); f && !f->IsNull()) vtoRef_ = f->AsInteger();
  if (db::Field* f = rowfields::Find(row, "NUM_REF"); f && !f->IsNull()) numRef_ = f->AsInteger();
  if (db::Field* f = rowfields::Find(row, "VENDEDOR_"); f && !f->IsNull())
    vendedor_->SetVendedor(f->AsString());
  db::Field* remesa = rowfields::Find(row, "REMESA_");
  remesa_ = remesa && !remesa->IsNull() ? remesa->AsInteger() : 0;
  SetFlags(false, false, true);
}

char TMovimientoCartera::SubtipoEscrito() const {
  // The opening movement of a point-of-sale due and both movements of an
  // advance are told by the due they belong to; 'F' only by the movement.
  NumeroVencimiento();  // raises without a due
  const char due = vencimiento_->GetTipo();
  // Example: a 'C' movement of a due typed 'T' writes 'T', and of a due typed 'A' writes 'A'; a
  // 'P' movement of a 'B' due writes 'A'.
  if (GetTipo() == 'C' && due == 'T') return 'T';
  if ((GetTipo() == 'C' && due == 'A') || (GetTipo() == 'P' && due == 'B')) return 'A';
  // A loaded 'A' is not kept on its own: if the due no longer calls for it, the movement writes no
  // subtype.
  if (subtipo_ == 'F') return 'F';
  return 0;
}

std::string TMovimientoCartera::VendedorEscrito() const {
  // A new movement without a salesperson of its own takes its due's.
  NumeroVencimiento();  // raises without a due
  const std::string& propio = vendedor_->Vendedor;
  return propio.empty() ? vencimiento_->GetCodigoVendedor() : propio;
}

// Dereferences the cash movement unchecked; the column getters call this only when one is set.
int32_t TMovimientoCartera::SerieMovimientoCaja() const {
  return movimientoCaja_->GetTurno().GetCaja().GetSerie().GetSerie();
}

int32_t TMovimientoCartera::NumeroMovimientoCaja() const {
  return movimientoCaja_->GetMovimientoCaja();
}

// Binds every table column, with VENDEDOR_ from VendedorEscrito, and runs the insert once.
int TMovimientoCartera::InsertarFila(db::Statement& sql) {
  sql.SetSQL(Columnas::kTextoInsert);
  columnas::AsignarParametros<TMovimientoCartera>(Columnas::kTabla, *this, sql);
  return sql.Execute();
}

int TMovimientoCartera::Insert(db::Statement& sql) {
  // Raises before any retry or savepoint when there is no due.
  NumeroVencimiento();
  int rows = 0;
  bool primero = true;
  // Title passed to the retry loop; it defaults to "movimiento".
  const std::string titulo = titulo_.empty() ? std::string("movimiento") : titulo_;
  TNumeracion().ConReintentos(titulo, [&] {
    // Each attempt has its own savepoint, released only once the row is in; the statement must
    // carry a transaction.
    db::PuntoGuardado punto(*sql.GetTransaction());
    // The number the caller gave is tried first; after a clash, the next
    // free one as this transaction sees it.
    if (!primero || d_.numero == 0) {
      db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
      SetNumero(GetSiguienteNumero(query));
    }
    primero = false;
    rows = InsertarFila(sql);
    punto.Release();
  });
  // Flags change only after the retries succeed.
  SetFlags(false, false, false);
  return rows;
}

int TMovimientoCartera::Update(db::Statement& sql) {
  sql.SetSQL(Columnas::kTextoUpdate);
  columnas::AsignarParametros<TMovimientoCartera>(Columnas::kTabla, *this, sql);
  // An update writes the movement's own salesperson only, and a remittance
  // only when it is a real one.
  if (vendedor_->Vendedor.empty())
    sql.ParamByName("VENDEDOR_").SetNull();
  else
    sql.ParamByName("VENDEDOR_").SetString(vendedor_->Vendedor);
  // Overrides the table's binding: a negative remittance, which an insert would write, is NULL
  // here.
  EnteroONulo(sql, "REMESA_", remesa_, remesa_ > 0);
  const int rows = sql.Execute();
  SetFlags(false, false, true);
  return rows;
}

// Loads without OpenAndLoad: the query is opened, read and closed here, and the count is returned
// even when it is 0.
int TMovimientoCartera::Select(db::Query& query) {
  query.SetSQL(Columnas::kTextoSelect);
  // Side, due and number select the row; this raises without a due.
  Texto(query, "tipo_", GetTipo());
  query.ParamByName("vencimiento_").SetInteger(NumeroVencimiento());
  query.ParamByName("numero").SetInteger(d_.numero);
  query.Open();
  const int rows = query.RecordCount();
  // An empty result leaves the movement and its flags untouched.
  if (!query.IsEmpty()) {
    SetDatos(query);
    SetNuevo(false);
    SetModificado(false);
  }
  query.Close();
  return rows;
}

int TMovimientoCartera::Delete(db::Statement& sql) {
  // Only a due's first movement is barred by the due's flag: 'S' on a due typed 'C' or 'P'.
  if (vencimiento_ && d_.numero == 1) {
    const char due = vencimiento_->GetTipo();
    const std::string numero = NumeroVencimientoTexto(vencimiento_->GetVencimiento());
    if (due == 'C' && vencimiento_->GetFlagCobro() == 'S') {
      ui::ShowMessage(
          kTituloDelete,
          "No se puede eliminar un movimiento de un vencimiento cobrado (" + numero + ")",
          ui::MsgIcon::Warning, ui::mbOK);
      return 0;
    }
    if (due == 'P' && vencimiento_->GetFlagCobro() == 'S') {
      ui::ShowMessage(
          kTituloDelete,
          "No se puede eliminar un movimiento de un vencimiento pagado (" + numero + ")",
          ui::MsgIcon::Warning, ui::mbOK);
      return 0;
    }
  }
  // A remitted due protects only movements without a concept.
  if (vencimiento_ && vencimiento_->GetRemesado() && GetConcepto() == 0) {
    ui::ShowMessage(kTituloDelete,
                    "No se puede eliminar un movimiento de un vencimiento remesado (" +
                        NumeroVencimientoTexto(vencimiento_->GetVencimiento()) + ")",
                    ui::MsgIcon::Warning, ui::mbOK);
    return 0;
  }
  // A posted movement is checked last. Each refusal shows its warning and returns 0 before any
  // statement is built, leaving the flags as they were.
  if (d_.contabilizado) {
    ui::ShowMessage(kTituloDelete, "No se puede eliminar un movimiento contabilizado",
                    ui::MsgIcon::Warning, ui::mbOK);
    return 0;
  }
  sql.SetSQL(Columnas::kTextoDelete);
  // The key is the due and the number only; without a due this raises here.
  sql.ParamByName("vencimiento_").SetInteger(NumeroVencimiento());
  sql.ParamByName("numero").SetInteger(d_.numero);
  const int rows = sql.Execute();
  SetFlags(false, false, false);
  return rows;
}

int32_t TMovimientoCartera::GetSiguienteNumero(db::Query& query) {
  const int32_t vencimiento = NumeroVencimiento();
  // The stored numbers come from kTextoNumeros, bound to this movement's due.
  const TNumerosUsados usados{Columnas::kTextoNumeros, "", [vencimiento](db::Command& c) {
                                c.ParamByName("vencimiento_").SetInteger(vencimiento);
                              }};
  // Every stored number at or below the candidate moves it on, as the walk
  // over the due's rows always counted.
  TTramoLibre tramo{1, 32767, "No quedan números de movimiento libres en el vencimiento."};
  tramo.repetidosGastan = true;
  // The range ends at 32767, so the narrowing to int32_t keeps the value.
  return static_cast<int32_t>(TNumeracion::PrimerNumeroLibre(query, usados, tramo));
}

void TMovimientoCartera::SetImporte(double importe) {
  // Without a concept the side is 0, and nothing is set.
  const char partida = concepto_ ? concepto_->GetPartida() : '\0';
  // Only one side is written and the other keeps its previous amount: 50 on 'D' leaves haber as it
  // was.
  if (partida == 'D')
    d_.debe = importe;
  else if (partida == 'H')
    d_.haber = importe;
}

int TMovimientoCartera::UpdateUsado(db::Statement& sql, double importe) {
  sql.SetSQL(Columnas::kTextoUsado);
  // Adds to this object's usado, not the stored value: usado 50 and importe 20 write 70, while
  // d_.usado itself stays 50.
  sql.ParamByName("USADO").SetDouble(d_.usado + importe);
  sql.ParamByName("VENCIMIENTO_").SetInteger(NumeroVencimiento());
  // Returns what Execute returns; the flags are not touched.
  return sql.Execute();
}

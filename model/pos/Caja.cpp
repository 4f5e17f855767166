/*
 * Maps a till to its CAJA row through one column table, kTabla. That table drives loading in
 * SetDatos, the width check, and parameter binding for the insert and update statements. The
 * constructor creates every owned part and names the base's table, key and title. Insert and
 * Update both go through Escribir, then set the base's flags differently. Texto maps a column name
 * to one of the eighteen text members, so GetTexto and SetTexto can reach a print format or an
 * account by name.
 */
#include "model/pos/Caja.h"

#include "model/articles/Almacen.h"
#include "model/core/Columnas.h"
#include "model/core/Serie.h"
#include "model/parties/Vendedor.h"
#include "model/pos/ConjuntoMovimientosCaja.h"
#include "model/pos/Turno.h"
#include "model/treasury/ConjuntoImportesFP.h"
#include "platform/core/Exception.h"
#include "platform/db/Statement.h"

// Each entry ties a column either to a Datos member (De) or to a getter and setter pair (Propia).
// Because Tabla is bound to &TCaja::d_, the De members are reached through d_.
struct TCaja::Columnas {
  using T = columnas::Tabla<TCaja, &TCaja::d_>;
  using C = columnas::Columna<TCaja>;
  // The widths are the limits CheckAnchos holds the texts to: 40 for NOMBRE, 20 for each account
  // and 100 for each print format.
  static constexpr size_t kAnchoNombre = 40;
  static constexpr size_t kAnchoCuenta = 20;
  static constexpr size_t kAnchoFormato = 100;

  // The documents' rows carry CAJA_, ALMACEN_ and SERIE_ only; the rest of
  // the till's row is read when the row has it. ACTIVO is a small integer:
  // anything above 0 is active, and storing writes 1 or 0.
  static constexpr C kTabla[] = {
      T::De<&Datos::caja>("CAJA_"),
      T::Propia(
          "ALMACEN_", columnas::Tipo::Texto,
          [](const TCaja& o) { return Variant(o.almacen_->GetCodigoAlmacen()); },
          [](TCaja& o, const Variant& v) { o.almacen_->SetAlmacen(v.AsString()); },
          columnas::Regla::Normal, TAlmacen::kAnchoCodigo)
          .Opcional()
          .Aparte(),
      T::Propia(
          "SERIE_", columnas::Tipo::Entero,
          [](const TCaja& o) { return Variant(static_cast<int64_t>(o.serie_->GetSerie())); },
          [](TCaja& o, const Variant& v) { o.serie_->SetSerie(static_cast<int32_t>(v.AsInt64())); })
          .Opcional()
          .Aparte(),
      T::De<&Datos::nombre>("NOMBRE", kAnchoNombre).Opcional(),
      T::De<&Datos::ctaContable>("CTACONTABLE", kAnchoCuenta).Opcional(),
      T::De<&Datos::ccContadoFac>("CCContado_Fac", kAnchoCuenta).Opcional(),
      T::De<&Datos::ccTarjetaFac>("CCTarjeta_Fac", kAnchoCuenta).Opcional(),
      T::De<&Datos::ccContadoTic>("CCContado_Tic", kAnchoCuenta).Opcional(),
      T::De<&Datos::ccTarjetaTic>("CCTarjeta_Tic", kAnchoCuenta).Opcional(),
      T::De<&Datos::ccContadoIng>("CCContado_Ing", kAnchoCuenta).Opcional(),
      T::De<&Datos::ccTarjetaIng>("CCTarjeta_Ing", kAnchoCuenta).Opcional(),
      T::De<&Datos::ccContadoRet>("CCContado_Ret", kAnchoCuenta).Opcional(),
      T::De<&Datos::numIniCierre>("NUMINICIERRE").Inicial(1).Opcional(),
      T::De<&Datos::fmtTicket>("FmtTicket", kAnchoFormato).Opcional(),
      T::De<&Datos::fmtTicketBorrador>("FmtTicketBorrador", kAnchoFormato).Opcional(),
      T::De<&Datos::fmtTicketRegalo>("FmtTicketRegalo", kAnchoFormato).Opcional(),
      T::De<&Datos::fmtResumenTicket>("FmtResumenTicket", kAnchoFormato).Opcional(),
      T::De<&Datos::fmtResumenCierre>("FmtResumenCierre", kAnchoFormato).Opcional(),
      T::De<&Datos::fmtResumenCierreTurno>("FmtResumenCierreTurno", kAnchoFormato).Opcional(),
      T::De<&Datos::fmtVale>("FmtVale", kAnchoFormato).Opcional(),
      T::De<&Datos::fmtFactura>("FmtFactura", kAnchoFormato).Opcional(),
      T::De<&Datos::fmtComanda>("FmtComanda", kAnchoFormato).Opcional(),
      T::De<&Datos::fmtResumenIVA>("FmtResumenIVA", kAnchoFormato).Opcional(),
      T::De<&Datos::fmtCita>("FmtCita", kAnchoFormato).Opcional(),
      T::Propia(
          "ACTIVO", columnas::Tipo::Entero,
          [](const TCaja& o) { return Variant(static_cast<int64_t>(o.d_.activo ? 1 : 0)); },
          [](TCaja& o, const Variant& v) { o.d_.activo = !v.IsNull() && v.AsInt64() > 0; })
          .Inicial(1)
          .Opcional(),
  };

  // Insert and update bind the same parameters, in the insert's order.

  // The statements as the ERP's other programs have always written them,
  // one line of text each.
  static constexpr const char* kTextoInsert =
      "INSERT INTO CAJA (CAJA_, ALMACEN_, SERIE_, NOMBRE, CTACONTABLE, "
      "NUMINICIERRE,FmtTicket,FmtTicketBorrador,FmtTicketRegalo,FmtResumenTicket,FmtResumenCierre,"
      "\n"
      "FmtResumenCierreTurno,FmtVale,FmtFactura,FmtComanda,FmtResumenIVA,FmtCita, \n"
      "CCContado_Fac, CCTarjeta_Fac, CCContado_Tic, CCTarjeta_Tic, cccontado_ing, cctarjeta_ing, "
      "cccontado_ret, ACTIVO)\n"
      "VALUES (:CAJA_, :ALMACEN_, :SERIE_, :NOMBRE, :CTACONTABLE, :NUMINICIERRE, "
      ":FmtTicket,:FmtTicketBorrador,:FmtTicketRegalo,:FmtResumenTicket,:FmtResumenCierre,\n"
      ":FmtResumenCierreTurno,:FmtVale,:FmtFactura,:FmtComanda,:FmtResumenIVA,:FmtCita, \n"
      ":CCContado_Fac, :CCTarjeta_Fac, :CCContado_Tic, :CCTarjeta_Tic, :cccontado_ing, "
      ":cctarjeta_ing, :cccontado_ret, :ACTIVO)";
  // CAJA_ appears only in the WHERE clause, so an update can never change a till's code; it only
  // rewrites the row whose code is in d_.caja.
  static constexpr const char* kTextoUpdate =
      "UPDATE CAJA SET ALMACEN_ = :ALMACEN_, SERIE_ = :SERIE_, NOMBRE = :NOMBRE, CTACONTABLE = "
      ":CTACONTABLE, NUMINICIERRE = :NUMINICIERRE, FmtTicket=:FmtTicket,\n"
      "FmtTicketBorrador=:FmtTicketBorrador,FmtTicketRegalo=:FmtTicketRegalo,FmtResumenTicket=:"
      "FmtResumenTicket,FmtResumenCierre=:FmtResumenCierre,\n"
      "FmtResumenCierreTurno=:FmtResumenCierreTurno,FmtVale=:FmtVale,FmtFactura=:FmtFactura,"
      "FmtComanda=:FmtComanda,FmtResumenIVA=:FmtResumenIVA,\n"
      "FmtCita=:FmtCita, CCContado_Fac=:CCContado_Fac, CCTarjeta_Fac=:CCTarjeta_Fac, \n"
      "CCContado_Tic=:CCContado_Tic, CCTarjeta_Tic=:CCTarjeta_Tic,\n"
      "CCContado_Ing=:CCContado_Ing, CCTarjeta_Ing=:CCTarjeta_Ing, CCContado_Ret=:CCContado_Ret, "
      "ACTIVO=:ACTIVO\n"
      "WHERE CAJA_=:CAJA_";
  // Both records pair the table and operation with their statement text and the same kTabla, so
  // the two statements are checked and bound from one description.
  static inline const columnas::Registro kRegistroInsert{"CAJA", "insert", kTextoInsert, kTabla};
  static inline const columnas::Registro kRegistroUpdate{"CAJA", "update", kTextoUpdate, kTabla};
};

// Every owned part is created here. That is why the getters, Clear and the column lambdas
// dereference almacen_ and serie_ without a null check.
TCaja::TCaja()
    : almacen_(std::make_unique<TAlmacen>()),
      serie_(std::make_unique<TSerie>()),
      vendedor_(std::make_unique<TVendedor>()),
      movimientos_(std::make_unique<TConjuntoMovimientosCaja>()) {
  // Fills all kNumImportesFP (4) slots; GetImportesFP goes through at(), so an index outside 0 to
  // 3 throws std::out_of_range.
  for (auto& importes : importesFP_) importes = std::make_unique<TConjuntoImportesFP>();
  // claveNumerica_ is set because CAJA_ is an integer key.
  tabla_ = "CAJA";
  campoClave_ = "CAJA_";
  claveNumerica_ = true;
  titulo_ = "Caja";
  codigoObjeto_ = "CAJA";
}

// Members are destroyed in reverse order, which would take importesFP_ and movimientos_ before
// turnos_. Clearing the shifts here deletes them while the rest of the till still exists.
TCaja::~TCaja() { ClearTurnos(); }

void TCaja::ClearTurnos() { turnos_.Clear(); }

// Resetting d_ restores the Datos defaults. The seller, the shifts and the movement set are not
// touched, so working state survives a Clear.
void TCaja::Clear() {
  d_ = Datos{};
  almacen_->Clear();
  serie_->Clear();
  for (auto& importes : importesFP_) importes->Clear();
  SetFlags(true, false, false);
}

// Columns marked Opcional are read only when the row has them, so a document's row, carrying just
// CAJA_, ALMACEN_ and SERIE_, leaves the texts as they were.
void TCaja::SetDatos(db::Command& row) {
  columnas::Cargar<TCaja>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

// The order matters: the statement text must be set before its parameters can be bound, and
// everything is bound before Execute. The returned count is whatever Execute reports.
int TCaja::Escribir(db::Statement& sql, const char* texto) {
  // Every width is checked before the statement is touched: a text longer
  // than its column names the field and nothing is written.
  columnas::CheckAnchos<TCaja>(Columnas::kTabla, *this, Columnas::kTextoInsert);
  sql.SetSQL(texto);
  columnas::AsignarParametros<TCaja>(Columnas::kTabla, *this, sql);
  return sql.Execute();
}

int TCaja::Insert(db::Statement& sql) {
  const int rows = Escribir(sql, Columnas::kTextoInsert);
  // After an insert all three flags are false; Update below leaves the same flags as SetDatos
  // does.
  SetFlags(false, false, false);
  return rows;
}

int TCaja::Update(db::Statement& sql) {
  const int rows = Escribir(sql, Columnas::kTextoUpdate);
  SetFlags(false, false, true);
  return rows;
}

Variant TCaja::GetCodigo() const { return Variant(d_.caja); }
// AsInteger narrows the Variant into the int32 code; GetCodigo wraps it back unchanged.
void TCaja::SetCodigo(const Variant& codigo) { d_.caja = codigo.AsInteger(); }
std::string TCaja::GetNombre() const { return d_.nombre; }

// A linear search over the eighteen entries, comparing names through MismoNombre. The pointer
// returned points into d_ and stays valid as long as the till does. NOMBRE, CTACONTABLE,
// NUMINICIERRE and ACTIVO are not reachable here and throw like any unknown name.
std::string* TCaja::Texto(const std::string& columna) {
  struct Entrada {
    const char* columna;
    // A pointer to member lets one table serve both the name lookup and the access to the field.
    std::string Datos::*miembro;
  };
  static constexpr Entrada kTextos[] = {
      {"FmtTicket", &Datos::fmtTicket},
      {"FmtTicketBorrador", &Datos::fmtTicketBorrador},
      {"FmtTicketRegalo", &Datos::fmtTicketRegalo},
      {"FmtResumenTicket", &Datos::fmtResumenTicket},
      {"FmtResumenCierre", &Datos::fmtResumenCierre},
      {"FmtResumenCierreTurno", &Datos::fmtResumenCierreTurno},
      {"FmtVale", &Datos::fmtVale},
      {"FmtFactura", &Datos::fmtFactura},
      {"FmtComanda", &Datos::fmtComanda},
      {"FmtResumenIVA", &Datos::fmtResumenIVA},
      {"FmtCita", &Datos::fmtCita},
      {"CCContado_Fac", &Datos::ccContadoFac},
      {"CCTarjeta_Fac", &Datos::ccTarjetaFac},
      {"CCContado_Tic", &Datos::ccContadoTic},
      {"CCTarjeta_Tic", &Datos::ccTarjetaTic},
      {"CCContado_Ing", &Datos::ccContadoIng},
      {"CCTarjeta_Ing", &Datos::ccTarjetaIng},
      {"CCContado_Ret", &Datos::ccContadoRet},
  };
  for (const Entrada& e : kTextos)
    if (columnas::detail::MismoNombre(e.columna, columna)) return &(d_.*e.miembro);
  // The message carries the name as given, so the caller can see which column was asked for.
  throw Exception("La caja no tiene el campo " + columna + ".");
}

const std::string& TCaja::GetTexto(const std::string& columna) const {
  // const is cast away only to share the lookup; the member found is handed back as a const
  // reference.
  return *const_cast<TCaja*>(this)->Texto(columna);
}

void TCaja::SetTexto(const std::string& columna, std::string value) {
  *Texto(columna) = std::move(value);
}

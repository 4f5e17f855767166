/*
 * Maps a vehicle to its AUTOMOVIL row through a column table. The plain texts and dates are
 * loaded, bound and copied by the columnas helpers. CLIENTE_ and NUMERO are derived from ownership
 * and skipped on load, so SetDatos rebuilds the owner by hand. Select finds the row by plate, and
 * Insert and Update share Guardar, which checks widths and binds every column. Whenever a
 * sub-account exists, it carries the customer code and the vehicle's own customer is left at 0.
 */
#include "model/parties/Automovil.h"

#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/parties/Cliente.h"
#include "model/parties/Subcuenta.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

struct TAutomovil::Columnas {
  using T = columnas::Tabla<TAutomovil, &TAutomovil::d_>;
  using Tipo = columnas::Tipo;
  using Regla = columnas::Regla;

  // Whose vehicle it is, as the row stores it: a sub-account's customer and
  // number, or the vehicle's own customer alone (NULL for none).
  static Variant LeerCliente(const TAutomovil& o) {
    // The sub-account takes precedence: its customer's code is written whatever the vehicle's own
    // customer holds.
    if (o.subcuenta_) return Variant(o.subcuenta_->GetCliente().GetCliente());
    const int32_t codigo = o.cliente_->GetCliente();
    // A code of 0 or below is stored as NULL; a cleared customer, code 0, gives NULL.
    return codigo > 0 ? Variant(codigo) : Variant();
  }
  static Variant LeerNumero(const TAutomovil& o) {
    // NUMERO is NULL without a sub-account, and that is what SetDatos reads back as a vehicle
    // owned by its customer.
    return o.subcuenta_ ? Variant(o.subcuenta_->GetNumero()) : Variant();
  }

  // Dates of 0 are no date: NULL on insert and on update alike, never the
  // 30 December 1899 that a plain date would store.
  static constexpr columnas::Columna<TAutomovil> kTabla[] = {
      T::Propia("CLIENTE_", Tipo::Entero, LeerCliente, nullptr).SinCarga().Aparte(),
      T::Propia("NUMERO", Tipo::Entero, LeerNumero, nullptr).SinCarga().Aparte(),
      T::De<&Datos::MATRICULA_>("MATRICULA_", kAnchoMatricula).Opcional(),
      T::De<&Datos::MODELO>("MODELO", 60).Opcional(),
      T::De<&Datos::BASTIDOR>("BASTIDOR", 30).Opcional(),
      T::Fecha<&Datos::FECHACOMPRA>("FECHACOMPRA", Regla::NuloSinDia).Opcional(),
      T::Fecha<&Datos::FECHA_INI_GARANTIA>("FECHA_INI_GARANTIA", Regla::NuloSinDia).Opcional(),
      T::Fecha<&Datos::FECHA_FIN_GARANTIA>("FECHA_FIN_GARANTIA", Regla::NuloSinDia).Opcional(),
      // A NULL warranty text reads as empty, like every other text.
      T::De<&Datos::TEXTO_GARANTIA>("TEXTO_GARANTIA", 2000).Opcional(),
      T::De<&Datos::ASEGURADORA>("ASEGURADORA", 60).Opcional(),
      T::De<&Datos::AGENTE_SEG>("AGENTE_SEG", 60).Opcional(),
      T::De<&Datos::TLF_SEG>("TLF_SEG", 20).Opcional(),
      T::De<&Datos::FAX_SEG>("FAX_SEG", 20).Opcional(),
      T::De<&Datos::EMAIL_SEG>("EMAIL_SEG", 100).Opcional(),
  };

  static constexpr const char* kSelect =
      "SELECT * FROM AUTOMOVIL\n"
      "WHERE MATRICULA_ = :MATRICULA_";
  static constexpr const char* kInsert =
      "INSERT INTO AUTOMOVIL (CLIENTE_, NUMERO, MATRICULA_, MODELO, BASTIDOR, FECHACOMPRA, "
      "FECHA_INI_GARANTIA, FECHA_FIN_GARANTIA, TEXTO_GARANTIA, ASEGURADORA, AGENTE_SEG, TLF_SEG, "
      "FAX_SEG, EMAIL_SEG)\n"
      "VALUES (:CLIENTE_, :NUMERO, :MATRICULA_, :MODELO, :BASTIDOR, :FECHACOMPRA, "
      ":FECHA_INI_GARANTIA, :FECHA_FIN_GARANTIA, :TEXTO_GARANTIA, :ASEGURADORA, :AGENTE_SEG, "
      ":TLF_SEG, :FAX_SEG, :EMAIL_SEG)";
  // The plate is the key, so an update never changes it; CLIENTE_ and NUMERO are rewritten on
  // every update, so ownership moves with it.
  static constexpr const char* kUpdate =
      "UPDATE AUTOMOVIL SET MODELO=:MODELO, \n"
      "BASTIDOR=:BASTIDOR, FECHACOMPRA=:FECHACOMPRA, FECHA_INI_GARANTIA=:FECHA_INI_GARANTIA, \n"
      "FECHA_FIN_GARANTIA=:FECHA_FIN_GARANTIA, TEXTO_GARANTIA=:TEXTO_GARANTIA, \n"
      "ASEGURADORA=:ASEGURADORA, AGENTE_SEG=:AGENTE_SEG, TLF_SEG=:TLF_SEG, \n"
      "FAX_SEG=:FAX_SEG, EMAIL_SEG=:EMAIL_SEG, CLIENTE_=:CLIENTE_, NUMERO=:NUMERO\n"
      "WHERE MATRICULA_=:MATRICULA_";
  static inline const columnas::Registro kRegistroInsert{"AUTOMOVIL", "insert", kInsert, kTabla};
  static inline const columnas::Registro kRegistroUpdate{"AUTOMOVIL", "update", kUpdate, kTabla};
};

// The customer object lives as long as the vehicle, so GetCliente and the column readers can
// dereference it; the sub-account starts absent.
TAutomovil::TAutomovil() : cliente_(std::make_unique<TCliente>()) {
  tabla_ = "AUTOMOVIL";
  campoClave_ = "MATRICULA_";
  longitudCodigo_ = kAnchoMatricula;
  titulo_ = "Automóvil";
  codigoObjeto_ = "AUTOM";
}

TAutomovil::~TAutomovil() = default;

void TAutomovil::Clear() {
  d_ = Datos{};
  cliente_->Clear();
  subcuenta_.reset();
  SetFlags(true, false, false);
}

TSubcuenta& TAutomovil::CrearSubcuenta() {
  subcuenta_ = std::make_unique<TSubcuenta>();
  return *subcuenta_;
}

void TAutomovil::SetDatos(db::Command& row) {
  columnas::Cargar<TAutomovil>(Columnas::kTabla, *this, row);
  // The previous sub-account is dropped first, so a row without NUMERO leaves the vehicle owned by
  // its customer.
  subcuenta_.reset();
  db::Field* cliente = row.FindField("CLIENTE_");
  db::Field* numero = row.FindField("NUMERO");
  if (numero && !numero->IsNull()) {
    TSubcuenta& subcuenta = CrearSubcuenta();
    // A NULL CLIENTE_ next to a NUMERO gives the sub-account customer 0.
    if (cliente) subcuenta.GetCliente().SetCliente(cliente->IsNull() ? 0 : cliente->AsInteger());
    subcuenta.SetNumero(numero->AsInteger());
    // The sub-account also takes whatever of its own columns the same row carries.
    subcuenta.SetDatos(row);
  }
  // The reset comes first, so while a sub-account exists the vehicle's own code stays 0, and a
  // NULL or missing CLIENTE_ also leaves 0.
  cliente_->SetCliente(0);
  if (!subcuenta_ && cliente && !cliente->IsNull()) cliente_->SetCliente(cliente->AsInteger());
  SetFlags(false, false, true);
}

int TAutomovil::Select(db::Query& query) {
  query.Close();
  // A plate wider than its column cannot be stored, so no statement runs and the object keeps its
  // data.
  if (!columnwidth::Fits(d_.MATRICULA_, kAnchoMatricula)) return 0;  // no vehicle has it
  query.SetSQL(Columnas::kSelect);
  query.ParamByName("MATRICULA_").SetString(d_.MATRICULA_);
  return OpenAndLoad(query);
}

int TAutomovil::Guardar(db::Statement& sql, const char* texto) {
  // Widths are checked against the insert's text for both statements, since the update binds the
  // same columns.
  columnas::CheckAnchos<TAutomovil>(Columnas::kTabla, *this, Columnas::kInsert);
  sql.SetSQL(texto);
  columnas::AsignarParametros<TAutomovil>(Columnas::kTabla, *this, sql);
  return sql.Execute();
}

int TAutomovil::Insert(db::Statement& sql) {
  const int rows = Guardar(sql, Columnas::kInsert);
  SetFlags(false, false, false);
  return rows;
}

int TAutomovil::Update(db::Statement& sql) {
  const int rows = Guardar(sql, Columnas::kUpdate);
  SetFlags(false, false, true);
  return rows;
}

void TAutomovil::Assign(const TAutomovil& other) {
  columnas::Copiar<TAutomovil>(Columnas::kTabla, *this, other);
  cliente_->SetCliente(other.cliente_->GetCliente());
  subcuenta_.reset();
  if (other.subcuenta_) {
    TSubcuenta& subcuenta = CrearSubcuenta();
    // Only the owner's customer code and number are copied, not the rest of the source's
    // sub-account.
    subcuenta.GetCliente().SetCliente(other.subcuenta_->GetCliente().GetCliente());
    subcuenta.SetNumero(other.subcuenta_->GetNumero());
  }
}

/*
 * Stores one bank account in CUENTABANCARIA and moves it along a browse data set. One column table
 * drives both loading and parameter binding. SetDatos loads through it, and each write binds its
 * statement's parameters from it, so ENTIDAD and SUCURSAL come from the bank the account points to
 * and CUENTA_ from the truncated number. Select rebinds the number as the float the account holds.
 * Browse moves take only the number from the row they reach.
 */
#include "model/treasury/CuentaBancaria.h"

#include <cmath>

#include "model/core/Columnas.h"
#include "model/treasury/LocalizarFila.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

struct TCuentaBancaria::Columnas {
  using T = columnas::Tabla<TCuentaBancaria, &TCuentaBancaria::d_>;
  using C = columnas::Columna<TCuentaBancaria>;

  // The branch's codes come from the bank: never loaded, cleared or copied
  // with the account.
  static Variant Entidad(const TCuentaBancaria& c) {
    // Without a bank, both codes are written as 0.
    return Variant(static_cast<int64_t>(c.banco_ ? c.banco_->GetCodigoBanco().entidad : 0));
  }
  static Variant Sucursal(const TCuentaBancaria& c) {
    return Variant(static_cast<int64_t>(c.banco_ ? c.banco_->GetCodigoBanco().sucursal : 0));
  }
  // The number is loaded as it comes and written whole: 12.7 is account 12.
  static Variant Cuenta(const TCuentaBancaria& c) { return Variant(NumeroEntero(c.d_.cuenta)); }
  // A NULL number loads as 0; any other value is kept unrounded, so 12.7 stays 12.7 until it is
  // written.
  static void SetCuenta(TCuentaBancaria& c, const Variant& v) {
    c.d_.cuenta = v.IsNull() ? 0 : v.AsDouble();
  }

  static constexpr C kTabla[] = {
      T::Propia("ENTIDAD", columnas::Tipo::Entero, Entidad, nullptr).SinCarga().Aparte(),
      T::Propia("SUCURSAL", columnas::Tipo::Entero, Sucursal, nullptr).SinCarga().Aparte(),
      T::Propia("CUENTA_", columnas::Tipo::Doble, Cuenta, SetCuenta).Opcional(),
      T::De<&Datos::dc>("DC").Opcional(),
      T::De<&Datos::ctaContable>("CTACONTABLE", 20).CargaComoOPropio("CTACONTABLE1").Opcional(),
      T::De<&Datos::propia>("PROPIA", columnas::Regla::SiNo).Opcional(),
      T::De<&Datos::iban>("IBAN", 34).Opcional(),
  };

  static constexpr const char* kTextoSelect =
      "SELECT ENTIDAD, SUCURSAL, CUENTA_, DC, CTACONTABLE, PROPIA, IBAN\n"
      "FROM CUENTABANCARIA\n"
      "WHERE ENTIDAD=:ENTIDAD AND SUCURSAL=:SUCURSAL AND CUENTA_=:CUENTA_";
  static constexpr const char* kTextoInsert =
      "INSERT INTO CUENTABANCARIA (ENTIDAD, SUCURSAL, CUENTA_, DC, CTACONTABLE, PROPIA, IBAN)\n"
      "VALUES (:ENTIDAD, :SUCURSAL, :CUENTA_, :DC, :CTACONTABLE, :PROPIA, :IBAN)";
  static constexpr const char* kTextoUpdate =
      "UPDATE CUENTABANCARIA SET DC=:DC, CTACONTABLE=:CTACONTABLE, PROPIA=:PROPIA, IBAN=:IBAN\n"
      "WHERE ENTIDAD=:ENTIDAD AND SUCURSAL=:SUCURSAL AND CUENTA_=:CUENTA_";
  static constexpr const char* kTextoDelete =
      "DELETE FROM CUENTABANCARIA WHERE ENTIDAD=:ENTIDAD AND SUCURSAL=:SUCURSAL AND "
      "CUENTA_=:CUENTA_";
  static constexpr const char* kTextoUpdateIBAN =
      "UPDATE CUENTABANCARIA SET IBAN=:IBAN, DC=:DC\n"
      "WHERE ENTIDAD=:ENTIDAD AND SUCURSAL=:SUCURSAL AND CUENTA_=:CUENTA_";
  // Each of the five statements is listed with the same column table.
  static inline const columnas::Registro kRegistros[] = {
      {"CUENTABANCARIA", "select", kTextoSelect, kTabla},
      {"CUENTABANCARIA", "insert", kTextoInsert, kTabla},
      {"CUENTABANCARIA", "update", kTextoUpdate, kTabla},
      {"CUENTABANCARIA", "delete", kTextoDelete, kTabla},
      {"CUENTABANCARIA", "update (IBAN)", kTextoUpdateIBAN, kTabla},
  };
};

TCuentaBancaria::TCuentaBancaria() {
  titulo_ = "Cuenta Bancaria";
  codigoObjeto_ = "CTABAN";
}

// std::trunc drops the fraction toward zero: 12.7 gives 12, and -12.7 gives -12.
int64_t TCuentaBancaria::NumeroEntero(double cuenta) {
  return static_cast<int64_t>(std::trunc(cuenta));
}

// Only the data is reset; banco_ is kept, so a cleared account still writes its bank's codes.
void TCuentaBancaria::Clear() {
  d_ = Datos{};
  SetFlags(true, false, false);
}

// Only d_ is copied: the bank pointer and the state flags stay those of this account.
void TCuentaBancaria::Assign(const TCuentaBancaria& other) { d_ = other.d_; }

// Loads through the column table, which skips ENTIDAD and SUCURSAL, then sets the same flags that
// Update leaves.
void TCuentaBancaria::SetDatos(db::Command& row) {
  columnas::Cargar<TCuentaBancaria>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

int TCuentaBancaria::Select(db::Query& query) {
  query.SetSQL(Columnas::kTextoSelect);
  // Binds ENTIDAD and SUCURSAL from the bank, or 0 without one; the CUENTA_ bound here is the
  // truncated number, which the next line replaces.
  columnas::AsignarParametros<TCuentaBancaria>(Columnas::kTabla, *this, query);
  // The number is looked up as the float the account holds.
  query.ParamByName("CUENTA_").SetDouble(d_.cuenta);
  return OpenAndLoad(query);
}

// Shared by the four writes: binds every table parameter and returns what Execute returns.
int TCuentaBancaria::Escribir(db::Statement& sql, const char* texto) {
  sql.SetSQL(texto);
  columnas::AsignarParametros<TCuentaBancaria>(Columnas::kTabla, *this, sql);
  return sql.Execute();
}

// Flags change only after Execute returns. Insert and Delete clear all three, while Update and
// UpdateIBAN set the third, as SetDatos does.
int TCuentaBancaria::Insert(db::Statement& sql) {
  const int rows = Escribir(sql, Columnas::kTextoInsert);
  SetFlags(false, false, false);
  return rows;
}

int TCuentaBancaria::Update(db::Statement& sql) {
  const int rows = Escribir(sql, Columnas::kTextoUpdate);
  SetFlags(false, false, true);
  return rows;
}

int TCuentaBancaria::UpdateIBAN(db::Statement& sql) {
  const int rows = Escribir(sql, Columnas::kTextoUpdateIBAN);
  SetFlags(false, false, true);
  return rows;
}

int TCuentaBancaria::Delete(db::Statement& sql) {
  const int rows = Escribir(sql, Columnas::kTextoDelete);
  SetFlags(false, false, false);
  return rows;
}

// ---------------------------------------------------------------------------
// Browsing

bool TCuentaBancaria::Locate() {
  // Without a browse data set nothing moves, and the result is false.
  if (!browse_) return false;
  // Without a bank, the codes compare as 0.
  const TCodigoBanco codigo = banco_ ? banco_->GetCodigoBanco() : TCodigoBanco{};
  const int64_t entidad = codigo.entidad;
  const int64_t sucursal = codigo.sucursal;
  // The number is compared as a float for exact equality, so an account holding 12.7 does not
  // match a row holding 12.
  return LocalizarFila(*browse_, [&](db::Query& fila) {
    return fila.FieldByName("entidad").AsInt64() == entidad &&
           fila.FieldByName("sucursal").AsInt64() == sucursal &&
           fila.FieldByName("cuenta_").AsDouble() == d_.cuenta;
  });
}

// Relies on the move having succeeded, so browse_ is not checked. It always returns true, so a
// step's result is the move's result.
bool TCuentaBancaria::TomarCuenta() {
  // The browse lists have always read the number as a 32-bit integer.
  d_.cuenta = browse_->FieldByName("cuenta_").AsInteger();
  return true;
}

// Each step fails when the move fails; on success only the number changes, and the other fields
// stay as they were.
bool TCuentaBancaria::Next() { return MoveBrowse(BrowseStep::Next) && TomarCuenta(); }
bool TCuentaBancaria::Prior() { return MoveBrowse(BrowseStep::Prior) && TomarCuenta(); }
bool TCuentaBancaria::First() { return MoveBrowse(BrowseStep::First) && TomarCuenta(); }
bool TCuentaBancaria::Last() { return MoveBrowse(BrowseStep::Last) && TomarCuenta(); }

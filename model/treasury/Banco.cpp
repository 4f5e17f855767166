/*
 * Loads and stores a bank branch in BANCO, keyed by entity and branch, together with the accounts
 * held at it. The Columnas table maps each column to a field or to a province and country
 * accessor. SetDatos reads rows through that table, and the insert, update and BIC statements bind
 * their parameters from it. Select reads the row, then reuses the same query for the accounts, the
 * province and the country. Insert and Update go through Escribir, which writes the row and then
 * synchronizes the accounts. Navigation over the browse data set copies only the two codes, except
 * FindFirst, which loads the whole row.
 */
#include "model/treasury/Banco.h"

#include "model/core/Columnas.h"
#include "model/treasury/LocalizarFila.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

struct TBanco::Columnas {
  using T = columnas::Tabla<TBanco, &TBanco::d_>;
  using C = columnas::Columna<TBanco>;
  // Under this rule a province or country code of 0 is written as NULL. SetProvincia and SetPais
  // read a NULL back as 0, so the round trip is stable.
  static constexpr auto kNulo = columnas::Regla::NuloSiCero;

  // The province and the country keep their own codes; a bank's row names
  // one country for both, and 0 (none) is stored as NULL.
  static Variant Provincia(const TBanco& b) { return Variant(b.provincia_.GetProvincia()); }
  static void SetProvincia(TBanco& b, const Variant& v) {
    b.provincia_.SetProvincia(v.IsNull() ? 0 : static_cast<int32_t>(v.AsInt64()));
  }
  static Variant Pais(const TBanco& b) { return Variant(b.pais_.GetPais()); }
  // Both objects receive the same code. Reading PAIS_ NULL sets 0 on the province's country and on
  // the bank's.
  static void SetPais(TBanco& b, const Variant& v) {
    const int32_t pais = v.IsNull() ? 0 : static_cast<int32_t>(v.AsInt64());
    b.provincia_.GetPais().SetPais(pais);
    b.pais_.SetPais(pais);
  }

  // Every column is read only when the row has it: customers and suppliers
  // load their bank from rows of their own. Widths the ERP's tables give;
  // province names as PROVINCIA.PROVINCIA, accounting accounts VARCHAR(20).
  static constexpr C kTabla[] = {
      T::De<&Datos::entidad>("ENTIDAD").Opcional(),
      T::De<&Datos::sucursal>("SUCURSAL").Opcional(),
      T::De<&Datos::nombreEntidad>("NOMBREENTIDAD", 60).Opcional(),
      T::De<&Datos::nombreSucursal>("NOMBRESUCURSAL", 60).Opcional(),
      T::De<&Datos::direccion>("DIRECCION", 80).Opcional(),
      T::De<&Datos::poblacion>("POBLACION", 50).Opcional(),
      T::De<&Datos::provincia>("PROVINCIA", 50).Opcional(),
      T::De<&Datos::telefono>("TELEFONO", 20).Opcional(),
      T::De<&Datos::fax>("FAX", 20).Opcional(),
      T::De<&Datos::email>("EMAIL", 100).Opcional(),
      T::De<&Datos::nombreContacto1>("NOMBRECONTACTO1", 60).Opcional(),
      T::De<&Datos::cargoContacto1>("CARGOCONTACTO1", 40).Opcional(),
      T::De<&Datos::telefonoContacto1>("TELEFONOCONTACTO1", 20).Opcional(),
      T::De<&Datos::emailContacto1>("EMAILCONTACTO1", 100).Opcional(),
      T::De<&Datos::nombreContacto2>("NOMBRECONTACTO2", 60).Opcional(),
      T::De<&Datos::cargoContacto2>("CARGOCONTACTO2", 40).Opcional(),
      T::De<&Datos::telefonoContacto2>("TELEFONOCONTACTO2", 20).Opcional(),
      T::De<&Datos::emailContacto2>("EMAILCONTACTO2", 100).Opcional(),
      T::De<&Datos::idCedente32>("IDCEDENTECUADERNO32").Opcional(),
      T::De<&Datos::sufijo19>("SUFIJOCUADERNO19", 3).Opcional(),
      T::De<&Datos::sufijo58>("SUFIJOCUADERNO58", 3).Opcional(),
      T::De<&Datos::ctaContable>("CTACONTABLE", 20).Opcional(),
      T::De<&Datos::bic>("BIC", 11).Opcional(),
      T::De<&Datos::codigoAba>("CODIGO_ABA").Opcional(),
      T::Propia("PROVINCIA_", columnas::Tipo::Entero, Provincia, SetProvincia, kNulo)
          .Opcional()
          .Aparte(),
      T::Propia("PAIS_", columnas::Tipo::Entero, Pais, SetPais, kNulo).Opcional().Aparte(),
  };

  // PROVINCIA_ and PAIS_ fill only the codes of provincia_ and pais_. Select then looks those two
  // up separately.
  static constexpr const char* kTextoSelect =
      "SELECT ENTIDAD,SUCURSAL,NOMBREENTIDAD,NOMBRESUCURSAL,TELEFONO,FAX,EMAIL,DIRECCION,"
      "POBLACION,PROVINCIA,NOMBRECONTACTO1,CARGOCONTACTO1,TELEFONOCONTACTO1,\n"
      "EMAILCONTACTO1,\tNOMBRECONTACTO2,CARGOCONTACTO2,TELEFONOCONTACTO2,EMAILCONTACTO2,"
      "CTACONTABLE,IDCEDENTECUADERNO32,SUFIJOCUADERNO19,SUFIJOCUADERNO58,BIC,\n"
      "CODIGO_ABA, PAIS, PAIS_, PROVINCIA_\n"
      "FROM BANCO\n"
      "WHERE ENTIDAD=:ENTIDAD AND SUCURSAL=:SUCURSAL";
  static inline const columnas::Registro kRegistroSelect{"BANCO", "select", kTextoSelect, kTabla};
  static constexpr const char* kTextoInsert =
      "INSERT INTO BANCO (ENTIDAD,SUCURSAL,NOMBREENTIDAD,NOMBRESUCURSAL,TELEFONO,FAX,EMAIL,"
      "DIRECCION,\n"
      "POBLACION,PROVINCIA,NOMBRECONTACTO1,CARGOCONTACTO1,TELEFONOCONTACTO1,EMAILCONTACTO1,\t\n"
      "NOMBRECONTACTO2,CARGOCONTACTO2,TELEFONOCONTACTO2,EMAILCONTACTO2,CTACONTABLE,"
      "IDCEDENTECUADERNO32,\n"
      "SUFIJOCUADERNO19,SUFIJOCUADERNO58,BIC,CODIGO_ABA, PROVINCIA_, PAIS_)\n"
      " VALUES (:ENTIDAD,:SUCURSAL,:NOMBREENTIDAD,:NOMBRESUCURSAL,:TELEFONO,:FAX,:EMAIL,"
      ":DIRECCION,\n"
      ":POBLACION,:PROVINCIA,:NOMBRECONTACTO1,:CARGOCONTACTO1,:TELEFONOCONTACTO1,"
      ":EMAILCONTACTO1,\t\n"
      ":NOMBRECONTACTO2,:CARGOCONTACTO2,:TELEFONOCONTACTO2,:EMAILCONTACTO2,:CTACONTABLE,\n"
      ":IDCEDENTECUADERNO32,:SUFIJOCUADERNO19,:SUFIJOCUADERNO58, :BIC, :CODIGO_ABA, "
      ":PROVINCIA_, :PAIS_)";
  // The two codes appear only in the WHERE clause, so an update never moves a row to another
  // branch.
  static constexpr const char* kTextoUpdate =
      "UPDATE BANCO SET NOMBREENTIDAD=:NOMBREENTIDAD,NOMBRESUCURSAL=:NOMBRESUCURSAL,"
      "TELEFONO=:TELEFONO,\n"
      "FAX=:FAX,EMAIL=:EMAIL,DIRECCION=:DIRECCION,POBLACION=:POBLACION,PROVINCIA=:PROVINCIA,\n"
      "NOMBRECONTACTO1=:NOMBRECONTACTO1,CARGOCONTACTO1=:CARGOCONTACTO1,"
      "TELEFONOCONTACTO1=:TELEFONOCONTACTO1,\n"
      "EMAILCONTACTO1=:EMAILCONTACTO1,NOMBRECONTACTO2=:NOMBRECONTACTO2,"
      "CARGOCONTACTO2=:CARGOCONTACTO2,\n"
      "TELEFONOCONTACTO2=:TELEFONOCONTACTO2,EMAILCONTACTO2=:EMAILCONTACTO2,"
      "CTACONTABLE=:CTACONTABLE,\n"
      "IDCEDENTECUADERNO32=:IDCEDENTECUADERNO32,SUFIJOCUADERNO19=:SUFIJOCUADERNO19,"
      "SUFIJOCUADERNO58=:SUFIJOCUADERNO58,\n"
      "BIC=:BIC,CODIGO_ABA=:CODIGO_ABA, PROVINCIA_=:PROVINCIA_, PAIS_=:PAIS_\n"
      "WHERE ENTIDAD=:ENTIDAD AND SUCURSAL=:SUCURSAL";
  // Its parameter names differ from those in the table, so Delete binds both codes by hand instead
  // of calling AsignarParametros.
  static constexpr const char* kTextoDelete =
      "DELETE FROM BANCO WHERE entidad=:entidad_ AND sucursal=:sucursal_";
  static constexpr const char* kTextoBIC =
      "UPDATE BANCO SET BIC=:BIC WHERE ENTIDAD=:ENTIDAD AND SUCURSAL=:SUCURSAL";
  static inline const columnas::Registro kRegistroInsert{"BANCO", "insert", kTextoInsert, kTabla};
  static inline const columnas::Registro kRegistroUpdate{"BANCO", "update", kTextoUpdate, kTabla};
  static inline const columnas::Registro kRegistroBIC{"BANCO", "update (BIC)", kTextoBIC, kTabla};
  // The join to BANCO returns accounts only when the branch row exists. LoadCuentas appends the
  // optional own-accounts filter and the ORDER BY after this WHERE.
  static constexpr const char* kTextoCuentas =
      "SELECT C.ENTIDAD, C.SUCURSAL, C.CUENTA_, C.DC, C.CTACONTABLE, C.PROPIA, C.IBAN\n"
      "FROM CUENTABANCARIA C JOIN BANCO B ON C.ENTIDAD=B.ENTIDAD AND C.SUCURSAL=B.SUCURSAL\n"
      "WHERE C.ENTIDAD=:ENTIDAD AND C.SUCURSAL=:SUCURSAL";
};

TBanco::TBanco() {
  tabla_ = "BANCO";
  // Both codes make up the key. The base's single-field lookups cannot bind it, which is why the
  // statements here bind ENTIDAD and SUCURSAL themselves.
  campoClave_ = "ENTIDAD;SUCURSAL";
  claveNumerica_ = true;
  titulo_ = "Banco";
  codigoObjeto_ = "BANCO";
  pais_.Clear();
}

// The accounts point to this bank: they go first.
TBanco::~TBanco() { ClearCuentas(); }

void TBanco::Clear() {
  // The accounts are freed before the data resets, so none of them keeps pointing at a branch
  // whose codes have just become 0.
  ClearCuentas();
  SetFlags(true, false, false);
  d_ = Datos{};
  provincia_.Clear();
  pais_.Clear();
}

void TBanco::SetCodigo(const TCodigoBanco& codigo) {
  d_.entidad = codigo.entidad;
  d_.sucursal = codigo.sucursal;
}

// Any n other than 2, such as 0 or 3, returns contact 1.
TBanco::Contacto TBanco::GetContacto(int n) const {
  if (n == 2)
    return {d_.nombreContacto2, d_.cargoContacto2, d_.telefonoContacto2, d_.emailContacto2};
  return {d_.nombreContacto1, d_.cargoContacto1, d_.telefonoContacto1, d_.emailContacto1};
}

void TBanco::SetContacto(int n, Contacto value) {
  // The bindings refer into the by-value parameter, so each move takes the caller's copy rather
  // than anything shared.
  auto& [nombre, cargo, telefono, email] = value;
  if (n == 2) {
    d_.nombreContacto2 = std::move(nombre);
    d_.cargoContacto2 = std::move(cargo);
    d_.telefonoContacto2 = std::move(telefono);
    d_.emailContacto2 = std::move(email);
  } else {
    d_.nombreContacto1 = std::move(nombre);
    d_.cargoContacto1 = std::move(cargo);
    d_.telefonoContacto1 = std::move(telefono);
    d_.emailContacto1 = std::move(email);
  }
}

void TBanco::SetDatos(db::Command& row) {
  columnas::Cargar<TBanco>(Columnas::kTabla, *this, row);
  SetFlags(false, false, true);
}

// RecordCount is taken before SetDatos and Close. A branch key matches at most one row, so this is
// normally 1.
int TBanco::Select(db::Query& query) {
  query.SetSQL(Columnas::kTextoSelect);
  query.ParamByName("ENTIDAD").SetInteger(d_.entidad);
  query.ParamByName("SUCURSAL").SetInteger(d_.sucursal);
  if (!query.OpenFirst()) {
    query.Close();
    return 0;
  }
  const int count = query.RecordCount();
  SetDatos(query);
  query.Close();
  // Passing false loads every account and marks the list as holding the stored ones. A save after
  // Select may therefore delete accounts removed from the list.
  LoadCuentas(query, false);
  // The province and country are looked up with the codes SetDatos just read from PROVINCIA_ and
  // PAIS_.
  provincia_.Select(query);
  pais_.Select(query);
  // SetDatos already left the loaded flag set. These two lines clear only the new and modified
  // flags after the extra lookups.
  nuevo_ = false;
  modificado_ = false;
  return count;
}

int TBanco::Escribir(db::Statement& sql, const std::string& texto) {
  sql.SetSQL(texto);
  columnas::AsignarParametros<TBanco>(Columnas::kTabla, *this, sql);
  const int rows = ExecuteAndClose(sql);
  // The accounts are saved after the row with the same statement, so that statement's text and
  // parameters are replaced by the accounts' own.
  SaveCuentas(sql);
  return rows;
}

int TBanco::Insert(db::Statement& sql) {
  const int rows = Escribir(sql, Columnas::kTextoInsert);
  SetFlags(false, false, false);
  return rows;
}

int TBanco::Update(db::Statement& sql) {
  const int rows = Escribir(sql, Columnas::kTextoUpdate);
  SetFlags(false, false, true);
  return rows;
}

// Nothing here touches CUENTABANCARIA: the accounts keep their rows.
int TBanco::Delete(db::Statement& sql) {
  sql.SetSQL(Columnas::kTextoDelete);
  sql.ParamByName("entidad_").SetInteger(d_.entidad);
  sql.ParamByName("sucursal_").SetInteger(d_.sucursal);
  const int rows = ExecuteAndClose(sql);
  SetFlags(false, false, false);
  return rows;
}

// Unlike Escribir, this statement leaves the accounts alone.
int TBanco::UpdateBIC(db::Statement& sql) {
  sql.SetSQL(Columnas::kTextoBIC);
  columnas::AsignarParametros<TBanco>(Columnas::kTabla, *this, sql);
  const int rows = ExecuteAndClose(sql);
  SetFlags(false, false, true);
  return rows;
}

// ---------------------------------------------------------------------------
// Accounts

std::string TBanco::ClaveLista() const {
  // Entity 2100 with branch 418 gives "2100;418". SaveCuentas deletes extras only when the list
  // was marked with the same key.
  return std::to_string(d_.entidad) + ";" + std::to_string(d_.sucursal);
}

void TBanco::ClearCuentas() { cuentas_.Clear(); }

TCuentaBancaria* TBanco::AddCuenta() {
  TCuentaBancaria* cuenta = cuentas_.Add();
  cuenta->SetBanco(this);
  return cuenta;
}

int TBanco::LoadCuentas(db::Query& query, bool soloPropias) {
  // The list is emptied first, so loading again replaces the accounts instead of appending to
  // them.
  ClearCuentas();
  query.SetSQL(Columnas::kTextoCuentas);
  // AddSQL extends the WHERE of kTextoCuentas, so the filter must come before the ORDER BY line.
  if (soloPropias) query.AddSQL("AND C.PROPIA='S'");
  query.AddSQL("ORDER BY C.ENTIDAD ASC, C.SUCURSAL ASC, C.CUENTA_ ASC;");
  query.ParamByName("ENTIDAD").SetInteger(d_.entidad);
  query.ParamByName("SUCURSAL").SetInteger(d_.sucursal);
  const int count = query.ForEachRow([&](db::Query& fila) {
    TCuentaBancaria* cuenta = cuentas_.Add();
    cuenta->SetDatos(fila);
    cuenta->SetBanco(this);
  });
  // Only the full list stands for the branch's stored accounts.
  if (!soloPropias) cuentas_.MarcarCargada(ClaveLista());
  return count;
}

void TBanco::SaveCuentas(db::Statement& sql) {
  // Both the stored keys and the in-memory keys become decimal strings of an integer. A stored
  // CUENTA_ of 12345 matches an account whose number NumeroEntero turns into 12345.
  auto numero = [](const TCuentaBancaria& cuenta) {
    return std::to_string(TCuentaBancaria::NumeroEntero(cuenta.GetCuenta()));
  };
  // The reads run on a separate query in the same database and transaction as sql. They see the
  // rows this save has already written while sql is busy with the writes.
  db::Query query(*sql.GetDatabase(), *sql.GetTransaction());
  satelite::Sincronizar(
      cuentas_, ClaveLista(), query, sql,
      satelite::BorrarSobrantes<TCuentaBancaria>{
          .consultar =
              [this](db::Query& q) {
                q.SetSQL(
                    "SELECT CUENTA_ FROM CUENTABANCARIA WHERE ENTIDAD=:ENTIDAD AND "
                    "SUCURSAL=:SUCURSAL");
                q.ParamByName("ENTIDAD").SetInteger(d_.entidad);
                q.ParamByName("SUCURSAL").SetInteger(d_.sucursal);
              },
          .claveGuardada =
              [](db::Query& q) { return std::to_string(q.FieldByName("CUENTA_").AsInt64()); },
          .claveDe = numero,
          .borrar =
              [this](db::Statement& s, const std::string& cuenta) {
                s.SetSQL(
                    "DELETE FROM CUENTABANCARIA WHERE ENTIDAD=:ENTIDAD AND SUCURSAL=:SUCURSAL "
                    "AND CUENTA_=:CUENTA_");
                s.ParamByName("ENTIDAD").SetInteger(d_.entidad);
                s.ParamByName("SUCURSAL").SetInteger(d_.sucursal);
                // The key is turned back from its decimal string into the integer the column
                // stores.
                s.ParamByName("CUENTA_").SetInteger(std::stoll(cuenta));
                ExecuteAndClose(s);
              },
          .escribir =
              [&](TCuentaBancaria& cuenta) {
                // Setting the branch before writing gives each account this branch's current
                // codes, even for accounts added elsewhere. Accounts neither new nor modified are
                // not written.
                cuenta.SetBanco(this);
                if (cuenta.GetNuevo())
                  cuenta.Insert(sql);
                else if (cuenta.GetModificado())
                  cuenta.Update(sql);
              },
      });
}

// ---------------------------------------------------------------------------
// Browsing

bool TBanco::Locate() {
  // Without a browse data set there is nothing to search, so the method answers false.
  if (!browse_) return false;
  return LocalizarFila(*browse_, [&](db::Query& fila) {
    return fila.FieldByName("ENTIDAD").AsInt64() == d_.entidad &&
           fila.FieldByName("SUCURSAL").AsInt64() == d_.sucursal;
  });
}

// Only this move loads the whole row. The four moves below copy just the two codes.
bool TBanco::FindFirst() {
  if (!browse_ || !browse_->FindFirst()) return false;
  SetDatos(*browse_);
  return true;
}

// Reached only after MoveBrowse has succeeded, so browse_ is present. The lower-case field names
// are looked up as written.
bool TBanco::TomarCodigos() {
  d_.entidad = static_cast<uint32_t>(browse_->FieldByName("entidad").AsInt64());
  d_.sucursal = static_cast<uint32_t>(browse_->FieldByName("sucursal").AsInt64());
  return true;
}

// The && stops on a failed move, so the codes stay as they were when there is no next row.
bool TBanco::Next() { return MoveBrowse(BrowseStep::Next) && TomarCodigos(); }
bool TBanco::Prior() { return MoveBrowse(BrowseStep::Prior) && TomarCodigos(); }
bool TBanco::First() { return MoveBrowse(BrowseStep::First) && TomarCodigos(); }
bool TBanco::Last() { return MoveBrowse(BrowseStep::Last) && TomarCodigos(); }

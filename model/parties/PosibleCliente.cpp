/*
 * Stores sales prospects in POSIBLECLIENTE through the caller's statements. A column table maps
 * the row to the fields, the province, country and seller objects and the linked customer's code;
 * the fill follows the fixed order in kCarga and reads CLIENTE_ separately. Writes bind from the
 * same table, then replace PROVINCIA and PAIS with the names NombresFila finds for the codes. New
 * codes come from TNumeracion over every stored code.
 */
#include "model/parties/PosibleCliente.h"

#include <exception>
#include <limits>

#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/core/Numeracion.h"
#include "model/parties/Cliente.h"
#include "model/parties/ColumnasLugar.h"
#include "model/parties/NombreOTexto.h"
#include "model/parties/Vendedor.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

// A NULL reads as 0, the code of no customer.
int32_t Entero(const Variant& v) { return v.IsNull() ? 0 : v.AsInteger(); }

}  // namespace

struct TPosibleCliente::Columnas {
  using T = columnas::Tabla<TPosibleCliente, &TPosibleCliente::d_>;
  using Tipo = columnas::Tipo;
  using Regla = columnas::Regla;
  using Columna = columnas::Columna<TPosibleCliente>;

  using Lugar = columnaslugar::Lugar<TPosibleCliente, &TPosibleCliente::provincia_,
                                     &TPosibleCliente::pais_, &TPosibleCliente::vendedor_>;
  // CLIENTE_ is read from and written to the owned customer's code, not a field of Datos.
  static Variant LeerCliente(const TPosibleCliente& o) { return Variant(o.cliente_->GetCliente()); }
  static void EscribirCliente(TPosibleCliente& o, const Variant& v) {
    o.cliente_->SetCliente(Entero(v));
  }

  static constexpr Columna kTabla[] = {
      T::De<&Datos::POSIBLECLIENTE_>("POSIBLECLIENTE_"),
      T::De<&Datos::NIF>("NIF", 20),
      T::De<&Datos::NOMBRE>("NOMBRE", 80),
      T::De<&Datos::DIRECCION>("DIRECCION", 100),
      T::De<&Datos::POBLACION>("POBLACION", 50),
      T::De<&Datos::CPOSTAL>("CPOSTAL", 10),
      // Written as the names of the codes (Guardar binds them).
      T::De<&Datos::PROVINCIA>("PROVINCIA", 50).SinParametro(),
      T::De<&Datos::PAIS>("PAIS", 50).SinParametro(),
      Lugar::Provincia(),
      Lugar::Pais(),
      T::De<&Datos::EMAIL>("EMAIL", 100),
      T::De<&Datos::NOMCOMERCIAL>("NOMCOMERCIAL", 80),
      T::De<&Datos::TLFFIJO>("TLFFIJO", 20),
      T::De<&Datos::TLFMOVIL>("TLFMOVIL", 20),
      T::De<&Datos::FAX>("FAX", 20),
      T::De<&Datos::OBSERVACIONES>("OBSERVACIONES", 2000),
      Lugar::Vendedor("VENDEDOR_CLI"),
      T::Fecha<&Datos::FECHAALTA>("FECHAALTA").InicialAhora(),
      // A NULL link keeps the code the object had: the fill reads it by hand.
      T::Propia("CLIENTE_", Tipo::Entero, LeerCliente, EscribirCliente, Regla::NuloSiCero)
          .Aparte()
          .SinCarga(),
  };

  // The fill's order, the ERP's; CLIENTE_ follows by hand.
  static constexpr const char* kCarga[] = {
      "POSIBLECLIENTE_", "NIF",      "NOMBRE",     "DIRECCION",     "POBLACION",    "CPOSTAL",
      "PROVINCIA",       "PAIS",     "PROVINCIA_", "PAIS_",         "EMAIL",        "NOMCOMERCIAL",
      "TLFFIJO",         "TLFMOVIL", "FAX",        "OBSERVACIONES", "VENDEDOR_CLI", "FECHAALTA"};

  // Sorted ascending for the first-free-number search in GetSiguienteCodigo.
  static constexpr const char* kUsados =
      "SELECT posiblecliente_ FROM posiblecliente ORDER BY posiblecliente_ ASC;";
  static constexpr const char* kExists =
      "SELECT POSIBLECLIENTE_ FROM POSIBLECLIENTE WHERE posiblecliente_ = :posiblecliente_";
  static constexpr const char* kSelect =
      "SELECT * FROM POSIBLECLIENTE WHERE posiblecliente_ = :posiblecliente_";
  static constexpr const char* kInsert =
      "INSERT INTO POSIBLECLIENTE (POSIBLECLIENTE_, NOMBRE, NIF, DIRECCION, POBLACION, PROVINCIA, "
      "CPOSTAL, PAIS, EMAIL, NOMCOMERCIAL, TLFFIJO, TLFMOVIL, FAX, OBSERVACIONES, VENDEDOR_CLI, "
      "FECHAALTA, CLIENTE_, PROVINCIA_, PAIS_) VALUES (:POSIBLECLIENTE_, :NOMBRE, :NIF, "
      ":DIRECCION, :POBLACION, :PROVINCIA, :CPOSTAL, :PAIS, :EMAIL, :NOMCOMERCIAL, :TLFFIJO, "
      ":TLFMOVIL, :FAX, :OBSERVACIONES, :VENDEDOR_CLI, :FECHAALTA, :CLIENTE_, :PROVINCIA_, "
      ":PAIS_)";
  static constexpr const char* kUpdate =
      "UPDATE POSIBLECLIENTE SET NOMBRE = :NOMBRE, NIF = :NIF, DIRECCION = :DIRECCION, "
      "POBLACION = :POBLACION, PROVINCIA = :PROVINCIA, CPOSTAL = :CPOSTAL, PAIS = :PAIS, "
      "EMAIL = :EMAIL, NOMCOMERCIAL = :NOMCOMERCIAL, TLFFIJO = :TLFFIJO, TLFMOVIL = :TLFMOVIL, "
      "FAX = :FAX, OBSERVACIONES = :OBSERVACIONES, VENDEDOR_CLI = :VENDEDOR_CLI, "
      "FECHAALTA = :FECHAALTA, CLIENTE_ = :CLIENTE_, PROVINCIA_ = :PROVINCIA_, PAIS_=:PAIS_ "
      "WHERE POSIBLECLIENTE_ = :POSIBLECLIENTE_";
  static constexpr const char* kDelete =
      "DELETE FROM POSIBLECLIENTE WHERE posiblecliente_ = :posiblecliente_";
  // Only insert and update are registered; select, exists and delete bind their key by hand.
  static inline const columnas::Registro kRegistroInsert{"POSIBLECLIENTE", "insert", kInsert,
                                                         kTabla};
  static inline const columnas::Registro kRegistroUpdate{"POSIBLECLIENTE", "update", kUpdate,
                                                         kTabla};
};

// The seller and the linked customer are owned by the prospect; the country starts as the default
// one.
TPosibleCliente::TPosibleCliente()
    : vendedor_(std::make_unique<TVendedor>()), cliente_(std::make_unique<TCliente>()) {
  tabla_ = "POSIBLECLIENTE";
  campoClave_ = "POSIBLECLIENTE_";
  claveNumerica_ = true;
  titulo_ = "Posible Cliente";
  codigoObjeto_ = "POSCLI";
  provincia_.Clear();
  pais_.Clear();
}

TPosibleCliente::~TPosibleCliente() = default;

// The column table resets the row's fields, then each owned object is cleared so no earlier
// seller, customer or place survives; the object ends as new.
void TPosibleCliente::Clear() {
  columnas::Limpiar<TPosibleCliente>(Columnas::kTabla, *this);
  provincia_.Clear();
  pais_.Clear();
  vendedor_->Clear();
  cliente_->Clear();
  SetFlags(true, false, false);
}

Variant TPosibleCliente::GetSiguienteCodigo(db::Query& query) {
  // Every row at or below the candidate moves it on: the ERP counted
  // positions, so codes 0, 1 and 2 give 4. No ceiling: a next code is never
  // one already taken.
  const TNumerosUsados usados{Columnas::kUsados, "", {}};
  const TTramoLibre tramo{1, std::numeric_limits<int32_t>::max(),
                          "No quedan códigos de posible cliente libres.", true};
  return Variant(static_cast<int32_t>(TNumeracion::PrimerNumeroLibre(query, usados, tramo)));
}

// Loaded only when the whole fill ran; on an error it returns false with the fields read so far
// kept and the flags unchanged.
bool TPosibleCliente::SetDatosConResultado(db::Command& row) {
  try {
    columnas::CargarColumnas<TPosibleCliente>(Columnas::kTabla, *this, row, Columnas::kCarga);
    db::Field& cliente = row.FieldByName("CLIENTE_");
    // A NULL CLIENTE_ leaves the customer's code as it was, so a caller wanting no link must clear
    // the customer first.
    if (!cliente.IsNull()) cliente_->SetCliente(cliente.AsInteger());
  } catch (const std::exception&) {
    return false;
  }
  SetFlags(false, false, true);
  return true;
}

bool TPosibleCliente::Exists(db::Query& query) {
  query.SetSQL(Columnas::kExists);
  query.ParamByName("posiblecliente_").SetInteger(d_.POSIBLECLIENTE_);
  query.Open();
  // Only whether a row with the code exists; nothing is loaded.
  const bool existe = query.RecordCount() > 0;
  query.Close();
  return existe;
}

int TPosibleCliente::Select(db::Query& query) {
  query.SetSQL(Columnas::kSelect);
  query.ParamByName("posiblecliente_").SetInteger(d_.POSIBLECLIENTE_);
  query.Open();
  // With no row the object stays as it was and 0 is returned.
  const int count = query.RecordCount();
  if (count > 0) {
    query.First();
    // A NULL link must read as no customer, not as the one held before.
    cliente_->Clear();
    // The fill's result is ignored: Select marks the object not new and not modified even after a
    // failed fill, though only a full fill marks it loaded.
    SetDatosConResultado(query);
    nuevo_ = false;
    modificado_ = false;
  }
  query.Close();
  return count;
}

int TPosibleCliente::Guardar(db::Statement& sql, const char* texto) {
  // The insert's text is passed for both insert and update, and the widths are checked before any
  // name lookup or binding.
  columnas::CheckAnchos<TPosibleCliente>(Columnas::kTabla, *this, Columnas::kInsert);
  // The names of the province's and the country's codes where the reference
  // tables have them, else the prospect's own texts: a prospect loaded with
  // its codes only and written back by the conversion keeps its stored names.
  const NombresLugar nombres = NombresFila(sql, provincia_, d_.PROVINCIA, pais_, d_.PAIS);

  sql.SetSQL(texto);
  columnas::AsignarParametros<TPosibleCliente>(Columnas::kTabla, *this, sql);
  // Bound after the table's binding, with the looked-up names rather than the stored texts.
  sql.ParamByName("PROVINCIA").SetString(nombres.provincia);
  sql.ParamByName("PAIS").SetString(nombres.pais);
  return sql.Execute();
}

int TPosibleCliente::Insert(db::Statement& sql) {
  // A prospect with no registration date gets the moment of insertion; one already dated keeps it,
  // and Update never sets it.
  if (d_.FECHAALTA == 0) SetFechaAlta(Now());
  const int rows = Guardar(sql, Columnas::kInsert);
  SetFlags(false, false, false);
  return rows;
}

int TPosibleCliente::Update(db::Statement& sql) {
  const int rows = Guardar(sql, Columnas::kUpdate);
  // Afterwards the object counts as loaded, neither new nor modified.
  SetFlags(false, false, true);
  return rows;
}

int TPosibleCliente::Delete(db::Statement& sql) {
  // Only the key is bound, so the other fields need not be valid to delete.
  sql.SetSQL(Columnas::kDelete);
  sql.ParamByName("posiblecliente_").SetInteger(d_.POSIBLECLIENTE_);
  const int rows = sql.Execute();
  SetFlags(false, false, false);
  return rows;
}

// Field values go through the column table, then each owned object through its own Assign; the
// country takes only code and name, and this method sets no flags.
void TPosibleCliente::Assign(const TPosibleCliente& other) {
  columnas::Copiar<TPosibleCliente>(Columnas::kTabla, *this, other);
  vendedor_->Assign(*other.vendedor_);
  cliente_->Assign(*other.cliente_);
  provincia_.Assign(other.provincia_);
  pais_.Assign(other.pais_);
}

/*
 * Maps the supplier table to a TProveedor and keeps its companions in step with it: the payment
 * method, two bank accounts each linked to its own bank, the payments portfolio, the salesperson,
 * the province, the country and the contacts. The column table kTabla drives clearing, copying,
 * width checks and binding. The load reads kTabla in fixed groups of names, interleaved with the
 * companions' own loads from the row that kSelect joins. Insert and Update share Guardar, which
 * binds the whole record and then overrides the province, the country and the state remark. Update
 * also rewrites the contacts in CONTACTOPROV, numbering them from 1, and stores the IBAN and BIC
 * of a changed account or bank.
 */
#include "model/parties/Proveedor.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/parties/ContactoProveedor.h"
#include "model/parties/NombreOTexto.h"
#include "model/parties/PosibleProveedor.h"
#include "model/parties/Vendedor.h"
#include "model/treasury/Banco.h"
#include "model/treasury/CarteraPagos.h"
#include "model/treasury/CuentaBancaria.h"
#include "model/treasury/FormaPago.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

// One-letter columns: the first character, NUL for an empty text.
char PrimerCaracter(const Variant& v) {
  // NULL and empty text both give NUL. A longer text keeps only its first character, so "SI"
  // becomes 'S'.
  const std::string texto = v.IsNull() ? std::string() : v.AsString();
  return texto.empty() ? '\0' : texto[0];
}
// The inverse of PrimerCaracter: NUL becomes empty text and 'S' becomes "S".
Variant DeCaracter(char c) { return Variant(c ? std::string(1, c) : std::string()); }

// A NULL code reads as 0, the value the companions take for no code.
int32_t Entero(const Variant& v) { return v.IsNull() ? 0 : v.AsInteger(); }

// The Intrastat type every load gives: the letter I.
constexpr int32_t kIntrastatTipo = 'I';

}  // namespace

struct TProveedor::Columnas {
  using T = columnas::Tabla<TProveedor, &TProveedor::d_>;
  using Tipo = columnas::Tipo;
  using Regla = columnas::Regla;
  using Columna = columnas::Columna<TProveedor>;

  // Columns held as a single char. Leer and Escribir are templated on the member, so each column
  // gets its own pair of functions with a width of 1.
  struct Letras {
    template <char Datos::*M>
    static Variant Leer(const TProveedor& o) {
      return DeCaracter(o.d_.*M);
    }
    template <char Datos::*M>
    static void Escribir(TProveedor& o, const Variant& v) {
      o.d_.*M = PrimerCaracter(v);
    }
    template <char Datos::*M>
    static constexpr Columna De(const char* nombre) {
      return T::Propia(nombre, Tipo::Texto, Leer<M>, Escribir<M>, Regla::Normal, 1);
    }
  };

  // The companions' codes: their objects clear and copy them.
  static Variant LeerProvincia(const TProveedor& o) { return Variant(o.provincia_.GetProvincia()); }
  // A NULL PROVINCIA_ sets province code 0.
  static void EscribirProvincia(TProveedor& o, const Variant& v) {
    o.provincia_.SetProvincia(Entero(v));
  }
  static Variant LeerPais(const TProveedor& o) { return Variant(o.pais_.GetPais()); }
  // The country code goes both to the province's own country and to pais_, so after a load the two
  // agree.
  static void EscribirPais(TProveedor& o, const Variant& v) {
    const int32_t codigo = Entero(v);
    o.provincia_.GetPais().SetPais(codigo);
    o.pais_.SetPais(codigo);
  }
  // A salesperson "0" is none, as an empty one: both store NULL.
  static Variant LeerVendedor(const TProveedor& o) {
    const std::string& codigo = o.vendedor_->Vendedor;
    return Variant(codigo == "0" ? std::string() : codigo);
  }
  static void EscribirVendedor(TProveedor& o, const Variant& v) {
    o.vendedor_->SetVendedor(v.IsNull() ? std::string() : v.AsString());
  }
  // This column is only read. It has no writer and is marked SinCarga, because
  // formaPago_->SetDatos reads FORMAPAGO_ itself from the joined row.
  static Variant LeerFormaPago(const TProveedor& o) {
    return Variant(static_cast<int64_t>(o.formaPago_->GetFormaPago()));
  }
  // The entity and branch of an account are its bank's codes; the number is
  // the account's, stored as the key column holds it.
  template <auto kBanco>
  static Variant LeerEntidad(const TProveedor& o) {
    // kBanco is a pointer to one of the bank members, so the same functions serve bancoCuenta_ and
    // bancoPago_.
    return Variant(static_cast<int64_t>((o.*kBanco)->GetEntidad()));
  }
  template <auto kBanco>
  static void EscribirEntidad(TProveedor& o, const Variant& v) {
    (o.*kBanco)->SetEntidad(static_cast<uint32_t>(v.IsNull() ? 0 : v.AsInt64()));
  }
  template <auto kBanco>
  static Variant LeerSucursal(const TProveedor& o) {
    return Variant(static_cast<int64_t>((o.*kBanco)->GetSucursal()));
  }
  template <auto kBanco>
  static void EscribirSucursal(TProveedor& o, const Variant& v) {
    (o.*kBanco)->SetSucursal(static_cast<uint32_t>(v.IsNull() ? 0 : v.AsInt64()));
  }
  template <auto kCuenta>
  static Variant LeerCuenta(const TProveedor& o) {
    // NumeroEntero turns the account's number into the integer form bound to the column.
    return Variant(TCuentaBancaria::NumeroEntero((o.*kCuenta)->GetCuenta()));
  }
  // A NULL number sets account 0.
  template <auto kCuenta>
  static void EscribirCuenta(TProveedor& o, const Variant& v) {
    (o.*kCuenta)->SetCuenta(v.IsNull() ? 0.0 : v.AsDouble());
  }

  // Every column of the row with its member, width and rule. The load reads
  // them in the groups below, in the ERP's order; the statements bind them by
  // name. The province and country texts are loaded here and bound by hand
  // (the names of the codes); the objects loaded from the same row (payment
  // method, the supplier account and its bank) read their own columns.
  static const std::vector<Columna> kTabla;

  // The load's groups, in the ERP's steps.
  static constexpr const char* kPaso1[] = {"PROVEEDOR_", "NOMBRE",    "NIF",
                                           "DIRECCION",  "POBLACION", "CPOSTAL"};
  // This group is loaded inside its own try, so a row without these four columns keeps the values
  // held before.
  static constexpr const char* kPaso2[] = {"PROVINCIA", "PAIS", "PROVINCIA_", "PAIS_"};
  // After this group the payment method loads its own columns from the row.
  static constexpr const char* kPaso3[] = {
      "TLFFIJO",       "TLFMOVIL", "FAX",      "EMAIL",         "WWW",    "CEE",
      "OBSERVACIONES", "TIPOIVA",  "DTO",      "RECFINANCIERO", "CTACON", "SALDO",
      "DEBE",          "HABER",    "TIPOOPER", "FECHAALTA",     "ACTIVO", "PRVVALIDADO"};
  // After this group the risk control is read by LeerControlRiesgo.
  static constexpr const char* kPasos5a8[] = {"DIAPAGO1",      "DIAPAGO2",    "DIAPAGO3",
                                              "VENDEDOR_PRO",  "OBS_ESTADO",  "PORRETENCION",
                                              "TIPORETENCION", "LIMITECOMPRA"};
  // After this group the supplier account and its bank load themselves from the joined row.
  static constexpr const char* kPasos10y11[] = {"PORIMPESPECIAL", "CTACONANTICIPOS", "ANTICIPOS",
                                                "ENTIDAD_PAGO",   "SUCURSAL_PAGO",   "CUENTA_PAGO"};
  // After this group the Intrastat type is set and CRITERIOCAJA is read last.
  static constexpr const char* kPaso13[] = {
      "PATH_CARPETA_DOCUMENTACION", "INTST_CONDICIONES_", "INTST_NATURALEZA_",
      "INTST_TRANSPORTE_",          "INTST_PUERTO_",      "INTST_REG_"};

  // The record the insert and the update write, in the ERP's order; the
  // insert adds INTST_TIPO as the literal 'I' after INTST_REG_.
  static constexpr const char* kColumnas[] = {"PROVEEDOR_",
                                              "NOMBRE",
                                              "NIF",
                                              "DIRECCION",
                                              "POBLACION",
                                              "PROVINCIA",
                                              "CPOSTAL",
                                              "PAIS",
                                              "PAIS_",
                                              "PROVINCIA_",
                                              "EMAIL",
                                              "TIPOIVA",
                                              "ACTIVO",
                                              "OBSERVACIONES",
                                              "CTACON",
                                              "CEE",
                                              "TIPOOPER",
                                              "TLFFIJO",
                                              "TLFMOVIL",
                                              "FAX",
                                              "DTO",
                                              "FECHAALTA",
                                              "WWW",
                                              "DIAPAGO1",
                                              "DIAPAGO2",
                                              "DIAPAGO3",
                                              "FORMAPAGO_",
                                              "ENTIDAD",
                                              "SUCURSAL",
                                              "CUENTA_",
                                              "SALDO",
                                              "DEBE",
                                              "HABER",
                                              "RECFINANCIERO",
                                              "VENDEDOR_PRO",
                                              "ENTIDAD_PAGO",
                                              "SUCURSAL_PAGO",
                                              "CUENTA_PAGO",
                                              "OBS_ESTADO",
                                              "PORRETENCION",
                                              "TIPORETENCION",
                                              "LIMITECOMPRA",
                                              "PORIMPESPECIAL",
                                              "CTACONANTICIPOS",
                                              "ANTICIPOS",
                                              "PRVVALIDADO",
                                              "PATH_CARPETA_DOCUMENTACION",
                                              "INTST_CONDICIONES_",
                                              "INTST_NATURALEZA_",
                                              "INTST_TRANSPORTE_",
                                              "INTST_PUERTO_",
                                              "INTST_REG_",
                                              "CONTROL_RIESGO",
                                              "CONTROL_RIESGO_EN",
                                              "CRITERIOCAJA"};

  // Only the insert list has INTST_TIPO, placed after INTST_REG_. The update list lacks it, so an
  // update never changes the stored type.
  static std::vector<std::string> ColumnasInsert() {
    std::vector<std::string> nombres;
    for (const char* c : kColumnas) {
      nombres.emplace_back(c);
      if (std::string_view(c) == "INTST_REG_") nombres.emplace_back("INTST_TIPO");
    }
    return nombres;
  }
  // For the columns PROVEEDOR_ and NOMBRE this gives "INSERT INTO PROVEEDOR (PROVEEDOR_, NOMBRE,
  // …) VALUES (:PROVEEDOR_, :NOMBRE, …)". The slot of INTST_TIPO holds the literal 'I' instead of
  // a parameter.
  static std::string TextoInsert() {
    std::string columnas, valores;
    for (const std::string& c : ColumnasInsert()) {
      if (!columnas.empty()) {
        columnas += ", ";
        valores += ", ";
      }
      columnas += c;
      valores += c == "INTST_TIPO" ? "'I'" : ":" + c;
    }
    return "INSERT INTO PROVEEDOR (" + columnas + ") \nVALUES (" + valores + ") ";
  }

  // The insert is registered with its own column list, which includes INTST_TIPO, and the update
  // with kColumnas.
  static inline const columnas::Registro kRegistroInsert{"PROVEEDOR", "insert", ColumnasInsert()};
  static inline const columnas::Registro kRegistroUpdate{"PROVEEDOR", "update", kColumnas};

  // The LEFT OUTER JOINs keep the supplier's row when it has no payment method, account or bank;
  // their columns then come back as NULL. The bank is matched on the account's ENTIDAD and
  // SUCURSAL, not on the supplier's.
  static constexpr const char* kSelect =
      "SELECT * FROM PROVEEDOR P LEFT OUTER JOIN FORMAPAGO FP ON P.FORMAPAGO_=FP.FORMAPAGO_ "
      "LEFT OUTER JOIN CUENTABANCARIA CB ON P.CUENTA_=CB.CUENTA_ AND P.ENTIDAD=CB.ENTIDAD AND "
      "P.SUCURSAL=CB.SUCURSAL LEFT OUTER JOIN BANCO B ON CB.ENTIDAD=B.ENTIDAD AND "
      "CB.SUCURSAL=B.SUCURSAL WHERE P.proveedor_ = :proveedor_";
  // The contacts are ordered by NUMEROCONT_, so they load in the order of the numbers that
  // InsertContactos writes.
  static constexpr const char* kContactos =
      "SELECT *\nFROM CONTACTOPROV\nWHERE PROVEEDOR_ = :PROVEEDOR_\nORDER BY NUMEROCONT_ ASC";
  static constexpr const char* kDeleteContactos =
      "DELETE FROM CONTACTOPROV WHERE proveedor_ = :proveedor_";
  // The parameter names mostly drop the CONTACTO_ prefix of their columns, except :CONTACTO_NIF.
  // The contact binds its values under these names.
  static constexpr const char* kInsertContacto =
      "INSERT INTO CONTACTOPROV (proveedor_,numerocont_,CONTACTO_Nombre,CONTACTO_NIF,"
      "CONTACTO_Direccion,CONTACTO_Poblacion,CONTACTO_Provincia,CONTACTO_CPostal,CONTACTO_Pais,"
      "CONTACTO_Telefono1,CONTACTO_Telefono2,CONTACTO_Fax,CONTACTO_Email,Provincia_,Pais_) VALUES "
      "(:proveedor_,:numerocont_,:Nombre,:CONTACTO_NIF,:Direccion,:Poblacion,:Provincia,:CPostal,"
      ":Pais,:Telefono1,:Telefono2,:Fax,:Email,:Provincia_,:Pais_)";
  static inline const columnas::Registro kRegistroContacto{
      "CONTACTOPROV", "insert", kInsertContacto, TContacto::Parametros(), {"proveedor_"}};
  // These two statements touch only the balance columns, without rewriting the rest of the record.
  static constexpr const char* kUpdateSaldo =
      "UPDATE PROVEEDOR SET SALDO = :SALDO WHERE PROVEEDOR_ = :PROVEEDOR_";
  static constexpr const char* kUpdateDebeHaber =
      "UPDATE PROVEEDOR SET DEBE = :DEBE, HABER = :HABER WHERE PROVEEDOR_ = :PROVEEDOR_";
};

// Defined here: its one-letter columns call Letras::De, which needs the
// whole of Columnas.
const std::vector<TProveedor::Columnas::Columna> TProveedor::Columnas::kTabla = [] {
  using C = TProveedor::Columnas;
  using T = C::T;
  using Tipo = C::Tipo;
  using Regla = C::Regla;
  using Letras = C::Letras;
  // The lambda runs once, during static initialisation. Its entries follow kColumnas one for one
  // and in the same order, with INTST_TIPO absent from both.
  return std::vector<C::Columna>{
      T::De<&Datos::PROVEEDOR_>("PROVEEDOR_", kAnchoCodigo),
      T::De<&Datos::NOMBRE>("NOMBRE", 80),
      T::De<&Datos::NIF>("NIF", 20),
      T::De<&Datos::DIRECCION>("DIRECCION", 100),
      T::De<&Datos::POBLACION>("POBLACION", 50),
      T::De<&Datos::provincia>("PROVINCIA", 50),
      T::De<&Datos::CPOSTAL>("CPOSTAL", 10),
      T::De<&Datos::pais>("PAIS", 50),
      T::Propia("PAIS_", Tipo::Entero, LeerPais, EscribirPais, Regla::NuloSiCero).Aparte(),
      T::Propia("PROVINCIA_", Tipo::Entero, LeerProvincia, EscribirProvincia, Regla::NuloSiCero)
          .Aparte(),
      T::De<&Datos::EMAIL>("EMAIL", 100),
      T::De<&Datos::TIPOIVA>("TIPOIVA").Inicial(1),
      Letras::De<&Datos::ACTIVO>("ACTIVO"),
      T::De<&Datos::OBSERVACIONES>("OBSERVACIONES", 2000),
      T::De<&Datos::CTACON>("CTACON", 20),
      Letras::De<&Datos::CEE>("CEE"),
      T::De<&Datos::TIPOOPER>("TIPOOPER", 2),
      T::De<&Datos::TLFFIJO>("TLFFIJO", 20),
      T::De<&Datos::TLFMOVIL>("TLFMOVIL", 20),
      T::De<&Datos::FAX>("FAX", 20),
      T::De<&Datos::DTO>("DTO"),
      T::Fecha<&Datos::FECHAALTA>("FECHAALTA").InicialAhora(),
      T::De<&Datos::WWW>("WWW", 100),
      T::De<&Datos::DIAPAGO1>("DIAPAGO1"),
      T::De<&Datos::DIAPAGO2>("DIAPAGO2"),
      T::De<&Datos::DIAPAGO3>("DIAPAGO3"),
      T::Propia("FORMAPAGO_", Tipo::Entero, LeerFormaPago, nullptr, Regla::NuloSiCero).SinCarga(),
      T::Propia("ENTIDAD", Tipo::Entero, LeerEntidad<&TProveedor::bancoCuenta_>,
                EscribirEntidad<&TProveedor::bancoCuenta_>, Regla::NuloSiCero)
          .SinCarga()
          .Aparte(),
      T::Propia("SUCURSAL", Tipo::Entero, LeerSucursal<&TProveedor::bancoCuenta_>,
                EscribirSucursal<&TProveedor::bancoCuenta_>, Regla::NuloSiCero)
          .SinCarga()
          .Aparte(),
      T::Propia("CUENTA_", Tipo::Entero, LeerCuenta<&TProveedor::cuentaBancaria_>,
                EscribirCuenta<&TProveedor::cuentaBancaria_>, Regla::NuloSiCero)
          .SinCarga()
          .Aparte(),
      T::De<&Datos::SALDO>("SALDO"),
      T::De<&Datos::DEBE>("DEBE"),
      T::De<&Datos::HABER>("HABER"),
      T::De<&Datos::RECFINANCIERO>("RECFINANCIERO"),
      T::Propia("VENDEDOR_PRO", Tipo::Texto, LeerVendedor, EscribirVendedor, Regla::NuloSiVacio, 10)
          .Opcional()
          .Aparte(),
      T::Propia("ENTIDAD_PAGO", Tipo::Entero, LeerEntidad<&TProveedor::bancoPago_>,
                EscribirEntidad<&TProveedor::bancoPago_>, Regla::NuloSiCero)
          .Aparte(),
      T::Propia("SUCURSAL_PAGO", Tipo::Entero, LeerSucursal<&TProveedor::bancoPago_>,
                EscribirSucursal<&TProveedor::bancoPago_>, Regla::NuloSiCero)
          .Aparte(),
      T::Propia("CUENTA_PAGO", Tipo::Entero, LeerCuenta<&TProveedor::cuentaPago_>,
                EscribirCuenta<&TProveedor::cuentaPago_>, Regla::NuloSiCero)
          .Aparte(),
      // NULL reads as empty text: the ERP's variant conversion raised there
      // and ended the load of rows other programs had written.
      T::De<&Datos::OBS_ESTADO>("OBS_ESTADO", 255),
      T::De<&Datos::PORRETENCION>("PORRETENCION"),
      T::De<&Datos::TIPORETENCION>("TIPORETENCION"),
      T::De<&Datos::LIMITECOMPRA>("LIMITECOMPRA"),
      T::De<&Datos::PORIMPESPECIAL>("PORIMPESPECIAL"),
      T::De<&Datos::CTACONANTICIPOS>("CTACONANTICIPOS", 20),
      T::De<&Datos::ANTICIPOS>("ANTICIPOS"),
      T::De<&Datos::PRVVALIDADO>("PRVVALIDADO", Regla::SiNo),
      T::De<&Datos::PATH_CARPETA_DOCUMENTACION>("PATH_CARPETA_DOCUMENTACION", 255).Opcional(),
      T::De<&Datos::INTST_CONDICIONES_>("INTST_CONDICIONES_", 3, Regla::NuloSiVacio).Opcional(),
      T::De<&Datos::INTST_NATURALEZA_>("INTST_NATURALEZA_", Regla::NuloSiCero).Opcional(),
      T::De<&Datos::INTST_TRANSPORTE_>("INTST_TRANSPORTE_", Regla::NuloSiCero).Opcional(),
      T::De<&Datos::INTST_PUERTO_>("INTST_PUERTO_", Regla::NuloSiCero).Opcional(),
      T::De<&Datos::INTST_REG_>("INTST_REG_", Regla::NuloSiCero).Opcional(),
      Letras::De<&Datos::CONTROL_RIESGO>("CONTROL_RIESGO"),
      Letras::De<&Datos::CONTROL_RIESGO_EN>("CONTROL_RIESGO_EN"),
      Letras::De<&Datos::CRITERIOCAJA>("CRITERIOCAJA").Opcional(),
  };
}();

// ---------------------------------------------------------------------------
// Construction and destruction, in the order the ERP created and freed the
// supplier's parts. Nothing here touches the database.

TProveedor::TProveedor() {
  // Only objects are created here; the reference and account links are set between them before
  // anything is loaded.
  tabla_ = "PROVEEDOR";
  campoClave_ = "PROVEEDOR_";
  longitudCodigo_ = 8;
  titulo_ = "Proveedor";
  codigoObjeto_ = "PROV";
  formaPago_ = std::make_unique<TFormaPago>();
  cuentaBancaria_ = std::make_unique<TCuentaBancaria>();
  bancoCuenta_ = std::make_unique<TBanco>();
  // The account holds a pointer to its bank, which bancoCuenta_ owns. The portfolio is handed this
  // supplier.
  cuentaBancaria_->SetBanco(bancoCuenta_.get());
  cartera_ = std::make_unique<TCarteraPagos>();
  cartera_->SetProveedor(this);
  cuentaPago_ = std::make_unique<TCuentaBancaria>();
  bancoPago_ = std::make_unique<TBanco>();
  cuentaPago_->SetBanco(bancoPago_.get());
  vendedor_ = std::make_unique<TVendedor>();
  pais_.Clear();
}

// Each account's bank pointer is cleared before its bank is freed, so no account is left pointing
// to a freed bank. The contacts are cleared last.
TProveedor::~TProveedor() {
  formaPago_.reset();
  cuentaBancaria_->SetBanco(nullptr);
  bancoCuenta_.reset();
  cuentaBancaria_.reset();
  cuentaPago_->SetBanco(nullptr);
  bancoPago_.reset();
  cuentaPago_.reset();
  cartera_.reset();
  vendedor_.reset();
  ClearContactos();
}

// ---------------------------------------------------------------------------
// Clear

void TProveedor::Clear() {
  // INTST_TIPO is not in kTabla, so Limpiar does not reset it and the held type survives Clear.
  // Only the load and Assign set it.
  const int32_t intrastat = d_.INTST_TIPO;
  columnas::Limpiar<TProveedor>(Columnas::kTabla, *this);
  d_.INTST_TIPO = intrastat;
  // These defaults are applied after Limpiar: not in the EU ('N'), operation type "01", active, no
  // risk control counted on invoices, no cash criterion.
  d_.CEE = 'N';
  d_.TIPOOPER = "01";
  d_.ACTIVO = 'S';
  d_.CONTROL_RIESGO = 'N';
  d_.CONTROL_RIESGO_EN = 'F';
  d_.CRITERIOCAJA = 'N';
  ClearContactos();
  vendedor_->Clear();
  formaPago_->Clear();
  // After its own Clear the payment method is set to code 0.
  formaPago_->SetFormaPago(0);
  cuentaBancaria_->Clear();
  bancoCuenta_->Clear();
  cartera_->Clear();
  cuentaPago_->Clear();
  bancoPago_->Clear();
  provincia_.Clear();
  pais_.Clear();
  SetFlags(true, false, false);
}

// ---------------------------------------------------------------------------
// Load

void TProveedor::LeerControlRiesgo(db::Command& row) {
  // A missing column ends the load, as every required read does.
  db::Field& riesgo = row.FieldByName("CONTROL_RIESGO");
  // A NULL risk control is none, counted on invoices.
  if (riesgo.IsNull()) {
    // Returning here skips the read of CONTROL_RIESGO_EN, which may itself be NULL on such rows.
    d_.CONTROL_RIESGO = 'N';
    d_.CONTROL_RIESGO_EN = 'F';
    return;
  }
  static constexpr const char* kColumnas[] = {"CONTROL_RIESGO", "CONTROL_RIESGO_EN"};
  // When CONTROL_RIESGO has a value, both columns are read through the table with their one-letter
  // rule.
  columnas::CargarColumnas<TProveedor>(Columnas::kTabla, *this, row, kColumnas);
}

int TProveedor::SetDatosConResultado(db::Command& row) {
  using columnas::CargarColumnas;
  // The result is 1 when every step ran and 0 when an Exception stopped the load.
  int resultado = 1;
  try {
    CargarColumnas<TProveedor>(Columnas::kTabla, *this, row, Columnas::kPaso1);
    // Rows of other queries may lack the province and country: what the
    // block read stays and the load goes on.
    try {
      CargarColumnas<TProveedor>(Columnas::kTabla, *this, row, Columnas::kPaso2);
    } catch (const Exception&) {
    }
    CargarColumnas<TProveedor>(Columnas::kTabla, *this, row, Columnas::kPaso3);
    // The payment method reads its own columns from the same row, between the third and the fifth
    // step.
    formaPago_->SetDatos(row);
    CargarColumnas<TProveedor>(Columnas::kTabla, *this, row, Columnas::kPasos5a8);
    LeerControlRiesgo(row);
    CargarColumnas<TProveedor>(Columnas::kTabla, *this, row, Columnas::kPasos10y11);
    // The joined row's first column of a name wins: the account reads
    // CTACONTABLE1 (the payment method's comes first), the bank the
    // supplier's ENTIDAD, SUCURSAL, PROVINCIA_ and PAIS_.
    cuentaBancaria_->SetDatos(row);
    bancoCuenta_->SetDatos(row);
    CargarColumnas<TProveedor>(Columnas::kTabla, *this, row, Columnas::kPaso13);
    // The row's INTST_TIPO column is never read; every load sets the type to the constant.
    d_.INTST_TIPO = kIntrastatTipo;
    static constexpr const char* kCriterioCaja[] = {"CRITERIOCAJA"};
    CargarColumnas<TProveedor>(Columnas::kTabla, *this, row, kCriterioCaja);
  } catch (const Exception&) {
    // An Exception from any required read ends the remaining steps. The values read so far, in
    // this object and in its companions, stay.
    resultado = 0;
  }
  // The object is marked as loaded whether or not the load finished.
  SetFlags(false, false, true);
  return resultado;
}

// ---------------------------------------------------------------------------
// Lookup and contacts

int TProveedor::Select(db::Query& query) {
  query.Close();
  // A code that the column cannot hold is no supplier's.
  if (!columnwidth::Fits(d_.PROVEEDOR_, kAnchoCodigo)) return 0;
  query.SetSQL(Columnas::kSelect);
  query.ParamByName("proveedor_").SetString(d_.PROVEEDOR_);
  query.Open();
  const int count = query.RecordCount();
  if (count > 0) {
    query.First();
    // Its 0 or 1 result is not used; Select reports only the record count.
    SetDatosConResultado(query);
    // The supplier is usable without its contacts: a failing contact load
    // must not lose the row just read.
    try {
      LoadContactos(query);
    } catch (const std::exception&) {
    }
    // The flags are set after the contacts, so a failed contact load still leaves the supplier
    // marked as stored and unchanged.
    nuevo_ = false;
    modificado_ = false;
  }
  query.Close();
  return count;
}

int TProveedor::LoadContactos(db::Query& query) {
  // The old contacts are dropped first, so a query that fails leaves an empty list and not a stale
  // one.
  ClearContactos();
  query.SetSQL(Columnas::kContactos);
  query.ParamByName("PROVEEDOR_").SetString(d_.PROVEEDOR_);
  query.Open();
  // IsEmpty guards the first read. The loop ends at Eof or when Next returns false.
  for (bool hay = !query.IsEmpty(); hay && !query.Eof(); hay = query.Next())
    contactos_.Add()->SetDatos(query);
  // The count is taken after the loop and before Close.
  const int count = query.RecordCount();
  query.Close();
  return count;
}

void TProveedor::ClearContactos() { contactos_.Clear(); }

// Every contact row of the code goes, whatever is held in contactos_.
void TProveedor::DeleteContactos(db::Statement& sql) {
  sql.SetSQL(Columnas::kDeleteContactos);
  sql.ParamByName("proveedor_").SetString(d_.PROVEEDOR_);
  ExecuteAndClose(sql);
}

void TProveedor::InsertContactos(db::Statement& sql) {
  // The numbers run 1, 2, 3, … in list order, so three contacts are stored as 1, 2 and 3 whatever
  // numbers they were loaded with.
  int numero = 0;
  for (TContactoProveedor& contacto : contactos_) {
    // The names of the contact's codes, or its own texts where the reference
    // tables lack them: a contact loaded with its codes only would otherwise
    // write empty names over the stored ones.
    std::string provincia;
    std::string pais;
    {
      // The name lookups use their own query on the statement's database and transaction, so they
      // see the transaction's rows and leave sql alone. The query is destroyed at the end of the
      // block, before sql is reused.
      db::Query nombres(*sql.GetDatabase(), *sql.GetTransaction());
      provincia = NombreOTexto(contacto.GetProvincia(), nombres, contacto.GetProvinciaTexto());
      pais = NombreOTexto(contacto.GetPais(), nombres, contacto.GetPaisTexto());
    }
    sql.SetSQL(Columnas::kInsertContacto);
    contacto.AsignarParametros(sql, ++numero, provincia, pais);
    // The supplier's code is bound after the contact's own parameters, so it is what the row
    // stores.
    sql.ParamByName("proveedor_").SetString(d_.PROVEEDOR_);
    ExecuteAndClose(sql);
  }
  // The statement is closed even when the list was empty.
  sql.Close();
}

// ---------------------------------------------------------------------------
// Insert and update

int TProveedor::Guardar(db::Statement& sql, const std::string& texto) {
  // This checks the held values of the table. The looked-up names can differ from the held texts,
  // so they are checked separately below.
  columnas::CheckAnchos<TProveedor>(Columnas::kTabla, *this, Columnas::kColumnas);

  // The names of the province's and the country's codes, where the reference
  // tables have them: a supplier loaded with its codes only would otherwise
  // write empty names over the stored ones.
  std::string provincia;
  std::string pais;
  {
    db::Query nombres(*sql.GetDatabase(), *sql.GetTransaction());
    provincia = NombreOTexto(provincia_, nombres, d_.provincia);
    pais = NombreOTexto(pais_, nombres, d_.pais);
  }
  // These widths match the 50 given to PROVINCIA and PAIS in kTabla.
  columnwidth::Check(provincia, 50, "PROVINCIA");
  columnwidth::Check(pais, 50, "PAIS");

  sql.SetSQL(texto);
  columnas::Asignar<TProveedor>(Columnas::kTabla, *this, sql, Columnas::kColumnas);
  // These two override the values that Asignar bound to the same parameter names.
  sql.ParamByName("PROVINCIA").SetString(provincia);
  sql.ParamByName("PAIS").SetString(pais);
  // An active supplier has no remark on its state.
  sql.ParamByName("OBS_ESTADO").SetString(d_.ACTIVO == 'S' ? std::string() : d_.OBS_ESTADO);
  return ExecuteAndClose(sql);
}

int TProveedor::Insert(db::Statement& sql) {
  static const std::string texto = Columnas::TextoInsert();
  // The three payment days are stored in ascending order, and the object keeps the sorted days:
  // {30, 0, 15} becomes {0, 15, 30}.
  std::array<int16_t, 3> dias = {d_.DIAPAGO1, d_.DIAPAGO2, d_.DIAPAGO3};
  std::sort(dias.begin(), dias.end());
  d_.DIAPAGO1 = dias[0];
  d_.DIAPAGO2 = dias[1];
  d_.DIAPAGO3 = dias[2];
  // The registration date becomes the moment of the insert, in the object as well as in the row.
  d_.FECHAALTA = Now();
  const int rows = Guardar(sql, texto);
  // After an insert the object is neither new nor modified nor loaded.
  SetFlags(false, false, false);
  return rows;
}

int TProveedor::Update(db::Statement& sql) {
  static const std::string texto =
      columnas::TextoUpdate("PROVEEDOR", Columnas::kColumnas, {"PROVEEDOR_"});
  const int rows = Guardar(sql, texto);
  // The contacts are handed over with DeleteContactos as the step that deletes them all and
  // InsertContactos as the step that inserts them.
  satelite::Sincronizar(
      contactos_, sql,
      satelite::ReemplazarTodas{.borrarTodas = [this](db::Statement& s) { DeleteContactos(s); },
                                .insertar = [this](db::Statement& s) { InsertContactos(s); }});
  // IBAN and BIC are written only for an account or bank flagged as modified; the record's own
  // update does not cover them.
  if (cuentaBancaria_->GetModificado()) cuentaBancaria_->UpdateIBAN(sql);
  if (bancoCuenta_->GetModificado()) bancoCuenta_->UpdateBIC(sql);
  // The statement is closed after the last of the writes that share it.
  sql.Close();
  SetFlags(false, false, true);
  return rows;
}

// Only SALDO is written, from the held value.
int TProveedor::UpdateSaldo(db::Statement& sql) {
  sql.SetSQL(Columnas::kUpdateSaldo);
  sql.ParamByName("SALDO").SetDouble(d_.SALDO);
  sql.ParamByName("PROVEEDOR_").SetString(d_.PROVEEDOR_);
  return ExecuteAndClose(sql);
}

// The totals come from the arguments; the held DEBE and HABER are not changed.
int TProveedor::UpdateDebeHaber(db::Statement& sql, double debe, double haber) {
  sql.SetSQL(Columnas::kUpdateDebeHaber);
  sql.ParamByName("DEBE").SetDouble(debe);
  sql.ParamByName("HABER").SetDouble(haber);
  sql.ParamByName("PROVEEDOR_").SetString(d_.PROVEEDOR_);
  return ExecuteAndClose(sql);
}

// ---------------------------------------------------------------------------
// Copies, key and names

TProveedor& TProveedor::Assign(const TProveedor& other) {
  // The table copies every column member. INTST_TIPO is copied apart because it is not in the
  // table.
  columnas::Copiar<TProveedor>(Columnas::kTabla, *this, other);
  d_.INTST_TIPO = other.d_.INTST_TIPO;
  vendedor_->Assign(*other.vendedor_);
  formaPago_->Assign(*other.formaPago_);
  cuentaBancaria_->Assign(*other.cuentaBancaria_);
  cuentaPago_->Assign(*other.cuentaPago_);
  provincia_.Assign(other.provincia_);
  pais_.Assign(other.pais_);
  return *this;
}

// The prospect's code becomes the supplier's code, and its texts, salesperson, province and
// country are copied. The fields the prospect lacks keep their held values.
TProveedor& TProveedor::AssignPosibleProveedor(const TPosibleProveedor& posible) {
  const TPosibleProveedor::Datos& p = posible.GetDatos();
  d_.PROVEEDOR_ = p.POSIBLEPROVEEDOR_;
  d_.NOMBRE = p.NOMBRE;
  d_.NIF = p.NIF;
  d_.DIRECCION = p.DIRECCION;
  d_.POBLACION = p.POBLACION;
  d_.provincia = p.PROVINCIA;
  d_.CPOSTAL = p.CPOSTAL;
  d_.pais = p.PAIS;
  d_.TLFFIJO = p.TLFFIJO;
  d_.TLFMOVIL = p.TLFMOVIL;
  d_.FAX = p.FAX;
  vendedor_->Assign(posible.GetVendedor());
  d_.EMAIL = p.EMAIL;
  d_.OBSERVACIONES = p.OBSERVACIONES;
  // DateOf drops the time, so the registration date is today at midnight.
  d_.FECHAALTA = static_cast<TDateTime>(DateOf(Now()));
  provincia_.Assign(posible.GetProvincia());
  pais_.Assign(posible.GetPais());
  return *this;
}

Variant TProveedor::GetCodigo() const { return Variant(d_.PROVEEDOR_); }
void TProveedor::SetCodigo(const Variant& codigo) { d_.PROVEEDOR_ = codigo.AsString(); }
std::string TProveedor::GetNombre() const { return d_.NOMBRE; }
// A supplier has no secondary name; this always returns empty text.
std::string TProveedor::GetNombreSecundario() const { return {}; }

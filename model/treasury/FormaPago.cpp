/*
 * Loads, stores and copies a payment method through a column table shared by SetDatos and the
 * writes. The method owns two account-and-bank pairs, one for collections and one for payments.
 * From construction each account points at its own bank, so the codes written to FORMAPAGO and
 * those the account would write come from the same object. The six account columns are only
 * written from the table: SetDatos loads them by hand after the table, then gives a point-of-sale
 * method no dues. Writes turn a blank accounting account into NULL.
 */
#include "model/treasury/FormaPago.h"

#include "model/core/Columnas.h"
#include "model/core/RowFields.h"
#include "model/treasury/Banco.h"
#include "model/treasury/CuentaBancaria.h"
#include "platform/core/Exception.h"
#include "platform/core/TextUtils.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

struct TFormaPago::Columnas {
  using T = columnas::Tabla<TFormaPago, &TFormaPago::d_>;
  using C = columnas::Columna<TFormaPago>;
  static constexpr auto kNulo = columnas::Regla::NuloSiCero;
  static constexpr auto kNormal = columnas::Regla::Normal;
  static constexpr auto kTexto = columnas::Tipo::Texto;
  static constexpr auto kEntero = columnas::Tipo::Entero;

  // One-character columns: an empty text is character 0, and character 0 is
  // written as an empty text.
  template <char Datos::*kMiembro>
  static Variant Letra(const TFormaPago& f) {
    const char c = f.d_.*kMiembro;
    return Variant(c ? std::string(1, c) : std::string());
  }
  template <char Datos::*kMiembro>
  static void SetLetra(TFormaPago& f, const Variant& v) {
    const std::string texto = v.IsNull() ? std::string() : v.AsString();
    // Only the first character is kept: "ABC" loads as 'A', and NULL or "" loads as 0.
    f.d_.*kMiembro = texto.empty() ? '\0' : texto[0];
  }

  // Of each account only the bank's codes and the number reach the row; 0
  // (none) is stored as NULL. SetDatos loads them by their own rule.
  static const TCuentaBancaria& Cuenta(const TFormaPago& f, bool pago) {
    // Dereferences without a check; both accounts are created by the constructor and never reset
    // in this class.
    return pago ? *f.cuentaPago_ : *f.cuentaCobro_;
  }
  template <bool kPago>
  static Variant Entidad(const TFormaPago& f) {
    // Reads the method's own bank, the same object the matching account points at; the column's
    // rule writes 0 as NULL.
    return Variant(static_cast<int64_t>((kPago ? f.bancoPago_ : f.bancoCobro_)->GetEntidad()));
  }
  template <bool kPago>
  static Variant Sucursal(const TFormaPago& f) {
    return Variant(static_cast<int64_t>((kPago ? f.bancoPago_ : f.bancoCobro_)->GetSucursal()));
  }
  template <bool kPago>
  static Variant Numero(const TFormaPago& f) {
    // The number is truncated as the account's own key is: 1234.9 is written as 1234, and 0 as
    // NULL.
    return Variant(TCuentaBancaria::NumeroEntero(Cuenta(f, kPago).GetCuenta()));
  }

  // The six account columns are write-only here; their values come from the banks and accounts,
  // not from d_.
  static constexpr C kTabla[] = {
      T::De<&Datos::formaPago>("FORMAPAGO_").Opcional(),
      T::De<&Datos::descripcion>("DESCRIPCION", 40).Opcional(),
      T::De<&Datos::nVencimientos>("NVENCIMIENTOS").Opcional(),
      T::De<&Datos::tipoPago>("TIPOPAGO", 10).Opcional(),
      T::Propia("TIPOIMPORTES", kTexto, Letra<&Datos::tipoImportes>, SetLetra<&Datos::tipoImportes>,
                kNormal, 1)
          .Opcional(),
      T::Propia("VTOS_AL_FRA", kTexto, Letra<&Datos::vtosAlFra>, SetLetra<&Datos::vtosAlFra>,
                kNormal, 1)
          .Opcional(),
      T::Propia("ESTADORECIBOS", kTexto, Letra<&Datos::estadoRecibos>,
                SetLetra<&Datos::estadoRecibos>, kNormal, 1)
          .Opcional(),
      T::De<&Datos::dia1>("DIA1").Opcional(),
      T::De<&Datos::dia2>("DIA2").Opcional(),
      T::De<&Datos::dia3>("DIA3").Opcional(),
      T::De<&Datos::dia4>("DIA4").Opcional(),
      T::De<&Datos::dia5>("DIA5").Opcional(),
      T::De<&Datos::dia6>("DIA6").Opcional(),
      T::De<&Datos::por1>("POR1").Opcional(),
      T::De<&Datos::por2>("POR2").Opcional(),
      T::De<&Datos::por3>("POR3").Opcional(),
      T::De<&Datos::por4>("POR4").Opcional(),
      T::De<&Datos::por5>("POR5").Opcional(),
      T::De<&Datos::por6>("POR6").Opcional(),
      T::Propia("ENTIDAD_PAGO", kEntero, Entidad<true>, nullptr, kNulo).SinCarga().Aparte(),
      T::Propia("SUCURSAL_PAGO", kEntero, Sucursal<true>, nullptr, kNulo).SinCarga().Aparte(),
      T::Propia("CUENTA_PAGO", kEntero, Numero<true>, nullptr, kNulo).SinCarga().Aparte(),
      T::Propia("ENTIDAD_COBRO", kEntero, Entidad<false>, nullptr, kNulo).SinCarga().Aparte(),
      T::Propia("SUCURSAL_COBRO", kEntero, Sucursal<false>, nullptr, kNulo).SinCarga().Aparte(),
      T::Propia("CUENTA_COBRO", kEntero, Numero<false>, nullptr, kNulo).SinCarga().Aparte(),
      T::De<&Datos::tpv>("TPV", columnas::Regla::UnoCero).Opcional(),
      T::De<&Datos::ctaContable>("CTACONTABLE", 20).Opcional(),
  };

  // The key parameter is bound by Select itself, not through the table.
  static constexpr const char* kTextoSelect =
      "SELECT formapago_,descripcion,nvencimientos,tipopago,tipoimportes,vtos_al_fra,"
      "estadorecibos,dia1,dia2,dia3,dia4,dia5,dia6,por1,por2,por3,por4,por5,por6\n"
      ",entidad_pago,sucursal_pago,cuenta_pago,entidad_cobro,sucursal_cobro,cuenta_cobro,TPV,"
      "CTACONTABLE\n"
      "FROM FORMAPAGO\n"
      "WHERE formapago_=:formapago_";
  static constexpr const char* kTextoInsert =
      "INSERT INTO FORMAPAGO\n"
      "(FORMAPAGO_,DESCRIPCION,NVENCIMIENTOS,TIPOPAGO,TIPOIMPORTES,VTOS_AL_FRA,ESTADORECIBOS,"
      "DIA1,DIA2,DIA3,DIA4,DIA5,DIA6,POR1,POR2,POR3,POR4,POR5,POR6\n"
      ",entidad_pago,sucursal_pago,cuenta_pago,entidad_cobro,sucursal_cobro,cuenta_cobro,tpv,"
      "CTACONTABLE)\n"
      "VALUES (:FORMAPAGO_,:DESCRIPCION,:NVENCIMIENTOS,:TIPOPAGO,:TIPOIMPORTES,:VTOS_AL_FRA,"
      ":ESTADORECIBOS,:DIA1,:DIA2,:DIA3,:DIA4,:DIA5,:DIA6,:POR1,:POR2,:POR3,\n"
      ":POR4,:POR5,:POR6, :entidad_pago,:sucursal_pago,:cuenta_pago,:entidad_cobro,"
      ":sucursal_cobro,:cuenta_cobro,:tpv,:CTACONTABLE)";
  // FORMAPAGO_ appears only in the WHERE clause, so an update never changes the code.
  static constexpr const char* kTextoUpdate =
      "UPDATE FORMAPAGO SET DESCRIPCION=:DESCRIPCION,NVENCIMIENTOS=:NVENCIMIENTOS,"
      "TIPOPAGO=:TIPOPAGO,TIPOIMPORTES=:TIPOIMPORTES,VTOS_AL_FRA=:VTOS_AL_FRA,\n"
      "ESTADORECIBOS=:ESTADORECIBOS,DIA1=:DIA1,DIA2=:DIA2,DIA3=:DIA3,DIA4=:DIA4,DIA5=:DIA5,"
      "DIA6=:DIA6,POR1=:POR1,POR2=:POR2,POR3=:POR3,POR4=:POR4,POR5=:POR5,POR6=:POR6\n"
      ",entidad_pago=:entidad_pago,sucursal_pago=:sucursal_pago,cuenta_pago=:cuenta_pago,"
      "entidad_cobro=:entidad_cobro,sucursal_cobro=:sucursal_cobro,cuenta_cobro=:cuenta_cobro,"
      "tpv=:tpv,CTACONTABLE=:CTACONTABLE\n"
      "WHERE FORMAPAGO_=:FORMAPAGO_";
  // Only the insert and the update are listed with the table; the select is not.
  static inline const columnas::Registro kRegistroInsert{"FORMAPAGO", "insert", kTextoInsert,
                                                         kTabla};
  static inline const columnas::Registro kRegistroUpdate{"FORMAPAGO", "update", kTextoUpdate,
                                                         kTabla};
};

// All four owned objects exist before the body runs, so the accounts can be pointed at their
// banks.
TFormaPago::TFormaPago()
    : cuentaCobro_(std::make_unique<TCuentaBancaria>()),
      bancoCobro_(std::make_unique<TBanco>()),
      cuentaPago_(std::make_unique<TCuentaBancaria>()),
      bancoPago_(std::make_unique<TBanco>()) {
  tabla_ = "FORMAPAGO";
  campoClave_ = "FORMAPAGO_";
  claveNumerica_ = true;
  titulo_ = "Forma Pago";
  codigoObjeto_ = "FRMPAG";
  // Each account takes its branch codes from the bank the method owns, so the method and the
  // account see one branch.
  cuentaCobro_->SetBanco(bancoCobro_.get());
  cuentaPago_->SetBanco(bancoPago_.get());
}

// Defined here, where TBanco and TCuentaBancaria are complete, because the unique_ptr members need
// complete types to destroy them.
TFormaPago::~TFormaPago() = default;

// Maps n to its field: 3 gives dia3, while 0 or 7 raise with the number in the message. GetDia
// only reads through its const_cast.
int16_t* TFormaPago::Dias(Datos& d, int n) {
  int16_t* dias[] = {&d.dia1, &d.dia2, &d.dia3, &d.dia4, &d.dia5, &d.dia6};
  if (n < 1 || n > 6)
    throw Exception("Día de vencimiento fuera de rango (" + std::to_string(n) + ")");
  return dias[n - 1];
}

// Same mapping for the percentages: 1 gives por1 and 6 gives por6.
int16_t* TFormaPago::Pors(Datos& d, int n) {
  int16_t* pors[] = {&d.por1, &d.por2, &d.por3, &d.por4, &d.por5, &d.por6};
  if (n < 1 || n > 6)
    throw Exception("Porcentaje de vencimiento fuera de rango (" + std::to_string(n) + ")");
  return pors[n - 1];
}

void TFormaPago::Clear() {
  d_ = Datos{};
  // The defaults are set after the reset, so they replace the zero values of a fresh Datos.
  d_.tipoPago = "CH";
  d_.tipoImportes = 'I';
  d_.vtosAlFra = 'F';
  d_.estadoRecibos = 'N';
  // Clearing an account keeps its bank pointer, so the banks are cleared separately and stay
  // linked.
  cuentaPago_->Clear();
  bancoPago_->Clear();
  cuentaCobro_->Clear();
  bancoCobro_->Clear();
  SetFlags(true, false, false);
}

namespace {

// A column the row has and that is not NULL.
db::Field* Presente(db::Command& row, const char* columna) {
  // rowfields::Find gives null when the row lacks the column; a NULL column counts as absent too.
  db::Field* field = rowfields::Find(row, columna);
  return field && !field->IsNull() ? field : nullptr;
}

// An account's three columns: without the entity the bank is cleared (a
// customer's row has none of them); the branch only when present; without
// the number the account is cleared.
void CargarCuenta(db::Command& row, TCuentaBancaria& cuenta, TBanco& banco, const char* entidad,
                  const char* sucursal, const char* numero) {
  // Example: entidad_pago 2100, sucursal_pago NULL and cuenta_pago 55 set entity 2100, keep the
  // previous branch and set number 55. The codes pass through int64 to uint32.
  if (db::Field* f = Presente(row, entidad))
    banco.SetEntidad(static_cast<uint32_t>(f->AsInt64()));
  else
    banco.Clear();
  if (db::Field* f = Presente(row, sucursal))
    banco.SetSucursal(static_cast<uint32_t>(f->AsInt64()));
  // A present number replaces only the number. An absent one clears the whole account, including
  // its DC, accounting account and IBAN, but the bank pointer stays.
  if (db::Field* f = Presente(row, numero))
    cuenta.SetCuenta(f->AsDouble());
  else
    cuenta.Clear();
}

}  // namespace

void TFormaPago::SetDatos(db::Command& row) {
  // The table runs first; the six account columns it skips are loaded next, one account at a time.
  columnas::Cargar<TFormaPago>(Columnas::kTabla, *this, row);
  CargarCuenta(row, *cuentaPago_, *bancoPago_, "entidad_pago", "sucursal_pago", "cuenta_pago");
  CargarCuenta(row, *cuentaCobro_, *bancoCobro_, "entidad_cobro", "sucursal_cobro", "cuenta_cobro");
  // The point of sale takes the whole amount at once.
  if (d_.tpv) d_.nVencimientos = 0;
  SetFlags(false, false, true);
}

int TFormaPago::Select(db::Query& query) {
  query.SetSQL(Columnas::kTextoSelect);
  // Only the code is bound, as an integer, to the select's one parameter.
  query.ParamByName("formapago_").SetInteger(d_.formaPago);
  return OpenAndLoad(query);
}

int TFormaPago::Escribir(db::Statement& sql, const char* texto) {
  sql.SetSQL(texto);
  columnas::AsignarParametros<TFormaPago>(Columnas::kTabla, *this, sql);
  // An accounting account of blanks is none.
  if (Trim(d_.ctaContable).empty()) sql.ParamByName("CTACONTABLE").SetNull();
  return sql.Execute();
}

// Flags change only after Execute returns: Insert clears all three, and Update sets the third, as
// SetDatos does.
int TFormaPago::Insert(db::Statement& sql) {
  const int rows = Escribir(sql, Columnas::kTextoInsert);
  SetFlags(false, false, false);
  return rows;
}

int TFormaPago::Update(db::Statement& sql) {
  const int rows = Escribir(sql, Columnas::kTextoUpdate);
  SetFlags(false, false, true);
  return rows;
}

void TFormaPago::Assign(const TFormaPago& other) {
  // The flag is saved before the copy and put back, so this method keeps its own point-of-sale
  // flag even though the other's dues count is copied.
  const bool tpv = d_.tpv;
  d_ = other.d_;
  d_.tpv = tpv;
  // The account copies take only the accounts' own data; neither bank pointer nor bank is touched,
  // so the branch codes stay.
  cuentaPago_->Assign(*other.cuentaPago_);
  cuentaCobro_->Assign(*other.cuentaCobro_);
}

// The 16-bit code is widened to int for the generic interface.
Variant TFormaPago::GetCodigo() const { return Variant(static_cast<int>(d_.formaPago)); }
void TFormaPago::SetCodigo(const Variant& codigo) {
  // The value is narrowed to the 16-bit code.
  d_.formaPago = static_cast<int16_t>(codigo.AsInteger());
}
std::string TFormaPago::GetNombre() const { return d_.descripcion; }
// A payment method has no secondary name.
std::string TFormaPago::GetNombreSecundario() const { return {}; }

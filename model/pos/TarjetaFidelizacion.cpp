#include "model/pos/TarjetaFidelizacion.h"

#include <cmath>
#include <cstddef>

#include "model/core/ColumnWidth.h"
#include "model/core/Columnas.h"
#include "model/core/RowFields.h"
#include "model/parties/Cliente.h"
#include "model/pos/TipoTarjetaFidelizacion.h"
#include "platform/core/Exception.h"
#include "platform/db/Command.h"
#include "platform/db/Param.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

// The card's TFIDE_ columns of the customer's row. TFIDE_TIPO_ is read by
// hand: the type it names reads its own columns from the same row.
struct TTarjetaFidelizacion::Columnas {
  using T = columnas::Tabla<TTarjetaFidelizacion, &TTarjetaFidelizacion::d_>;
  static constexpr columnas::Columna<TTarjetaFidelizacion> kTabla[] = {
      T::De<&Datos::numero>("TFIDE_NUMERO_", 15).Opcional(),
      T::De<&Datos::saldo>("TFIDE_SALDO").Opcional(),
      T::De<&Datos::saldoConsol>("TFIDE_SALDO_CONSOL").Opcional(),
      T::Fecha<&Datos::fechaConsol>("TFIDE_FECHA_CONSOL").Opcional(),
      // NULL reads as not active, like any text but "S".
      T::De<&Datos::activa>("TFIDE_ACTIVA", columnas::Regla::SiNo).Opcional().Inicial(1),
      T::De<&Datos::cliente>("CLIENTE_").Opcional(),
  };
};

namespace {

// TFIDE_NUMERO_ of CLIENTE is wider than the card's code length.
constexpr std::size_t kAnchoNumeroColumna = 30;

constexpr const char* kSelect =
    "SELECT * FROM CLIENTE C LEFT OUTER JOIN FIDE_TIPO_TARJETA TT ON "
    "TT.FIDE_TT_TIPO_=C.TFIDE_TIPO_\n"
    "WHERE C.TFIDE_NUMERO_=:NUMERO_";
constexpr const char* kUpdate =
    "UPDATE CLIENTE SET TFIDE_TIPO_=:TFIDE_TIPO_, TFIDE_SALDO=:TFIDE_SALDO, "
    "TFIDE_SALDO_CONSOL=:TFIDE_SALDO_CONSOL, TFIDE_FECHA_CONSOL=:TFIDE_FECHA_CONSOL, "
    "TFIDE_ACTIVA=:TFIDE_ACTIVA, SINCRONIZADO='N' \n"
    "WHERE CLIENTE_=:CLIENTE_ AND TFIDE_NUMERO_=:TFIDE_NUMERO_";
constexpr const char* kDelete =
    "UPDATE CLIENTE SET TFIDE_NUMERO_=NULL, TFIDE_TIPO_=NULL, TFIDE_SALDO=NULL, "
    "TFIDE_SALDO_CONSOL=NULL, TFIDE_FECHA_CONSOL=NULL, TFIDE_ACTIVA=NULL, SINCRONIZADO='N' \n"
    "WHERE CLIENTE_=:CLIENTE_";

// The card's update, bound by hand: the type and the owner come from the
// objects the card refers to.
const columnas::Registro kRegistroUpdate{"CLIENTE", "update (loyalty card)", kUpdate};

}  // namespace

TTarjetaFidelizacion::TTarjetaFidelizacion() : tipo_(std::make_unique<TTipoTarjetaFidelizacion>()) {
  tabla_ = "CLIENTE";
  campoClave_ = "TFIDE_NUMERO_";
  longitudCodigo_ = 15;
  titulo_ = "Tarjeta fidelización";
  codigoObjeto_ = "TARFID";
}

TTarjetaFidelizacion::~TTarjetaFidelizacion() = default;

void TTarjetaFidelizacion::Clear() {
  d_ = Datos{};
  tipo_->Clear();
  SetFlags(true, false, false);
}

void TTarjetaFidelizacion::SetDatos(db::Command& row) {
  columnas::Cargar<TTarjetaFidelizacion>(Columnas::kTabla, *this, row);
  int tipo = 0;
  if (rowfields::ReadInteger(row, "TFIDE_TIPO_", tipo)) {
    tipo_->SetTipo(tipo);
    tipo_->SetDatos(row);
  }
  SetFlags(false, false, true);
}

int TTarjetaFidelizacion::SetDatosConResultado(db::Command& row) {
  // SetDatos sets the flags last: a failed read leaves them as they were.
  try {
    SetDatos(row);
  } catch (const Exception&) {
    return 0;
  }
  return 1;
}

int TTarjetaFidelizacion::Select(db::Query& query) {
  query.SetSQL(kSelect);
  // A number longer than the column is held by no customer.
  db::Param& numero = query.ParamByName("NUMERO_");
  if (columnwidth::Fits(d_.numero, kAnchoNumeroColumna))
    numero.SetString(d_.numero);
  else
    numero.SetNull();
  query.Open();
  const int count = query.RecordCount();
  if (count > 0) {
    query.First();
    SetDatos(query);
    tipo_->Select(query);
    nuevo_ = false;
    modificado_ = false;
  }
  query.Close();
  return count;
}

int TTarjetaFidelizacion::Insert(db::Statement&) { return 0; }

int32_t TTarjetaFidelizacion::CodigoClienteDuenyo() const {
  if (!cliente_) throw Exception("La tarjeta de fidelización no tiene cliente asignado.");
  return cliente_->GetCliente();
}

int TTarjetaFidelizacion::Update(db::Statement& sql) {
  const int32_t cliente = CodigoClienteDuenyo();
  // No customer's row holds a number longer than the column.
  if (!columnwidth::Fits(d_.numero, kAnchoNumeroColumna)) return 0;
  sql.SetSQL(kUpdate);
  sql.ParamByName("CLIENTE_").SetInteger(cliente);
  sql.ParamByName("TFIDE_NUMERO_").SetString(d_.numero);
  sql.ParamByName("TFIDE_TIPO_").SetInteger(tipo_->GetTipo());
  sql.ParamByName("TFIDE_SALDO").SetInteger(d_.saldo);
  sql.ParamByName("TFIDE_SALDO_CONSOL").SetInteger(d_.saldoConsol);
  // A consolidation date without a day is no date at all.
  if (std::trunc(d_.fechaConsol) == 0)
    sql.ParamByName("TFIDE_FECHA_CONSOL").SetNull();
  else
    sql.ParamByName("TFIDE_FECHA_CONSOL").SetDateTime(d_.fechaConsol);
  sql.ParamByName("TFIDE_ACTIVA").SetString(d_.activa ? "S" : "N");
  const int rows = ExecuteAndClose(sql);
  SetFlags(false, false, true);
  return rows;
}

int TTarjetaFidelizacion::Delete(db::Statement& sql) {
  const int32_t cliente = CodigoClienteDuenyo();
  sql.SetSQL(kDelete);
  sql.ParamByName("CLIENTE_").SetInteger(cliente);
  const int rows = ExecuteAndClose(sql);
  SetFlags(false, false, false);
  return rows;
}

void TTarjetaFidelizacion::Assign(const TTarjetaFidelizacion& other) {
  d_ = other.d_;
  tipo_->Assign(*other.tipo_);
}

Variant TTarjetaFidelizacion::GetCodigo() const { return Variant(d_.numero); }
void TTarjetaFidelizacion::SetCodigo(const Variant& codigo) { d_.numero = codigo.AsString(); }

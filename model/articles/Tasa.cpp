#include "model/articles/Tasa.h"

#include "model/core/ColumnWidth.h"
#include "model/core/RowFields.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

namespace {

constexpr size_t kAnchoNombre = 50;
constexpr size_t kAnchoCuenta = 20;

// A VAT type numbered below 1 is "none".
void BindIva(db::Param& param, const TIva& iva) {
  if (iva.GetCodigoIva() >= 1)
    param.SetInteger(iva.GetCodigoIva());
  else
    param.SetNull();
}

}  // namespace

TTasa::TTasa() : ivaVenta_(std::make_unique<TIva>()), ivaCompra_(std::make_unique<TIva>()) {
  tabla_ = "TASAS";
  campoClave_ = "TASA_";
  claveNumerica_ = true;
  titulo_ = "Tasa";
  codigoObjeto_ = "TASA";
}

TTasa::~TTasa() = default;

void TTasa::Clear() {
  tasa_ = 0;
  nombre_.clear();
  ivaVenta_->Clear();
  ivaCompra_->Clear();
  porcentaje_ = 0;
  importe_ = 0;
  incluida_ = false;
  ctaConVentas_.clear();
  ctaConCompras_.clear();
  SetFlags(true, false, false);
}

void TTasa::Assign(const TTasa& other) {
  if (&other == this) return;
  tasa_ = other.tasa_;
  nombre_ = other.nombre_;
  porcentaje_ = other.porcentaje_;
  importe_ = other.importe_;
  incluida_ = other.incluida_;
  ctaConVentas_ = other.ctaConVentas_;
  ctaConCompras_ = other.ctaConCompras_;
  ivaVenta_->Assign(*other.ivaVenta_);
  ivaCompra_->Assign(*other.ivaCompra_);
}

Variant TTasa::GetCodigo() const { return Variant(tasa_); }
void TTasa::SetCodigo(const Variant& codigo) { tasa_ = codigo.AsInteger(); }
std::string TTasa::GetNombre() const { return nombre_; }

void TTasa::SetDatos(db::Command& row) {
  tasa_ = row.FieldByName("TASA_").AsInteger();
  rowfields::ReadText(row, "NOMBRE_TASA", nombre_);
  if (rowfields::Find(row, "ivaventa_tasa_")) ivaVenta_->SetDatosIvaVentaTasa(row);
  if (rowfields::Find(row, "ivacompra_tasa_")) ivaCompra_->SetDatosIvaCompraTasa(row);
  rowfields::ReadDouble(row, "PORCENTAJE_TASA", porcentaje_);
  rowfields::ReadDouble(row, "IMPORTE_TASA", importe_);
  rowfields::ReadFlagS(row, "TASA_INCLUIDA", incluida_);
  rowfields::ReadText(row, "CCVENTA_TASA", ctaConVentas_);
  rowfields::ReadText(row, "CCCOMPRA_TASA", ctaConCompras_);
  SetFlags(false, false, true);
}

int TTasa::Select(db::Query& query) {
  query.Close();
  query.SetSQL("SELECT * FROM TASAS T WHERE T.TASA_=:TASA_");
  query.ParamByName("TASA_").SetInteger(tasa_);
  if (!query.Prepared()) query.Prepare();
  query.Open();
  const int count = query.RecordCount();
  if (count > 0) {
    query.First();
    try {
      SetDatos(query);
    } catch (...) {
      nuevo_ = false;
      modificado_ = false;
      query.Close();
      throw;
    }
    nuevo_ = false;
    modificado_ = false;
  }
  query.Close();
  return count;
}

void TTasa::BindColumnas(db::Statement& sql) const {
  columnwidth::Check(nombre_, kAnchoNombre, "NOMBRE_TASA");
  columnwidth::Check(ctaConVentas_, kAnchoCuenta, "CCVENTA_TASA");
  columnwidth::Check(ctaConCompras_, kAnchoCuenta, "CCCOMPRA_TASA");
  sql.ParamByName("TASA_").SetInteger(tasa_);
  sql.ParamByName("NOMBRE_TASA").SetString(nombre_);
  BindIva(sql.ParamByName("IVAVENTA_TASA_"), *ivaVenta_);
  BindIva(sql.ParamByName("IVACOMPRA_TASA_"), *ivaCompra_);
  sql.ParamByName("PORCENTAJE_TASA").SetDouble(porcentaje_);
  sql.ParamByName("IMPORTE_TASA").SetDouble(importe_);
  sql.ParamByName("TASA_INCLUIDA").SetString(incluida_ ? "S" : "N");
  sql.ParamByName("CCVENTA_TASA").SetString(ctaConVentas_);
  sql.ParamByName("CCCOMPRA_TASA").SetString(ctaConCompras_);
}

int TTasa::Insert(db::Statement& sql) {
  sql.Close();
  sql.SetSQL(
      "INSERT INTO TASAS (TASA_, NOMBRE_TASA, IVAVENTA_TASA_, IVACOMPRA_TASA_, PORCENTAJE_TASA, "
      "IMPORTE_TASA, TASA_INCLUIDA, CCVENTA_TASA, CCCOMPRA_TASA)");
  sql.AddSQL(
      "VALUES (:TASA_, :NOMBRE_TASA, :IVAVENTA_TASA_, :IVACOMPRA_TASA_, :PORCENTAJE_TASA, "
      ":IMPORTE_TASA, :TASA_INCLUIDA, :CCVENTA_TASA, :CCCOMPRA_TASA)");
  BindColumnas(sql);
  const int rows = ExecuteAndClose(sql);
  nuevo_ = false;
  modificado_ = false;
  return rows;
}

int TTasa::Update(db::Statement& sql) {
  sql.Close();
  sql.SetSQL(
      "UPDATE TASAS SET NOMBRE_TASA=:NOMBRE_TASA, IVAVENTA_TASA_=:IVAVENTA_TASA_, "
      "IVACOMPRA_TASA_=:IVACOMPRA_TASA_, ");
  sql.AddSQL(
      "PORCENTAJE_TASA=:PORCENTAJE_TASA, IMPORTE_TASA=:IMPORTE_TASA, TASA_INCLUIDA=:TASA_INCLUIDA, "
      "CCVENTA_TASA=:CCVENTA_TASA, CCCOMPRA_TASA=:CCCOMPRA_TASA");
  sql.AddSQL("WHERE TASA_=:TASA_");
  BindColumnas(sql);
  const int rows = ExecuteAndClose(sql);
  nuevo_ = false;
  modificado_ = false;
  return rows;
}

int TTasa::Delete(db::Statement& sql) {
  sql.Close();
  sql.SetSQL("DELETE FROM TASAS WHERE TASA_ = :TASA_");
  sql.ParamByName("TASA_").SetInteger(tasa_);
  const int rows = ExecuteAndClose(sql);
  nuevo_ = false;
  modificado_ = false;
  return rows;
}

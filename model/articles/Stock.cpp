#include "model/articles/Stock.h"

#include "model/articles/Almacen.h"
#include "model/articles/Articulo.h"
#include "model/articles/Desglose.h"
#include "model/core/ColumnWidth.h"
#include "model/core/ObjetoGestion.h"
#include "platform/core/Exception.h"
#include "platform/db/Statement.h"

TStock::TStock() : almacen_(std::make_unique<TAlmacen>()) {}

TStock::~TStock() = default;

void TStock::Assign(const TStock& other) {
  if (&other == this) return;
  stock_ = other.stock_;
  exMin_ = other.exMin_;
  exMax_ = other.exMax_;
  fechaAlta_ = other.fechaAlta_;
  almacen_->Assign(*other.almacen_);
  desglose_ = other.desglose_;
}

bool TStock::BindClave(db::Statement& sql) const {
  const TArticulo* articulo = desglose_->GetOwner();
  const std::string& codigoArticulo = articulo ? articulo->GetArticulo() : std::string();
  const std::string& almacen = almacen_->GetCodigoAlmacen();
  if (!columnwidth::Fits(almacen, TAlmacen::kAnchoCodigo) ||
      !columnwidth::Fits(codigoArticulo, TArticulo::kLongitudCodigo))
    return false;
  sql.ParamByName("almacen_").SetString(almacen);
  sql.ParamByName("articulo_").SetString(codigoArticulo);
  sql.ParamByName("desglose_").SetInteger(desglose_->GetDesglose());
  return true;
}

int TStock::Insert(db::Statement& sql) {
  if (!desglose_) return 0;
  const TArticulo* articulo = desglose_->GetOwner();
  if (!articulo)
    throw Exception("Error de programación: desglose sin artículo (TStock::Insert).");
  columnwidth::Check(almacen_->GetCodigoAlmacen(), TAlmacen::kAnchoCodigo, "ALMACEN_");
  articulo->CheckLongitudCodigo();
  sql.Close();
  sql.SetSQL(
      "INSERT INTO DESG_ALMACEN (almacen_, desglose_, articulo_, stock, exmin, exmax, "
      "desgfechaalta) VALUES (:almacen_, :desglose_, :articulo_, :stock, :exmin, :exmax, "
      ":desgfechaalta)");
  BindClave(sql);
  sql.ParamByName("stock").SetDouble(stock_);
  sql.ParamByName("exmin").SetDouble(exMin_);
  sql.ParamByName("exmax").SetDouble(exMax_);
  sql.ParamByName("desgfechaalta").SetDateTime(fechaAlta_ != 0 ? fechaAlta_ : Now());
  return TObjetoGestion::ExecuteAndClose(sql);
}

int TStock::UpdateExMinMax(db::Statement& sql) {
  if (!desglose_) return 0;
  sql.Close();
  sql.SetSQL(
      "UPDATE DESG_ALMACEN SET exmin=:exmin, exmax=:exmax WHERE (almacen_ = :almacen_ AND "
      "articulo_ = :articulo_ AND desglose_ = :desglose_);");
  if (!BindClave(sql)) return 0;
  sql.ParamByName("exmin").SetDouble(exMin_);
  sql.ParamByName("exmax").SetDouble(exMax_);
  return TObjetoGestion::ExecuteAndClose(sql);
}

int TStock::DecrementStock(db::Statement& sql, double cantidad) {
  if (!desglose_) return 0;
  sql.Close();
  sql.SetSQL(
      "UPDATE DESG_ALMACEN SET stock = stock - :cantidad WHERE (almacen_ = :almacen_ AND "
      "articulo_ = :articulo_ AND desglose_ = :desglose_);");
  if (!BindClave(sql)) return 0;
  sql.ParamByName("cantidad").SetDouble(cantidad);
  return TObjetoGestion::ExecuteAndClose(sql);
}

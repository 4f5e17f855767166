#include "model/articles/CodigoBarras.h"

#include "model/articles/Articulo.h"
#include "model/articles/Desglose.h"
#include "model/core/ColumnWidth.h"
#include "model/core/ObjetoGestion.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

TArticulo* TCodigoBarras::ArticuloEfectivo() const {
  return desglose_ ? desglose_->GetOwner() : owner_;
}

int32_t TCodigoBarras::NumeroDesglose() const { return desglose_ ? desglose_->GetDesglose() : 0; }

TArticulo& TCodigoBarras::Articulo(const char* operacion) const {
  TArticulo* articulo = ArticuloEfectivo();
  if (!articulo)
    throw Exception(std::string("Error de programación: código de barras sin artículo (") +
                    operacion + ").");
  return *articulo;
}

bool TCodigoBarras::BindClave(db::Command& command, const TArticulo& articulo) const {
  if (!columnwidth::Fits(codigo_, kAnchoCodigo) || !articulo.CabeCodigo()) return false;
  command.ParamByName("codigo_").SetString(codigo_);
  command.ParamByName("articulo_").SetString(articulo.GetArticulo());
  command.ParamByName("desglose_").SetInteger(NumeroDesglose());
  return true;
}

int TCodigoBarras::Insert(db::Statement& sql) {
  const TArticulo* articulo = ArticuloEfectivo();
  if (codigo_.empty() || !articulo || articulo->GetArticulo().empty()) return 0;
  columnwidth::Check(codigo_, kAnchoCodigo, "CODIGO_");
  columnwidth::Check(tipo_, kAnchoTipo, "TIPO");
  articulo->CheckLongitudCodigo();
  sql.Close();
  sql.SetSQL(
      "INSERT INTO CODIGOBARRAS VALUES (:codigo_, :tipo, :articulo_, :subfamilia_, :familia_, "
      ":iva_, :magnitud_, :desglose_)");
  BindClave(sql, *articulo);
  sql.ParamByName("tipo").SetString(tipo_);
  articulo->BindClasificacion(sql);
  return TObjetoGestion::ExecuteAndClose(sql);
}

int TCodigoBarras::Update(db::Statement& sql) {
  const TArticulo& articulo = Articulo("Update");
  columnwidth::Check(tipo_, kAnchoTipo, "TIPO");
  sql.Close();
  sql.SetSQL(
      "UPDATE CODIGOBARRAS SET magnitud_ = :magnitud_, iva_ = :iva_, subfamilia_ = :subfamilia_, "
      "familia_ = :familia_, tipo = :tipo, desglose_ = :desglose_ WHERE articulo_ = :articulo_ "
      "AND codigo_ = :codigo_");
  if (!BindClave(sql, articulo)) return 0;
  sql.ParamByName("tipo").SetString(tipo_);
  articulo.BindClasificacion(sql);
  return TObjetoGestion::ExecuteAndClose(sql);
}

int TCodigoBarras::Delete(db::Statement& sql) {
  const TArticulo& articulo = Articulo("Delete");
  sql.Close();
  sql.SetSQL(
      "DELETE FROM CODIGOBARRAS WHERE codigo_ = :codigo_ AND articulo_ = :articulo_ AND "
      "desglose_ = :desglose_");
  if (!BindClave(sql, articulo)) return 0;
  return TObjetoGestion::ExecuteAndClose(sql);
}

bool TCodigoBarras::Exists(db::Query& query) {
  const TArticulo& articulo = Articulo("Exists");
  query.Close();
  query.SetSQL(
      "SELECT * FROM CODIGOBARRAS WHERE articulo_ = :articulo_ AND codigo_ = :codigo_  AND "
      "desglose_ = :desglose_");
  if (!BindClave(query, articulo)) return false;
  if (!query.Prepared()) query.Prepare();
  query.Open();
  const bool found = query.RecordCount() > 0;
  query.Close();
  return found;
}

bool TCodigoBarras::FindArticulo(db::Query& query, const std::string& codigo) {
  articuloEncontrado_.clear();
  desgloseEncontrado_ = 0;
  query.Close();
  // A code longer than the column is stored for no article.
  if (!columnwidth::Fits(codigo, kAnchoCodigo)) return false;
  query.SetSQL("SELECT articulo_, desglose_ FROM CODIGOBARRAS WHERE codigo_ = :codigo");
  query.ParamByName("codigo").SetString(codigo);
  if (!query.Prepared()) query.Prepare();
  query.Open();
  // Right after opening this counts the first row only: any hit will do, and
  // the first row the database yields wins.
  const bool found = query.RecordCount() > 0;
  if (found) {
    query.First();
    articuloEncontrado_ = query.FieldByName("articulo_").AsString();
    desgloseEncontrado_ = query.FieldByName("desglose_").AsInteger();
  }
  query.Close();
  return found;
}

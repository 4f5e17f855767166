#include "partners/core/CodigoBarrasUnico.h"

#include "platform/core/TextUtils.h"
#include "platform/db/Query.h"

namespace {

constexpr const char* kPorCodigo =
    "SELECT ARTICULO_, DESGLOSE_ FROM CODIGOBARRAS WHERE CODIGO_ = :CODIGO";
constexpr size_t kAnchoCodigo = 30;

}  // namespace

std::optional<std::string> ArticuloDelCodigoBarras(db::Query& query, const std::string& codigo) {
  // A code wider than the column is held by no row; bound as it is, the
  // database would refuse it as a truncation.
  if (Utf8Length(WithoutTrailingSpaces(codigo)) > kAnchoCodigo) return std::nullopt;
  query.SetSQL(kPorCodigo);
  query.ParamByName("CODIGO").SetString(codigo);
  std::optional<std::string> articulo;
  int filas = 0;
  query.ForEachRow([&](db::Query& fila) {
    if (++filas == 1) articulo = fila.FieldByName("ARTICULO_").AsString();
    return filas < 2;
  });
  query.Close();
  if (filas != 1) return std::nullopt;
  return articulo;
}

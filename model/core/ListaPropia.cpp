/*
 * Finds the stored rows a satellite list has lost, for the BorrarSobrantes rule of Sincronizar to
 * delete. Key comparisons follow IgualEnSql, so "AB " matches "AB" but not "ab".
 */
#include "model/core/ListaPropia.h"

#include "platform/core/TextUtils.h"
#include "platform/db/Query.h"

namespace satelite {

bool IgualEnSql(std::string_view a, std::string_view b) {
  return WithoutTrailingSpaces(a) == WithoutTrailingSpaces(b);
}

std::vector<std::string> ClavesSobrantes(db::Query& query,
                                         const std::function<void(db::Query&)>& consultar,
                                         const std::function<std::string(db::Query&)>& clave,
                                         const std::function<bool(std::string_view)>& listada) {
  consultar(query);
  query.Open();
  std::vector<std::string> sobran;
  // Every stored key is read and the query is closed before the caller deletes any of them.
  for (query.First(); !query.Eof(); query.Next()) {
    std::string guardada = clave(query);
    if (!listada(guardada)) sobran.push_back(std::move(guardada));
  }
  query.Close();
  return sobran;
}

}  // namespace satelite

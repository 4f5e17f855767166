#pragma once

#include "model/parties/Pais.h"

// A country lookup for owners that store the country's code beside their own
// row: a code that the table lacks stays, with an empty name, instead of
// falling back to Spain, which the owner's next save would write over the
// stored code. Returns the lookup's rows.
inline int SelectPaisConservando(TPais& pais, db::Query& query) {
  const int32_t codigo = pais.GetPais();
  const int rows = pais.Select(query);
  if (rows == 0 && codigo != 0) {
    pais.SetPais(codigo);
    pais.SetNombre({});
  }
  return rows;
}

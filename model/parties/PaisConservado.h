#pragma once

#include "model/parties/Pais.h"

// A country lookup for owners that store the country's code beside their own
// row: a code that the table lacks stays, with an empty name, instead of
// falling back to Spain, which the owner's next save would write over the
// stored code. No code (0, what a NULL loads as) stays no code, so that the
// owner's save writes its own country text and no code. Returns the lookup's
// rows.
inline int SelectPaisConservando(TPais& pais, db::Query& query) {
  const int32_t codigo = pais.GetPais();
  const int rows = pais.Select(query);
  if (rows == 0) {
    pais.SetPais(codigo);
    pais.SetNombre({});
  }
  return rows;
}

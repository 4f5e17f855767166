#pragma once
#include "platform/db/Query.h"

// Moves a browse data set to the first row `coincide` accepts. The data set's
// own Locate compares one column; the banks and their accounts are found by
// two or three. Without a match the data set goes back to the row it stood on.
template <class F>
bool LocalizarFila(db::Query& query, F coincide) {
  if (query.IsEmpty()) return false;
  const int volver = query.RecNo();
  for (bool hay = query.First(); hay; hay = query.Next())
    if (coincide(query)) return true;
  query.First();
  for (int fila = 1; fila < volver && query.Next(); ++fila) {
  }
  return false;
}

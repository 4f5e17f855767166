/*
 * Destroys a restaurant table's sales documents on demand or at destruction, reporting how many
 * were held.
 */
#include "model/core/ConjuntoDocsVenta.h"

#include "model/core/DocumentoVenta.h"

TConjuntoDocsVenta::TConjuntoDocsVenta() = default;

TConjuntoDocsVenta::~TConjuntoDocsVenta() { Clear(); }

int TConjuntoDocsVenta::Clear() {
  const int recorridos = static_cast<int>(Lista.size());
  Lista.clear();
  return recorridos;
}

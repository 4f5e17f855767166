/*
 * Keeps a profile's rights as owned objects, in the order they were added.
 */
#include "config/ConjuntoPermisos.h"

TConjuntoPermisos::~TConjuntoPermisos() { ClearLista(); }

// The list takes ownership of the right and returns a pointer to it.
TPermiso* TConjuntoPermisos::Add(std::unique_ptr<TPermiso> permiso) {
  items_.push_back(std::move(permiso));
  return items_.back().get();
}

/*
 * Fills the service's program record from its answer entries, and frees the versions and updates
 * it owns, on destruction too.
 */
#include "update/Programa.h"

#include "update/Actualizacion.h"

TPrograma::TPrograma() = default;

TPrograma::~TPrograma() {
  ClearVersiones();
  ClearActualizaciones();
}

void TPrograma::LoadDatos(const TEntradas& entradas) {
  Codigo = static_cast<int16_t>(EntradaEntera(entradas.Value("codigo")));
  Nombre = entradas.Value("nombre");
  Descripcion = entradas.Value("descripcion");
}

void TPrograma::ClearVersiones() { Versiones.clear(); }

void TPrograma::ClearActualizaciones() { Actualizaciones.clear(); }

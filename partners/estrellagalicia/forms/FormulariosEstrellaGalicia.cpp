/*
 * Builds the Estrella Galicia import and export form for the shell, owned by the returned pointer.
 */
#include "partners/estrellagalicia/forms/FormulariosEstrellaGalicia.h"

#include "partners/estrellagalicia/forms/uImpExpEstrellaGalicia.h"

TFormularioSocio* FImpExpEstrellaGalicia = nullptr;

std::unique_ptr<TFormularioSocio> CreaImpExpEstrellaGalicia(QWidget* owner) {
  return std::make_unique<TFImpExpEstrellaGalicia>(owner);
}

/*
 * Builds the import form for the shell and holds the shell's pointer to its live instance.
 */
#include "partners/spar/forms/FormulariosSpar.h"

#include "partners/spar/forms/uImportacionSpar.h"

TFormularioSocio* FImportacionSpar = nullptr;

std::unique_ptr<TFormularioSocio> CreaImportacionSpar(QWidget* owner) {
  return std::make_unique<TFImportacionSpar>(owner);
}

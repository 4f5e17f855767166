/*
 * Builds the Tien21 import dialog for the shell and defines the pointer the shell keeps to it.
 */
#include "partners/tien21/forms/FormulariosTien21.h"

#include "partners/tien21/forms/uImportacionTien21.h"

TFormularioSocio* FImportacionTien21 = nullptr;

std::unique_ptr<TFormularioSocio> CreaImportacionTien21(QWidget* owner) {
  return std::make_unique<TFImportacionTien21>(owner);
}

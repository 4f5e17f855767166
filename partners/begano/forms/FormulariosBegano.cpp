/*
 * Defines the factory that builds the Begano import form, and the global slot for its live
 * instance, which starts null.
 */
#include "partners/begano/forms/FormulariosBegano.h"

#include "partners/begano/forms/uImportarBegano.h"

TFormularioSocio* FImportarBegano = nullptr;

std::unique_ptr<TFormularioSocio> CreaImportarBegano(QWidget* owner) {
  return std::make_unique<TFImportarBegano>(owner);
}

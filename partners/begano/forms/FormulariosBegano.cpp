#include "partners/begano/forms/FormulariosBegano.h"

#include "partners/forms/FSocioPendiente.h"

TFormularioSocio* FImportarBegano = nullptr;

std::unique_ptr<TFormularioSocio> CreaImportarBegano(QWidget* owner) {
  return std::make_unique<TFSocioPendiente>(owner, "FImportarBegano", QStringLiteral("Begano"));
}

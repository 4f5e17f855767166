#include "partners/spar/forms/FormulariosSpar.h"

#include "partners/forms/FSocioPendiente.h"

TFormularioSocio* FImportacionSpar = nullptr;

std::unique_ptr<TFormularioSocio> CreaImportacionSpar(QWidget* owner) {
  return std::make_unique<TFSocioPendiente>(owner, "FImportacionSpar",
                                            QStringLiteral("SparExpress"));
}

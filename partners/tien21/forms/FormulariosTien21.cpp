#include "partners/tien21/forms/FormulariosTien21.h"

#include "partners/forms/FSocioPendiente.h"

TFormularioSocio* FImportacionTien21 = nullptr;

std::unique_ptr<TFormularioSocio> CreaImportacionTien21(QWidget* owner) {
  return std::make_unique<TFSocioPendiente>(owner, "FImportacionTien21", QStringLiteral("Tien21"));
}

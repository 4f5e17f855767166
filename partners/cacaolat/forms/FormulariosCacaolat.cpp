#include "partners/cacaolat/forms/FormulariosCacaolat.h"

#include "partners/forms/FSocioPendiente.h"

TFormularioSocio* FExpCacaolat = nullptr;

std::unique_ptr<TFormularioSocio> CreaExpCacaolat(QWidget* owner) {
  return std::make_unique<TFSocioPendiente>(owner, "FExpCacaolat", QStringLiteral("Cacaolat"));
}

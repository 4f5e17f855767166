/*
 * Builds the Cacaolat export form for the shell and holds a global pointer for its instance.
 */
#include "partners/cacaolat/forms/FormulariosCacaolat.h"

#include "partners/cacaolat/forms/uExpCacaolat.h"

TFormularioSocio* FExpCacaolat = nullptr;

std::unique_ptr<TFormularioSocio> CreaExpCacaolat(QWidget* owner) {
  return std::make_unique<TFExpCacaolat>(owner);
}

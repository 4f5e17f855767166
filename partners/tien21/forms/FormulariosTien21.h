#pragma once
#include "partners/forms/FormularioSocio.h"

// The Tien21 forms as the shell builds them.

// TFImportacionTien21: the import form, built at start-up and by its button.
std::unique_ptr<TFormularioSocio> CreaImportacionTien21(QWidget* owner);

// The instance the shell last built of each (null when none lives).
extern TFormularioSocio* FImportacionTien21;

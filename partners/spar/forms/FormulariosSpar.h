#pragma once
#include "partners/forms/FormularioSocio.h"

// The Spar forms as the shell builds them.

// TFImportacionSpar: the import form.
std::unique_ptr<TFormularioSocio> CreaImportacionSpar(QWidget* owner);

// The instance the shell last built of each (null when none lives).
extern TFormularioSocio* FImportacionSpar;

#pragma once
#include "partners/forms/FormularioSocio.h"

// The Spar forms as the shell builds them. Until the partner's interface
// is part of the program each factory builds the placeholder window under
// the form's own name.

// TFImportacionSpar: the import form.
std::unique_ptr<TFormularioSocio> CreaImportacionSpar(QWidget* owner);

// The instance the shell last built of each (null when none lives).
extern TFormularioSocio* FImportacionSpar;

#pragma once
#include "partners/forms/FormularioSocio.h"

// The Tien21 forms as the shell builds them. Until the partner's interface
// is part of the program each factory builds the placeholder window under
// the form's own name.

// TFImportacionTien21: the import form, built at start-up and by its button.
std::unique_ptr<TFormularioSocio> CreaImportacionTien21(QWidget* owner);

// The instance the shell last built of each (null when none lives).
extern TFormularioSocio* FImportacionTien21;

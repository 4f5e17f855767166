#pragma once
#include "partners/forms/FormularioSocio.h"

// The Cacaolat forms as the shell builds them. Until the partner's interface
// is part of the program each factory builds the placeholder window under
// the form's own name.

// TFExpCacaolat: the export form.
std::unique_ptr<TFormularioSocio> CreaExpCacaolat(QWidget* owner);

// The instance the shell last built of each (null when none lives).
extern TFormularioSocio* FExpCacaolat;

#pragma once
#include "partners/forms/FormularioSocio.h"

// The Cacaolat forms as the shell builds them.

// TFExpCacaolat: the export form.
std::unique_ptr<TFormularioSocio> CreaExpCacaolat(QWidget* owner);

// The instance the shell last built of each (null when none lives).
extern TFormularioSocio* FExpCacaolat;

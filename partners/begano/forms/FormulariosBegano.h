#pragma once
#include "partners/forms/FormularioSocio.h"

// The Begano forms as the shell builds them.

// TFImportarBegano: the import form.
std::unique_ptr<TFormularioSocio> CreaImportarBegano(QWidget* owner);

// The instance the shell last built of each (null when none lives).
extern TFormularioSocio* FImportarBegano;

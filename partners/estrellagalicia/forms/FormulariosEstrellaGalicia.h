#pragma once
#include "partners/forms/FormularioSocio.h"

// The Estrella Galicia forms as the shell builds them.

// TFImpExpEstrellaGalicia: the import and export form, built at start-up and by its button.
std::unique_ptr<TFormularioSocio> CreaImpExpEstrellaGalicia(QWidget* owner);

// The instance the shell last built of each (null when none lives).
extern TFormularioSocio* FImpExpEstrellaGalicia;

#pragma once
#include "partners/forms/FormularioSocio.h"

// The Heineken forms as the shell builds them.

// TFImpExpHeineken: the import and export form.
std::unique_ptr<TFormularioSocio> CreaImpExpHeineken(QWidget* owner);
// TFFiltroAlbaranesHeineken: the delivery-note filter, built at start-up.
std::unique_ptr<TFormularioSocio> CreaFiltroAlbaranesHeineken(QWidget* owner);
// TFFiltroVentasHeineken: the sales filter, built at start-up.
std::unique_ptr<TFormularioSocio> CreaFiltroVentasHeineken(QWidget* owner);

// The instance the shell last built of each (null when none lives).
extern TFormularioSocio* FImpExpHeineken;
extern TFormularioSocio* FFiltroAlbaranesHeineken;
extern TFormularioSocio* FFiltroVentasHeineken;

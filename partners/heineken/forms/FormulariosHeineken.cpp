/*
 * Builds the three Heineken partner forms on request. Each factory makes one concrete form
 * parented to `owner` and hands it back to the caller as a TFormularioSocio inside a unique_ptr.
 * The three global form pointers start out null.
 */
#include "partners/heineken/forms/FormulariosHeineken.h"

#include "partners/heineken/forms/uFFiltroAlbaranesHeineken.h"
#include "partners/heineken/forms/uFFiltroVentasHeineken.h"
#include "partners/heineken/forms/uImpExpHeineken.h"

TFormularioSocio* FImpExpHeineken = nullptr;
TFormularioSocio* FFiltroAlbaranesHeineken = nullptr;
TFormularioSocio* FFiltroVentasHeineken = nullptr;

std::unique_ptr<TFormularioSocio> CreaImpExpHeineken(QWidget* owner) {
  return std::make_unique<TFImpExpHeineken>(owner);
}

std::unique_ptr<TFormularioSocio> CreaFiltroAlbaranesHeineken(QWidget* owner) {
  return std::make_unique<TFFiltroAlbaranesHeineken>(owner);
}

std::unique_ptr<TFormularioSocio> CreaFiltroVentasHeineken(QWidget* owner) {
  return std::make_unique<TFFiltroVentasHeineken>(owner);
}

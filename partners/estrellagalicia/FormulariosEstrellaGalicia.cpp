/*
 * Holds a form pointer that starts null, and a factory that builds the Estrella Galicia form as a
 * TFSocioPendiente.
 */
#include "partners/estrellagalicia/FormulariosEstrellaGalicia.h"

#include "partners/FSocioPendiente.h"

TFormularioSocio* FImpExpEstrellaGalicia = nullptr;

std::unique_ptr<TFormularioSocio> CreaImpExpEstrellaGalicia(QWidget* owner) {
  // The caller owns the returned form; this factory never stores it in FImpExpEstrellaGalicia.
  return std::make_unique<TFSocioPendiente>(owner, "FImpExpEstrellaGalicia",
                                            QStringLiteral("Estrella Galicia"));
}

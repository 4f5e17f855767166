#include "partners/estrellagalicia/forms/FormulariosEstrellaGalicia.h"

#include "partners/forms/FSocioPendiente.h"

TFormularioSocio* FImpExpEstrellaGalicia = nullptr;

std::unique_ptr<TFormularioSocio> CreaImpExpEstrellaGalicia(QWidget* owner) {
  return std::make_unique<TFSocioPendiente>(owner, "FImpExpEstrellaGalicia",
                                            QStringLiteral("Estrella Galicia"));
}

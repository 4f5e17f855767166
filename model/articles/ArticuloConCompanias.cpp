/*
 * Builds an article together with new, empty companions (supplier, sale VAT type, unit, family and
 * subfamily), gathers them in one Companias bundle and hands that bundle to the article, which
 * owns it from then on. The returned pointer frees the article through Liberar.
 */
#include "model/articles/ArticuloConCompanias.h"

#include "model/articles/Articulo.h"
#include "model/articles/Familia.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/articles/SubFamilia.h"
#include "model/parties/Proveedor.h"

TArticuloConCompanias::TArticuloConCompanias() = default;

TArticuloConCompanias::~TArticuloConCompanias() = default;

TArticuloConCompanias::Ptr TArticuloConCompanias::Crear(FamiliaDeSubFamilia modo) {
  auto companias = std::make_unique<TArticulo::Companias>();
  companias->proveedor = std::make_unique<TProveedor>();
  companias->iva = std::make_unique<TIva>();
  companias->magnitud = std::make_unique<TMagnitud>();
  companias->familia = std::make_unique<TFamilia>();
  companias->subFamilia = std::make_unique<TSubFamilia>();
  // The mode only decides what the subfamily points to as its family: with Propia a sixth object
  // is made and held by the bundle, with LaDelArticulo it shares the article's family, and with
  // Ninguna SetFamilia is never called.
  switch (modo) {
    case FamiliaDeSubFamilia::Propia:
      companias->familiaDeSubFamilia = std::make_unique<TFamilia>();
      companias->subFamilia->SetFamilia(companias->familiaDeSubFamilia.get());
      break;
    case FamiliaDeSubFamilia::LaDelArticulo:
      companias->subFamilia->SetFamilia(companias->familia.get());
      break;
    case FamiliaDeSubFamilia::Ninguna:
      break;
  }
  Ptr articulo(new TArticulo, &Liberar);
  articulo->AdoptarCompanias(std::move(companias));
  return articulo;
}

void TArticuloConCompanias::Liberar(TArticulo* articulo) {
  // The article frees the companions it owns.
  delete articulo;
}

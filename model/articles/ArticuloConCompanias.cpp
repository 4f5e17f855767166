#include "model/articles/ArticuloConCompanias.h"

#include "model/articles/Articulo.h"
#include "model/articles/Familia.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/articles/SubFamilia.h"
#include "model/parties/Proveedor.h"

TArticuloConCompanias::TArticuloConCompanias() : articulo_(Crear()) {}

TArticuloConCompanias::~TArticuloConCompanias() = default;

TArticuloConCompanias::Ptr TArticuloConCompanias::Crear(FamiliaDeSubFamilia modo) {
  auto articulo = std::make_unique<TArticulo>();
  auto subFamilia = std::make_unique<TSubFamilia>();
  auto familiaDeSubFamilia =
      modo == FamiliaDeSubFamilia::Propia ? std::make_unique<TFamilia>() : nullptr;
  auto familia = std::make_unique<TFamilia>();
  if (modo == FamiliaDeSubFamilia::LaDelArticulo) subFamilia->SetFamilia(familia.get());
  auto magnitud = std::make_unique<TMagnitud>();
  auto iva = std::make_unique<TIva>();
  auto proveedor = std::make_unique<TProveedor>();
  // From here on the article answers for them.
  articulo->SetCompaniasPropias(true);
  if (familiaDeSubFamilia) subFamilia->SetFamilia(familiaDeSubFamilia.release());
  articulo->SetSubFamilia(subFamilia.release());
  articulo->SetFamilia(familia.release());
  articulo->SetMagnitud(magnitud.release());
  articulo->SetIva(iva.release());
  articulo->SetProveedor(proveedor.release());
  return Ptr(articulo.release(), &Liberar);
}

void TArticuloConCompanias::Liberar(TArticulo* articulo) {
  if (!articulo) return;
  TFamilia* familiaDeSubFamilia = nullptr;
  if (TSubFamilia* subFamilia = articulo->GetSubFamilia()) {
    familiaDeSubFamilia = subFamilia->GetFamilia();
    subFamilia->SetFamilia(nullptr);
    // The article frees the one it made itself.
    if (articulo->EsFamiliaPropia(familiaDeSubFamilia))
      familiaDeSubFamilia = nullptr;
    else
      delete familiaDeSubFamilia;
    delete subFamilia;
    articulo->SetSubFamilia(nullptr);
  }
  if (articulo->GetFamilia() != familiaDeSubFamilia) delete articulo->GetFamilia();
  articulo->SetFamilia(nullptr);
  delete articulo->GetMagnitud();
  articulo->SetMagnitud(nullptr);
  delete articulo->GetIva();
  articulo->SetIva(nullptr);
  delete articulo->GetProveedor();
  articulo->SetProveedor(nullptr);
  delete articulo;
}

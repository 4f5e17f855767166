#include "model/pos/MenuTPV.h"

#include "model/articles/Articulo.h"
#include "model/articles/Familia.h"
#include "model/articles/Iva.h"
#include "model/articles/Magnitud.h"
#include "model/articles/SubFamilia.h"
#include "model/core/RowFields.h"
#include "platform/db/Command.h"
#include "platform/db/Field.h"

TMenuTPV::TMenuTPV() {
  titulo_ = "Menú";
  codigoObjeto_ = "MENU";
  tabla_ = "MENU";
  campoClave_ = "MENU_";
  longitudCodigo_ = kLongitudCodigo;
  PonerArticuloPorDefecto();
}

TMenuTPV::~TMenuTPV() {
  // The dishes go before the kit part frees the menu article.
  ClearGrupos();
}

void TMenuTPV::PonerArticuloPorDefecto() {
  TArticulo& articulo = GetArticuloKit();
  articulo.SetArticulo("");
  articulo.SetNombre("");
  articulo.GetFamilia()->SetFamilia("MEN");
  articulo.GetSubFamilia()->SetSubFamilia("MENU");
  articulo.GetIva()->SetCodigoIva(10);
  articulo.GetIvaCompra().SetCodigoIva(10);
  articulo.GetMagnitud()->SetMagnitud("U");
}

void TMenuTPV::Clear() {
  nPlatos_ = 0;
  GetArticuloKit().Clear();
  PonerArticuloPorDefecto();
  ClearGrupos();
  TKit::Clear();
}

void TMenuTPV::SetDatos(db::Command& row) {
  SetDatosKit(row, "MMENU_", "MNOMBRE");
  if (db::Field* platos = rowfields::FindAliased(row, "MNPLATOS", "NPLATOS"))
    nPlatos_ = platos->AsInteger();
  SetFlags(false, false, true);
}

TGrupo* TMenuTPV::AddGrupo() {
  TGrupo* grupo = grupos_.Add();
  grupo->SetMenu(this);
  return grupo;
}

void TMenuTPV::Assign(const TMenuTPV& other) {
  if (&other == this) return;
  SetCodigoKit(other.GetCodigoKit());
  SetNombre(other.GetNombre());
  SetPrecio(other.GetPrecio());
  GetArticuloKit().Assign(other.GetArticuloKit());
  nPlatos_ = other.nPlatos_;
  ClearGrupos();
  for (const auto& origen : other.grupos_.Elementos()) AddGrupo()->Assign(*origen);
}

#pragma once
#include <cstddef>
#include <cstdint>

#include "model/articles/Grupo.h"
#include "model/articles/Kit.h"
#include "model/core/ListaPropia.h"

// A set menu of the point of sale (table MENU): a kit sold at one price whose
// dishes are arranged in groups (ARTMENU rows). The menu article, under the
// menu's code, is in family "MEN", subfamily "MENU", VAT type 10 for sale and
// purchase, unit "U".
//
// So far the menu is what a sales line keeps of it: its code, name, price,
// article, dish count and groups, and the copy a line makes of another
// line's menu. The menu owns its groups, and each group its dishes.
class TMenuTPV : public TKit {
public:
  static constexpr size_t kLongitudCodigo = 14;

  TMenuTPV();
  ~TMenuTPV() override;

  // Dish count 0, the menu article back to the menu's defaults, the groups
  // freed; then the kit part (code, name, price, a new menu).
  void Clear() override;
  // Code and name from MMENU_/MNOMBRE when the row has them, else from
  // MENU_/NOMBRE; the dish count from MNPLATOS, else NPLATOS. Loaded.
  void SetDatos(db::Command& row) override;

  // Code, name and price, a copy of the other's menu article, the dish count,
  // and a copy of each of the other's groups with their dishes, in order.
  void Assign(const TMenuTPV& other);

  // The group at the position; raises outside the list.
  TGrupo* GetGrupo(int index) const { return grupos_.Get(index); }
  int GetGruposCount() const { return grupos_.Count(); }
  // Appends a new empty group linked to this menu.
  TGrupo* AddGrupo();
  // Frees every group with its dishes.
  void ClearGrupos() { grupos_.Clear(); }

  void SetNPlatos(int32_t value) { nPlatos_ = value; }
  int32_t GetNPlatos() const { return nPlatos_; }

private:
  void PonerArticuloPorDefecto();

  int32_t nPlatos_ = 0;
  TListaPropia<TGrupo> grupos_;
};

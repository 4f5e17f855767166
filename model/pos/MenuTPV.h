#pragma once
#include <cstddef>
#include <cstdint>

#include "model/articles/Grupo.h"
#include "model/articles/Kit.h"
#include "model/core/ListaPropia.h"

class TDesglose;

// A set menu of the point of sale (table MENU): a kit sold at one price whose
// dishes are arranged in groups (ARTMENU rows, each carrying its group's
// number, title and limits). The menu is also an article under the menu's
// code, in family "MEN", subfamily "MENU", VAT type 10 for sale and purchase,
// unit "U"; its first tariff is the menu's price and its cost price is
// computed from the dishes. The menu owns its groups, and each group its
// dishes.
//
// Nothing commits and nothing catches a database error: the caller rolls
// back. A failure after the MENU row was written leaves the rows written so
// far to the caller's transaction.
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
  // MENU_, NOMBRE and NPLATOS into code, name and dish count, the menu
  // article left alone. Loaded.
  void SetDatosCabecera(db::Command& row) override;
  // True when MENU has the code.
  bool Exists(db::Query& query) override;
  // Header, groups in ORDGRUPO order with their dishes in GORDART order (a
  // dish standing for a variant selects it and shows its values in its
  // name), then the menu article with its stock rows. Retired dishes load
  // too, with their FECHABAJA: a later Update writes them back. Returns the
  // rows of the menu's statement, 0 for an unknown menu.
  int Select(db::Query& query) override;
  // The menu article when it is missing, the MENU row and one ARTMENU row
  // per dish, groups and dishes numbered by their positions. Every text is
  // checked against its column before the first statement. Returns the rows
  // of the MENU insert; not new, not modified, not loaded.
  int Insert(db::Statement& sql) override;
  // As Insert, the menu article updated when it exists and the ARTMENU rows
  // rewritten as a whole. Loaded.
  int Update(db::Statement& sql) override;
  // The ARTMENU rows and the MENU row; the menu article stays in ARTICULO.
  // The groups are freed. Loaded.
  int Delete(db::Statement& sql) override;
  // Σ over the groups with dishes of the mean PRECIOCOSTE × FACTOR of their
  // dishes; it also becomes the menu article's PRECIOCOSTE.
  double CalculaCoste() override;

  // Code and name and price, a copy of the other's menu article, the dish
  // count, and a copy of each of the other's groups with their dishes, in
  // order.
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
  void CheckAnchos() const;
  void InsertPlatos(db::Statement& sql);
  void DeletePlatos(db::Statement& sql);
  // The variant the dish's rows name, from the current row on; the query is
  // left on the dish's last row.
  void LeerDesglose(db::Query& query, db::Query& auxiliar, TArticulo& plato);

  int32_t nPlatos_ = 0;
  TListaPropia<TGrupo> grupos_;
};

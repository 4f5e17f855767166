#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/articles/ArticuloConCompanias.h"

class TKit;

namespace db {
class Query;
}  // namespace db

// One group of dishes of a set menu: its number within the menu, its title,
// how few and how many dishes are to be chosen from it, and the dishes. A
// dish is an article held with five companions of its own; its FACTOR is the
// quantity of the dish in the menu, and it carries its price increment, its
// order (ORDART) and a link back to its group.
//
// The menu that builds the group sets its number, title, limits and menu
// link; the menu is borrowed.
class TGrupo {
public:
  TGrupo();
  virtual ~TGrupo();
  TGrupo(const TGrupo&) = delete;
  TGrupo& operator=(const TGrupo&) = delete;

  // Replaces the dishes by the menu's ARTMENU rows of this group, with their
  // article rows; the first row gives title and limits. Without a menu
  // nothing is read. Returns the rows found (1 when there are any, read
  // right after opening), 0 otherwise.
  virtual int Load(db::Query& query);
  // Copies title, number, limits and the dishes (with their increments,
  // quantities, orders and sent flags); the menu link is not copied.
  void Assign(const TGrupo& other);

  // Frees every dish with its companions.
  void ClearArticulos();
  // The dish at the position; raises outside the list.
  TArticulo* GetArticulo(int index) const;
  int GetArticulosCount() const { return static_cast<int>(articulos_.size()); }
  // Appends a new dish with five companions of its own, linked to this group.
  TArticulo* NewArticulo();

  void SetOrdGrupo(int32_t value) { ordGrupo_ = value; }
  int32_t GetOrdGrupo() const { return ordGrupo_; }
  void SetDescripcion(std::string value) { descripcion_ = std::move(value); }
  const std::string& GetDescripcion() const { return descripcion_; }
  void SetMinPlatos(int32_t value) { minPlatos_ = value; }
  int32_t GetMinPlatos() const { return minPlatos_; }
  void SetMaxPlatos(int32_t value) { maxPlatos_ = value; }
  int32_t GetMaxPlatos() const { return maxPlatos_; }
  void SetMenu(TKit* menu) { menu_ = menu; }
  TKit* GetMenu() const { return menu_; }

private:
  // 0 until the menu numbers its groups.
  int32_t ordGrupo_ = 0;
  std::string descripcion_;
  int32_t minPlatos_ = 0;
  int32_t maxPlatos_ = 1;
  TKit* menu_ = nullptr;
  std::vector<TArticuloConCompanias::Ptr> articulos_;
};

#pragma once
#include <cstdint>
#include <string>

#include "model/articles/ArticuloConCompanias.h"
#include "model/core/ListaPropia.h"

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
  int GetArticulosCount() const { return articulos_.Count(); }
  // Appends a new dish with five companions of its own, linked to this group.
  TArticulo* NewArticulo();

  void SetOrdGrupo(int32_t value) { d_.ordGrupo = value; }
  int32_t GetOrdGrupo() const { return d_.ordGrupo; }
  void SetDescripcion(std::string value) { d_.descripcion = std::move(value); }
  const std::string& GetDescripcion() const { return d_.descripcion; }
  void SetMinPlatos(int32_t value) { d_.minPlatos = value; }
  int32_t GetMinPlatos() const { return d_.minPlatos; }
  void SetMaxPlatos(int32_t value) { d_.maxPlatos = value; }
  int32_t GetMaxPlatos() const { return d_.maxPlatos; }
  void SetMenu(TKit* menu) { menu_ = menu; }
  TKit* GetMenu() const { return menu_; }

private:
  struct Datos {
    // 0 until the menu numbers its groups.
    int32_t ordGrupo = 0;
    std::string descripcion;
    int32_t minPlatos = 0;
    int32_t maxPlatos = 1;
  };

  Datos d_;
  // Borrowed: the menu that builds this group.
  TKit* menu_ = nullptr;
  TListaPropia<TArticulo, TArticuloConCompanias::Ptr> articulos_;
};

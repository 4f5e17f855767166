#pragma once
#include <memory>
#include <string>
#include <vector>

#include "model/core/ItemLista.h"

namespace db {
class Query;
}  // namespace db

class TObjetoGestion;

// The in-memory collections of business objects (company connections,
// permissions, property sets, a family's subfamilies). Every implementation
// owns its items, kept in a std::vector<std::unique_ptr<...>>, and destroys
// them in ClearLista and in its destructor. GetItem may be overridden with the
// item's own class as its result.
class TConjuntoBaseClass {
public:
  TConjuntoBaseClass() = default;
  virtual ~TConjuntoBaseClass() = default;
  TConjuntoBaseClass(const TConjuntoBaseClass&) = delete;
  TConjuntoBaseClass& operator=(const TConjuntoBaseClass&) = delete;

  // Empties the collection, runs the collection's select and adds one owned
  // item per row; returns the number of rows loaded. A collection that its
  // owner fills itself leaves it empty.
  virtual int LoadLista(db::Query& query) = 0;
  // Destroys every item and empties the list.
  virtual void ClearLista() = 0;
  // The item at a 0-based position; raises outside the list.
  virtual TObjetoGestion* GetItem(int index) = 0;
  virtual int GetCount() const = 0;

protected:
  // For GetItem: the item at the position, or the list's index error.
  template <typename T>
  static T* ItemAt(const std::vector<std::unique_ptr<T>>& items, int index) {
    return ItemDeLista(items, index);
  }
};

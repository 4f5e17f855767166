#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/core/ItemLista.h"

namespace db {
class Query;
class Statement;
}  // namespace db

// A list of child objects that its owner holds and frees: an article's stock
// rows, bar codes and supplier references, a document's lines, a property's
// values. Items are reached by position (outside the list, the list-index
// error every collection of the program shows) or iterated.
//
// A satellite list also remembers whether it holds the rows stored under its
// owner's code, and under which code: only then may a save delete the stored
// rows the list no longer has. A list filled by hand, copied from another
// owner, or loaded for a code the owner has since changed, never deletes.
//
// Items whose owner frees them in a way of their own (an article together
// with its companions) come in that owning pointer, P. Such a list may also
// keep empty positions (a kit's component without article): it is walked by
// position or over Elementos(), never with the iteration over items.
template <class T, class P = std::unique_ptr<T>>
class TListaPropia {
public:
  using Items = std::vector<P>;

  // Appends an item the list now owns and returns it.
  T* Add(P item) {
    items_.push_back(std::move(item));
    return items_.back().get();
  }
  T* Add() { return Add(std::make_unique<T>()); }
  // Puts an item the list now owns at the position (0 to Count) and returns
  // it; raises outside that range.
  T* Insertar(int index, P item) {
    if (index != Count()) Get(index);
    return items_.insert(items_.begin() + index, std::move(item))->get();
  }
  // Frees the item at the position; raises outside the list.
  void Delete(int index) {
    Get(index);
    items_.erase(items_.begin() + index);
  }
  // The item at the position; raises outside the list.
  T* Get(int index) const { return ItemDeLista(items_, index); }
  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  // Frees every item and forgets what was loaded; returns how many it freed.
  int Clear() {
    const int count = Count();
    items_.clear();
    Olvidar();
    return count;
  }

  // ---- the loaded mark
  // `claves` are what the load read, in its order, for a save to compare
  // the list with (a list left as it was loaded need not be written back).
  void MarcarCargada(const std::string& codigo) {
    cargada_ = true;
    de_ = codigo;
    claves_.reset();
  }
  void MarcarCargada(const std::string& codigo, std::vector<std::string> claves) {
    MarcarCargada(codigo);
    claves_ = std::move(claves);
  }
  void Olvidar() {
    cargada_ = false;
    de_.clear();
    claves_.reset();
  }
  // After a write-back the stored rows are the list's, unless the save is
  // rolled back: what was loaded no longer tells.
  void OlvidarClaves() { claves_.reset(); }
  bool Cargada(const std::string& codigo) const { return cargada_ && de_ == codigo; }
  // True when the load named its items with `claves` and no write-back
  // came since.
  bool ComoSeCargo(const std::vector<std::string>& claves) const {
    return claves_ && *claves_ == claves;
  }

  // ---- iteration over the items themselves
  class iterator {
  public:
    using Base = typename Items::const_iterator;
    explicit iterator(Base it) : it_(it) {}
    T& operator*() const { return **it_; }
    T* operator->() const { return it_->get(); }
    iterator& operator++() {
      ++it_;
      return *this;
    }
    bool operator==(const iterator& other) const { return it_ == other.it_; }
    bool operator!=(const iterator& other) const { return it_ != other.it_; }

  private:
    Base it_;
  };
  iterator begin() const { return iterator(items_.begin()); }
  iterator end() const { return iterator(items_.end()); }

  const Items& Elementos() const { return items_; }

  // Sorts the items by `menor(a, b)`, keeping the order of equal ones.
  template <class Menor>
  void Ordenar(Menor menor) {
    std::stable_sort(items_.begin(), items_.end(),
                     [&](const P& a, const P& b) { return menor(*a, *b); });
  }

private:
  Items items_;
  bool cargada_ = false;
  std::string de_;
  std::optional<std::vector<std::string>> claves_;
};

// How a satellite list is written back to its table when its owner is saved.
// Each list keeps the statements and their order its owner has always run;
// the rule only says which of them run.
namespace satelite {

// Texts compared the way Firebird compares them: trailing blanks do not
// count, letter case does.
bool IgualEnSql(std::string_view a, std::string_view b);

// Delete what the list lost, then write every item. The stored keys are read
// with a bound query and each missing one is deleted by its key; nothing is
// deleted unless the list holds the stored rows of the owner's current code.
template <class T>
struct BorrarSobrantes {
  // Sets the text and parameters of the query that lists the stored keys.
  std::function<void(db::Query&)> consultar;
  // The key of the query's current row, and of an item, compared by `iguales`.
  std::function<std::string(db::Query&)> claveGuardada;
  std::function<std::string(const T&)> claveDe;
  // Deletes the stored row of that key.
  std::function<void(db::Statement&, const std::string&)> borrar;
  // Writes one item (an update when stored, an insert otherwise).
  std::function<void(T&)> escribir;
  std::function<bool(std::string_view, std::string_view)> iguales = IgualEnSql;
};

// The stored keys of the query that no item has.
std::vector<std::string> ClavesSobrantes(db::Query& query,
                                         const std::function<void(db::Query&)>& consultar,
                                         const std::function<std::string(db::Query&)>& clave,
                                         const std::function<bool(std::string_view)>& listada);

template <class T>
void Sincronizar(const TListaPropia<T>& lista, const std::string& codigo, db::Query& query,
                 db::Statement& sql, const BorrarSobrantes<T>& regla) {
  if (lista.Cargada(codigo)) {
    const auto sobran =
        ClavesSobrantes(query, regla.consultar, regla.claveGuardada, [&](std::string_view clave) {
          for (const T& item : lista)
            if (regla.iguales(regla.claveDe(item), clave)) return true;
          return false;
        });
    for (const std::string& clave : sobran) regla.borrar(sql, clave);
  }
  for (T& item : lista) regla.escribir(item);
}

// Replace all: a list that holds the stored rows replaces them (every link
// deleted, every item inserted); a list never loaded only adds the items the
// table lacks, and deletes nothing.
struct Reemplazar {
  std::function<void(db::Statement&)> borrarTodas;
  // Writes every item: with soloQueFalten, only those not yet stored.
  std::function<void(db::Statement&, bool soloQueFalten)> escribir;
  // Optional: true when a loaded list still holds just what its load read.
  // Deleting and inserting the same rows again changes nothing, and an
  // import saving thousands of articles would pay for it on each one.
  std::function<bool()> comoSeCargo = nullptr;
};

template <class T>
void Sincronizar(const TListaPropia<T>& lista, const std::string& codigo, db::Statement& sql,
                 const Reemplazar& regla) {
  if (lista.Cargada(codigo)) {
    if (regla.comoSeCargo && regla.comoSeCargo()) return;
    regla.borrarTodas(sql);
    regla.escribir(sql, false);
  } else {
    regla.escribir(sql, true);
  }
}

// Replace all, whoever filled the list: every stored row of the owner goes
// and every item is inserted again. The rule of the child rows the ERP has
// always rewritten whole on each save (a document's payments, a customer's
// addresses), where the list is the owner's rows by definition. The owner's
// own delete runs the same borrarTodas, so the rows' DELETE is written once.
//
// With sonLasGuardadas, a list that does not hold the stored rows (a line's
// links that were never loaded, sub-accounts nobody asked to save) leaves
// them as they are and writes nothing.
struct ReemplazarTodas {
  std::function<void(db::Statement&)> borrarTodas;
  // Inserts every item, in the list's order.
  std::function<void(db::Statement&)> insertar;
  std::function<bool()> sonLasGuardadas = nullptr;
};

// The list is any the owner holds its items in: the rule reaches them
// through insertar.
template <class Lista>
void Sincronizar(const Lista& /*lista*/, db::Statement& sql, const ReemplazarTodas& regla) {
  if (regla.sonLasGuardadas && !regla.sonLasGuardadas()) return;
  regla.borrarTodas(sql);
  regla.insertar(sql);
}

// Rows keyed by their item's place in the list (a document's lines): the
// items are numbered 0 … n-1 first, so that the stored rows numbered outside
// that range are exactly what the list lost and go by one statement; then
// each item is written, an update where its row is stored and an insert
// otherwise. Loaded or not, the list is the owner's rows.
template <class T>
struct PorPosicion {
  std::function<void(T&, int32_t posicion)> numerar;
  // Deletes the stored rows numbered from `cuantas` up, and below 0.
  std::function<void(db::Statement&, int32_t cuantas)> borrarFuera;
  std::function<void(T&)> escribir;
};

// The number of items.
template <class T>
int Sincronizar(const TListaPropia<T>& lista, db::Statement& sql, const PorPosicion<T>& regla) {
  const int32_t cuantas = lista.Count();
  for (int32_t i = 0; i < cuantas; ++i) regla.numerar(*lista.Get(i), i);
  regla.borrarFuera(sql, cuantas);
  for (T& item : lista) regla.escribir(item);
  return cuantas;
}

}  // namespace satelite

#pragma once
#include <memory>

#include "model/articles/Propiedad.h"
#include "model/core/ConjuntoBaseClass.h"
#include "model/core/ListaPropia.h"

// An owned list of properties: all those of the table (LoadLista), or the
// properties of an article or a subfamily, which their owner fills. An owner
// that writes its links back from the set keeps the loaded mark on the
// set's list.
class TConjuntoPropiedades : public TConjuntoBaseClass {
public:
  TConjuntoPropiedades() = default;
  ~TConjuntoPropiedades() override = default;

  // Every property of the table, by code, without values.
  int LoadLista(db::Query& query) override;
  void ClearLista() override;
  TPropiedad* GetItem(int index) override;
  int GetCount() const override;

  TPropiedad* GetPropiedad(int index) const;
  // Replaces the list by copies of the other's properties, values included.
  void Assign(const TConjuntoPropiedades& other);
  // The position of the first property with the same trimmed code; -1 when
  // none.
  int IndexOf(const TPropiedad& propiedad) const;
  bool HasValoresDinamicos() const;

  // Appends a new empty property (or the one given) and returns it.
  TPropiedad* Add();
  TPropiedad* Add(std::unique_ptr<TPropiedad> propiedad);
  // Frees the property at the position; raises outside the list.
  void Delete(int index);

  // The owning list itself, with its loaded mark; emptying the set forgets it.
  TListaPropia<TPropiedad>& Lista() { return propiedades_; }
  const TListaPropia<TPropiedad>& Lista() const { return propiedades_; }

private:
  TListaPropia<TPropiedad> propiedades_;
};

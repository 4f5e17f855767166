/*
 * Implements the owned property list: LoadLista fills it with a fresh property for each PROPIEDAD
 * row, read in code order. Assign rebuilds it as copies of another set. The lookups walk the list
 * from the front and return the first match.
 */
#include "model/articles/ConjuntoPropiedades.h"

#include "platform/db/Query.h"

int TConjuntoPropiedades::LoadLista(db::Query& query) {
  ClearLista();
  query.SetSQL("SELECT *");
  query.AddSQL("FROM PROPIEDAD");
  query.AddSQL("ORDER BY PROPIEDAD_ ASC");
  query.Open();
  while (!query.Eof()) {
    Add()->SetDatos(query);
    query.Next();
  }
  // The count comes from the query's record count, read before Close ends the result set.
  const int count = query.RecordCount();
  query.Close();
  return count;
}

void TConjuntoPropiedades::ClearLista() { propiedades_.Clear(); }

TPropiedad* TConjuntoPropiedades::GetItem(int index) { return propiedades_.Get(index); }

int TConjuntoPropiedades::GetCount() const { return propiedades_.Count(); }

TPropiedad* TConjuntoPropiedades::GetPropiedad(int index) const { return propiedades_.Get(index); }

void TConjuntoPropiedades::Assign(const TConjuntoPropiedades& other) {
  // Without this guard, ClearLista would empty the source before anything is copied from it.
  if (&other == this) return;
  ClearLista();
  for (const TPropiedad& propiedad : other.propiedades_) Add()->Assign(propiedad);
}

int TConjuntoPropiedades::IndexOf(const TPropiedad& propiedad) const {
  int index = 0;
  for (const TPropiedad& item : propiedades_) {
    // Equality is the negation of TPropiedad's operator!=, so no operator== is needed.
    if (!(item != propiedad)) return index;
    ++index;
  }
  return -1;
}

bool TConjuntoPropiedades::HasValoresDinamicos() const {
  for (const TPropiedad& propiedad : propiedades_)
    if (propiedad.GetValoresDinamicos()) return true;
  return false;
}

TPropiedad* TConjuntoPropiedades::Add() { return propiedades_.Add(); }

TPropiedad* TConjuntoPropiedades::Add(std::unique_ptr<TPropiedad> propiedad) {
  return propiedades_.Add(std::move(propiedad));
}

void TConjuntoPropiedades::Delete(int index) { propiedades_.Delete(index); }

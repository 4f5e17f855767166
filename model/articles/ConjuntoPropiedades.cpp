#include "model/articles/ConjuntoPropiedades.h"

#include "platform/db/Query.h"

TConjuntoPropiedades::~TConjuntoPropiedades() { ClearLista(); }

int TConjuntoPropiedades::LoadLista(db::Query& query) {
  ClearLista();
  query.Close();
  query.SetSQL("SELECT *");
  query.AddSQL("FROM PROPIEDAD");
  query.AddSQL("ORDER BY PROPIEDAD_ ASC");
  if (!query.Prepared()) query.Prepare();
  query.Open();
  while (!query.Eof()) {
    Add()->SetDatos(query);
    query.Next();
  }
  const int count = query.RecordCount();
  query.Close();
  return count;
}

void TConjuntoPropiedades::ClearLista() { propiedades_.clear(); }

TPropiedad* TConjuntoPropiedades::GetItem(int index) { return ItemAt(propiedades_, index); }

int TConjuntoPropiedades::GetCount() const { return static_cast<int>(propiedades_.size()); }

TPropiedad* TConjuntoPropiedades::GetPropiedad(int index) const {
  return ItemAt(propiedades_, index);
}

void TConjuntoPropiedades::Assign(const TConjuntoPropiedades& other) {
  if (&other == this) return;
  ClearLista();
  for (const auto& propiedad : other.propiedades_) Add()->Assign(*propiedad);
}

int TConjuntoPropiedades::IndexOf(const TPropiedad& propiedad) const {
  for (size_t i = 0; i < propiedades_.size(); ++i)
    if (!(*propiedades_[i] != propiedad)) return static_cast<int>(i);
  return -1;
}

bool TConjuntoPropiedades::HasValoresDinamicos() const {
  for (const auto& propiedad : propiedades_)
    if (propiedad->GetValoresDinamicos()) return true;
  return false;
}

TPropiedad* TConjuntoPropiedades::Add() { return Add(std::make_unique<TPropiedad>()); }

TPropiedad* TConjuntoPropiedades::Add(std::unique_ptr<TPropiedad> propiedad) {
  propiedades_.push_back(std::move(propiedad));
  return propiedades_.back().get();
}

void TConjuntoPropiedades::Delete(int index) {
  ItemAt(propiedades_, index);  // the list's index error
  propiedades_.erase(propiedades_.begin() + index);
}

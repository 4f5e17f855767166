#pragma once
#include <memory>
#include <vector>

#include "config/Permiso.h"
#include "model/core/ConjuntoBaseClass.h"

class TPerfil;

// The rights a profile carries in memory, with their values. Nothing loads
// it from the database (LoadLista does nothing): whoever fills a profile adds
// its rights and values here, and the profile writes them (SavePermisos).
class TConjuntoPermisos : public TConjuntoBaseClass {
public:
  explicit TConjuntoPermisos(TPerfil* perfil) : perfil_(perfil) {}
  ~TConjuntoPermisos() override;

  int LoadLista(db::Query&) override { return 0; }
  void ClearLista() override { items_.clear(); }
  TPermiso* GetItem(int index) override { return ItemAt(items_, index); }
  int GetCount() const override { return static_cast<int>(items_.size()); }

  // Takes the right into the list, at its end.
  TPermiso* Add(std::unique_ptr<TPermiso> permiso);

  TPerfil* GetPerfil() const { return perfil_; }

private:
  TPerfil* perfil_;
  std::vector<std::unique_ptr<TPermiso>> items_;
};

#pragma once
#include <string>

#include "config/Usuario.h"

// A salesperson (table VENDEDOR): a user who can log in, and the salesperson
// that documents, dues and customers carry. So far it carries its code
// (the user part's Vendedor) and its name.
class TVendedor : public TUsuario {
public:
  TVendedor();

  // The user part's reset, and the name emptied.
  void Clear() override;
  Variant GetCodigo() const override;
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override;

  using TUsuario::Assign;
  // The user part (login, password, code, tag, profile) and the name.
  void Assign(const TVendedor& other);

  void SetNombre(std::string nombre) { d_.nombre = std::move(nombre); }

private:
  // The salesperson's own fields besides those it has as a user; none is
  // loaded or stored here yet.
  struct Datos {
    std::string nombre;
  };
  Datos d_;
};

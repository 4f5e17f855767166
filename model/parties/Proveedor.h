#pragma once
#include <string>

#include "model/core/ObjetoGestion.h"

// A supplier (table PROVEEDOR). Articles borrow one as their usual supplier
// and purchase documents hold one; so far it carries its code and name.
// Exists and Delete are the base's generic lookups.
class TProveedor : public TObjetoGestion {
public:
  TProveedor();

  void Clear() override;
  // PROVEEDOR_ is required; NOMBRE is read when the row has it.
  void SetDatos(db::Command& row) override;
  Variant GetCodigo() const override;
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override;
  std::string GetNombreSecundario() const override;  // empty

  // Copies the supplier's fields; not the state flags.
  void Assign(const TProveedor& other);

  void SetProveedor(std::string codigo) { d_.proveedor = std::move(codigo); }
  void SetNombre(std::string nombre) { d_.nombre = std::move(nombre); }
  const std::string& GetProveedor() const { return d_.proveedor; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    std::string proveedor;
    std::string nombre;
  };
  Datos d_;
};

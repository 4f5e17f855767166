#pragma once
#include <string>

#include "model/core/ObjetoGestion.h"

// The brand of an article (table MARCA): a code of up to eight characters,
// stored as given, a brand name and a description. Select, Exists and Delete
// are the base's generic lookups.
class TMarca : public TObjetoGestion {
public:
  TMarca();

  void Clear() override;
  void SetDatos(db::Command& row) override;
  int Insert(db::Statement& sql) override;
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override;
  void SetCodigo(const Variant& codigo) override;
  // The description, not the brand name.
  std::string GetNombre() const override;
  std::string GetNombreSecundario() const override;

  void Assign(const TMarca& other);

  void SetCodigoMarca(std::string codigo) { d_.codigo = std::move(codigo); }
  void SetMarca(std::string marca) { d_.marca = std::move(marca); }
  void SetDescripcion(std::string descripcion) { d_.descripcion = std::move(descripcion); }
  const std::string& GetCodigoMarca() const { return d_.codigo; }
  const std::string& GetMarca() const { return d_.marca; }
  const std::string& GetDescripcion() const { return d_.descripcion; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    std::string codigo;
    std::string marca;
    std::string descripcion;
  };
  int Guardar(db::Statement& sql, const std::string& texto);

  Datos d_;
};

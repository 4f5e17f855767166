#pragma once
#include <cstdint>
#include <string>

#include "model/core/ObjetoGestion.h"

// A customer (table CLIENTE). Goods-out documents and the sales documents
// hold one; so far it carries its code and name. Exists and Delete are the
// base's generic lookups by CLIENTE_.
class TCliente : public TObjetoGestion {
public:
  TCliente();

  void Clear() override;
  // CLIENTE_ is required; NOMBRE is read when the row has it.
  void SetDatos(db::Command& row) override;
  Variant GetCodigo() const override;
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override;
  std::string GetNombreSecundario() const override;  // empty

  // Copies the customer's fields; not the state flags.
  void Assign(const TCliente& other);

  void SetCliente(int32_t codigo) { d_.cliente = codigo; }
  int32_t GetCliente() const { return d_.cliente; }
  void SetNombre(std::string nombre) { d_.nombre = std::move(nombre); }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    int32_t cliente = 0;
    std::string nombre;
  };
  Datos d_;
};

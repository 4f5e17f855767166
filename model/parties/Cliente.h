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

  void SetCliente(int32_t codigo) { cliente_ = codigo; }
  int32_t GetCliente() const { return cliente_; }
  void SetNombre(std::string nombre) { nombre_ = std::move(nombre); }

private:
  int32_t cliente_ = 0;
  std::string nombre_;
};

#pragma once
#include <cstdint>
#include <string>

#include "model/core/ObjetoGestion.h"

// A payment method (table FORMAPAGO). Customers, suppliers and stock
// documents each own one; so far it carries its code and description.
class TFormaPago : public TObjetoGestion {
public:
  TFormaPago();

  void Clear() override;
  // FORMAPAGO_ is required; DESCRIPCION is read when the row has it.
  void SetDatos(db::Command& row) override;
  Variant GetCodigo() const override;
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override;            // the description
  std::string GetNombreSecundario() const override;  // empty

  // Copies the method's fields; not the state flags.
  void Assign(const TFormaPago& other);

  void SetFormaPago(int16_t codigo) { d_.formaPago = codigo; }
  int16_t GetFormaPago() const { return d_.formaPago; }
  void SetDescripcion(std::string value) { d_.descripcion = std::move(value); }
  const std::string& GetDescripcion() const { return d_.descripcion; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    int16_t formaPago = 0;
    std::string descripcion;
  };

  Datos d_;
};

#pragma once
#include <cstddef>
#include <string>

#include "model/core/ObjetoGestion.h"

// A shipping method (table FORMAENVIO): a code of up to three characters and
// a description. A sales delivery note holds one; an import checks a code it
// receives by setting it and calling Select (0: no such method). A code table
// like TRuta, but its fill requires both columns and it has no copy.
class TFormaEnvio : public TObjetoGestion {
public:
  static constexpr size_t kAnchoCodigo = 3;

  TFormaEnvio();

  void Clear() override;
  // Both columns are required: a row without one raises the layer's error.
  void SetDatos(db::Command& row) override;
  int Insert(db::Statement& sql) override;
  // The record count: 1 when found, 0 with the object as it was.
  int Select(db::Query& query) override;
  int Delete(db::Statement& sql) override;
  // Only the description: the code is the row's key.
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override { return Variant(d_.codigo); }
  void SetCodigo(const Variant& codigo) override { d_.codigo = codigo.AsString(); }
  std::string GetNombre() const override { return d_.descripcion; }

  void SetFormaEnvio(std::string codigo) { d_.codigo = std::move(codigo); }
  void SetDescripcion(std::string descripcion) { d_.descripcion = std::move(descripcion); }
  const std::string& GetFormaEnvio() const { return d_.codigo; }
  const std::string& GetDescripcion() const { return d_.descripcion; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    std::string codigo;
    std::string descripcion;
  };
  int Guardar(db::Statement& sql, const char* texto);

  Datos d_;
};

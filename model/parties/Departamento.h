#pragma once
#include <cstddef>
#include <string>

#include "model/core/ObjetoGestion.h"

// A department (table DEPARTAMENTO): a code of up to four characters, a
// description and observations. Every salesperson holds one and keeps its
// code in the salesperson's row. A code table like TRuta; its fill requires
// all three columns.
class TDepartamento : public TObjetoGestion {
public:
  static constexpr size_t kAnchoCodigo = 4;

  TDepartamento();

  void Clear() override;
  // All three columns are required: a row without one raises the layer's
  // error.
  void SetDatos(db::Command& row) override;
  int Insert(db::Statement& sql) override;
  // The record count: 1 when found, 0 with the object as it was.
  int Select(db::Query& query) override;
  int Delete(db::Statement& sql) override;
  // Description and observations: the code is the row's key.
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override { return Variant(d_.codigo); }
  void SetCodigo(const Variant& codigo) override { d_.codigo = codigo.AsString(); }
  std::string GetNombre() const override { return d_.descripcion; }

  // Through the setters; the flags stay as they are.
  void Assign(const TDepartamento& other);

  void SetDepartamento(std::string codigo) { d_.codigo = std::move(codigo); }
  void SetDescripcion(std::string descripcion) { d_.descripcion = std::move(descripcion); }
  void SetObservaciones(std::string texto) { d_.observaciones = std::move(texto); }
  const std::string& GetDepartamento() const { return d_.codigo; }
  const std::string& GetDescripcion() const { return d_.descripcion; }
  const std::string& GetObservaciones() const { return d_.observaciones; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    std::string codigo;
    std::string descripcion;
    std::string observaciones;
  };
  int Guardar(db::Statement& sql, const char* texto);

  Datos d_;
};

#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/core/ObjetoGestion.h"

// One right of the ERP's catalogue (table PERMISO) and, when it sits in a
// profile's list, that profile's value for it (VALOR of PERF_PERM: the bits 8,
// 4, 2 and 1). Only the catalogue row is ever written from here; the value is
// written by the profile (TPerfil::SavePermisos).
class TPermiso : public TObjetoGestion {
public:
  // Width of PERMISO_ (in PERMISO and PERF_PERM).
  static constexpr size_t kAnchoPermiso = 30;

  TPermiso();

  void Clear() override {}
  // Reads the PERM_-prefixed columns of the profile and catalogue selects;
  // PERM_VALOR only when the row has it.
  void SetDatos(db::Command& row) override;
  int Insert(db::Statement& sql) override;
  // The catalogue row of Permiso; 1 when found, 0 otherwise. Database errors
  // reach the caller.
  int Select(db::Query& query) override;
  int Delete(db::Statement&) override { return 0; }
  int Update(db::Statement&) override { return 0; }

  const std::string& GetPermiso() const { return d_.permiso; }
  void SetPermiso(std::string permiso) { d_.permiso = std::move(permiso); }
  const std::string& GetNombrePermiso() const { return d_.nombre; }
  void SetNombre(std::string nombre) { d_.nombre = std::move(nombre); }
  const std::string& GetDescripcion() const { return d_.descripcion; }
  void SetDescripcion(std::string descripcion) { d_.descripcion = std::move(descripcion); }
  int32_t GetValor() const { return d_.valor; }
  void SetValor(int32_t valor) { d_.valor = valor; }
  const std::string& GetCategoria() const { return d_.categoria; }
  void SetCategoria(std::string categoria) { d_.categoria = std::move(categoria); }
  int32_t GetValorActivo() const { return d_.valorActivo; }
  void SetValorActivo(int32_t valor) { d_.valorActivo = valor; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    std::string permiso;
    std::string nombre;
    std::string descripcion;
    int32_t valor = 0;  // the profile's, from PERF_PERM
    std::string categoria;
    int32_t valorActivo = 0;
  };

  Datos d_;
};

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

  const std::string& GetPermiso() const { return permiso_; }
  void SetPermiso(std::string permiso) { permiso_ = std::move(permiso); }
  const std::string& GetNombrePermiso() const { return nombre_; }
  void SetNombre(std::string nombre) { nombre_ = std::move(nombre); }
  const std::string& GetDescripcion() const { return descripcion_; }
  void SetDescripcion(std::string descripcion) { descripcion_ = std::move(descripcion); }
  int32_t GetValor() const { return valor_; }
  void SetValor(int32_t valor) { valor_ = valor; }
  const std::string& GetCategoria() const { return categoria_; }
  void SetCategoria(std::string categoria) { categoria_ = std::move(categoria); }
  int32_t GetValorActivo() const { return valorActivo_; }
  void SetValorActivo(int32_t valor) { valorActivo_ = valor; }

private:
  std::string permiso_;
  std::string nombre_;
  std::string descripcion_;
  int32_t valor_ = 0;
  std::string categoria_;
  int32_t valorActivo_ = 0;
};

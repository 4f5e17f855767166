#pragma once
#include <cstddef>
#include <string>

#include "model/core/ObjetoGestion.h"

// A delivery route (table RUTA): a code of up to five characters and a
// description. Every customer and customer sub-account holds one; their rows
// joined with RUTA fill it directly, so the fill reads each column only when
// the row has it.
//
// The model of the simple code tables (shipping methods, customer groups,
// departments, vehicles): construction and Clear leave the object new; a
// fill or a lookup that finds the row leaves it loaded; insert and delete
// leave all three flags down and update leaves it loaded. A lookup that
// finds nothing changes nothing. Database errors reach the caller; only the
// base's generic Exists shows a box. Browsing and the next free code are the
// base's.
class TRuta : public TObjetoGestion {
public:
  static constexpr size_t kAnchoCodigo = 5;

  TRuta();

  void Clear() override;
  void SetDatos(db::Command& row) override;
  // Rows affected. A text longer than its column is an error naming it.
  int Insert(db::Statement& sql) override;
  // The record count: 1 when found, 0 with the object as it was.
  int Select(db::Query& query) override;
  int Delete(db::Statement& sql) override;
  // Only the description: the code is the row's key.
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override { return Variant(d_.codigo); }
  void SetCodigo(const Variant& codigo) override { d_.codigo = codigo.AsString(); }
  std::string GetNombre() const override { return d_.descripcion; }

  void Assign(const TRuta& other) { d_ = other.d_; }

  void SetRuta(std::string codigo) { d_.codigo = std::move(codigo); }
  void SetDescripcion(std::string descripcion) { d_.descripcion = std::move(descripcion); }
  const std::string& GetRuta() const { return d_.codigo; }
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

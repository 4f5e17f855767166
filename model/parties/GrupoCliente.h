#pragma once
#include <cstddef>
#include <string>

#include "model/core/ObjetoGestion.h"

// A customer group (table GRUPO_CLIENTE): a code of up to eight characters, a
// description and observations. Every customer holds one; the customer's row
// joined with the group fills it, and the customer writes the group's code
// into its GRUPO column. A code table like TRuta, with three differences: it
// has no caption (the base's error boxes name no object), its fill never
// raises, and Select answers 1 or 0.
class TGrupoCliente : public TObjetoGestion {
public:
  static constexpr size_t kAnchoCodigo = 8;

  TGrupoCliente();

  void Clear() override;
  void SetDatos(db::Command& row) override { SetDatosConResultado(row); }
  // Reads each column only when the row has it, so that the customer's
  // joined row serves. An error while reading is not passed on: the result is
  // false, what was read before it stays, and the group counts as loaded
  // either way.
  bool SetDatosConResultado(db::Command& row);
  int Insert(db::Statement& sql) override;
  // 1 when the group was found, 0 with the object as it was.
  int Select(db::Query& query) override;
  int Delete(db::Statement& sql) override;
  // Description and observations: the code is the row's key.
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override { return Variant(d_.codigo); }
  void SetCodigo(const Variant& codigo) override { d_.codigo = codigo.AsString(); }
  std::string GetNombre() const override { return d_.descripcion; }

  // The three texts; the flags stay as they are.
  void Assign(const TGrupoCliente& other) { d_ = other.d_; }

  void SetGrupoCliente(std::string codigo) { d_.codigo = std::move(codigo); }
  void SetDescripcion(std::string descripcion) { d_.descripcion = std::move(descripcion); }
  void SetObservaciones(std::string texto) { d_.observaciones = std::move(texto); }
  const std::string& GetGrupoCliente() const { return d_.codigo; }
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

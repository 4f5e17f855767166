#pragma once
#include <string>

#include "model/core/ObjetoGestion.h"

// The unit of measure of an article (table MAGNITUD): a code of up to two
// characters, stored upper-case, a description and two flags.
class TMagnitud : public TObjetoGestion {
public:
  TMagnitud();

  void Clear() override;
  void SetDatos(db::Command& row) override;
  // The database upper-cases the code; the object then holds the stored code,
  // so that its own Select, Update and Delete find the row.
  int Insert(db::Statement& sql) override;
  int Select(db::Query& query) override;
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override;
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override;  // the description
  std::string GetNombreSecundario() const override;

  void Assign(const TMagnitud& other);

  void SetMagnitud(std::string codigo) { magnitud_ = std::move(codigo); }
  void SetDescripcion(std::string descripcion) { descripcion_ = std::move(descripcion); }
  void SetSexagesimal(bool value) { sexagesimal_ = value; }
  void SetPorCajas(bool value) { porCajas_ = value; }
  const std::string& GetMagnitud() const { return magnitud_; }
  const std::string& GetDescripcion() const { return descripcion_; }
  bool GetSexagesimal() const { return sexagesimal_; }
  bool GetPorCajas() const { return porCajas_; }

private:
  std::string magnitud_;
  std::string descripcion_;
  bool sexagesimal_ = false;
  bool porCajas_ = false;
};

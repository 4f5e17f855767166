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

  void SetMagnitud(std::string codigo) { d_.magnitud = std::move(codigo); }
  void SetDescripcion(std::string descripcion) { d_.descripcion = std::move(descripcion); }
  void SetSexagesimal(bool value) { d_.sexagesimal = value; }
  void SetPorCajas(bool value) { d_.porCajas = value; }
  const std::string& GetMagnitud() const { return d_.magnitud; }
  const std::string& GetDescripcion() const { return d_.descripcion; }
  bool GetSexagesimal() const { return d_.sexagesimal; }
  bool GetPorCajas() const { return d_.porCajas; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    std::string magnitud;
    std::string descripcion;
    bool sexagesimal = false;
    bool porCajas = false;
  };
  Datos d_;
};

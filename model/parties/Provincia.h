#pragma once
#include <cstdint>
#include <string>

#include "model/core/ObjetoGestion.h"
#include "model/parties/Pais.h"

// A province (table PROVINCIA) with its region code, its statistical-region
// code and a country of its own. A reference object like TPais: owners keep
// the province code in their row; code 0 means none.
class TProvincia : public TObjetoGestion {
public:
  TProvincia();
  ~TProvincia() override;
  TProvincia(const TProvincia&) = delete;
  TProvincia& operator=(const TProvincia&) = delete;

  bool Locate() override { return false; }
  bool FindFirst() override { return false; }
  bool Next() override { return false; }
  bool Prior() override { return false; }
  bool First() override { return false; }
  bool Last() override { return false; }

  // Code and region 0, empty texts, the country back to the default one.
  void Clear() override;
  // Province from PROVINCIA_, PROVINCIA, NUT_III and AUTONOMIA_, its country's
  // code and name from PAIS_ and PAIS; every column is required. The row is
  // not advanced.
  void SetDatos(db::Command& row) override;
  Variant GetCodigo() const override { return Variant(); }
  std::string GetNombre() const override { return {}; }
  std::string GetNombreSecundario() const override { return {}; }

  // Code, name, region and NUTS code; the country is not touched.
  void Assign(const TProvincia& other);

  void SetProvincia(int32_t codigo) { codigo_ = codigo; }
  void SetNombre(std::string nombre) { nombre_ = std::move(nombre); }
  void SetAutonomia(int32_t codigo) { autonomia_ = codigo; }
  void SetNutIII(std::string codigo) { nutIII_ = std::move(codigo); }
  int32_t GetProvincia() const { return codigo_; }
  const std::string& GetNombreProvincia() const { return nombre_; }
  int32_t GetAutonomia() const { return autonomia_; }
  const std::string& GetNutIII() const { return nutIII_; }
  TPais& GetPais() { return pais_; }
  const TPais& GetPais() const { return pais_; }

private:
  int32_t codigo_ = 0;
  int32_t autonomia_ = 0;
  std::string nombre_;
  std::string nutIII_;
  TPais pais_;
};

#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "model/core/ObjetoGestion.h"

class TPais;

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
  // The province of the code set within the country its country object
  // holds (Spain unless the owner set another), with the code and name of its
  // region's country. Returns the rows read: 1 when found. Without a row the
  // code stays, name, region and NUTS code are emptied and the country is
  // not touched: owners write the code back when they are saved, and a
  // province the table lacks must not lose it. Errors reach the caller.
  int Select(db::Query& query) override;
  Variant GetCodigo() const override { return Variant(); }
  std::string GetNombre() const override { return {}; }
  std::string GetNombreSecundario() const override { return {}; }

  // Code, name, region and NUTS code; the country is not touched.
  void Assign(const TProvincia& other);

  // Only the name of the province of the code set, within its country
  // object's code, through the caller's query: true when that row exists;
  // without one nothing changes. For owners that load only the codes and
  // store the names beside them (see NombreOTexto).
  bool LoadNombre(db::Query& query);

  void SetProvincia(int32_t codigo) { d_.codigo = codigo; }
  void SetNombre(std::string nombre) { d_.nombre = std::move(nombre); }
  void SetAutonomia(int32_t codigo) { d_.autonomia = codigo; }
  void SetNutIII(std::string codigo) { d_.nutIII = std::move(codigo); }
  int32_t GetProvincia() const { return d_.codigo; }
  const std::string& GetNombreProvincia() const { return d_.nombre; }
  int32_t GetAutonomia() const { return d_.autonomia; }
  const std::string& GetNutIII() const { return d_.nutIII; }
  TPais& GetPais() { return *pais_; }
  const TPais& GetPais() const { return *pais_; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    int32_t codigo = 0;
    int32_t autonomia = 0;
    std::string nombre;
    std::string nutIII;
  };
  Datos d_;
  // Held apart so that this header need not include the country's, which
  // lists its provinces.
  std::unique_ptr<TPais> pais_;
};

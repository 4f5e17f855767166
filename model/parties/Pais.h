#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/core/ObjetoGestion.h"

class TProvincia;

// A country (table PAIS) with its provinces. A reference object: customers,
// suppliers, warehouses and series keep the country's code in their own row
// and hold one of these for its name. It is never stored from here, never
// browsed, and gives no key or display text of its own.
//
// The system's default country is Spain: a new country holds it, Clear
// restores it and a lookup that finds no row falls back to it.
class TPais : public TObjetoGestion {
public:
  static constexpr int32_t kCodigoEspana = 724;

  TPais();
  ~TPais() override;
  TPais(const TPais&) = delete;
  TPais& operator=(const TPais&) = delete;

  bool Locate() override { return false; }
  bool FindFirst() override { return false; }
  bool Next() override { return false; }
  bool Prior() override { return false; }
  bool First() override { return false; }
  bool Last() override { return false; }

  // The default country, without provinces.
  void Clear() override;
  // Fills the country from the current row and its provinces from that row
  // on, while the rows carry the same PAIS_; on a query the row left current
  // is the first of another country, or the last one with Eof set.
  void SetDatos(db::Command& row) override;
  // The country of the code set, with its provinces by ascending code (a
  // country without provinces gets one empty province). Returns the rows
  // read; with none the country is the default one. Errors reach the caller.
  int Select(db::Query& query) override;
  Variant GetCodigo() const override { return Variant(); }
  std::string GetNombre() const override { return {}; }
  std::string GetNombreSecundario() const override { return {}; }

  // Code and name only; ISO codes and provinces stay as they are.
  void Assign(const TPais& other);
  void ClearProvincias();

  void SetPais(int32_t codigo) { codigo_ = codigo; }
  void SetNombre(std::string nombre) { nombre_ = std::move(nombre); }
  int32_t GetPais() const { return codigo_; }
  const std::string& GetNombrePais() const { return nombre_; }
  const std::string& GetIso3166_2() const { return iso2_; }
  const std::string& GetIso3166_3() const { return iso3_; }
  int GetProvinciasCount() const { return static_cast<int>(provincias_.size()); }
  TProvincia* GetProvincia(int index) const;

private:
  int32_t codigo_ = kCodigoEspana;
  std::string iso3_;
  std::string iso2_;
  std::string nombre_;
  std::vector<std::unique_ptr<TProvincia>> provincias_;
};

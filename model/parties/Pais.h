#pragma once
#include <cstdint>
#include <string>

#include "model/core/ListaPropia.h"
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

  // Only the name of the country of the code set, through the caller's
  // query: true when that row exists; without one nothing changes (no
  // fallback to Spain). For owners that load only the code and store the
  // name beside it (see NombreOTexto).
  bool LoadNombre(db::Query& query);
  // The country whose stored name is exactly `nombre` (case and accents
  // included), through the caller's query: true, with its code and name set,
  // when one row has it; without one (or with several) nothing changes. For
  // imports that read a country as text and must not guess its code.
  bool LoadPorNombre(db::Query& query, const std::string& nombre);

  void SetPais(int32_t codigo) { d_.codigo = codigo; }
  void SetNombre(std::string nombre) { d_.nombre = std::move(nombre); }
  int32_t GetPais() const { return d_.codigo; }
  const std::string& GetNombrePais() const { return d_.nombre; }
  const std::string& GetIso3166_2() const { return d_.iso2; }
  const std::string& GetIso3166_3() const { return d_.iso3; }
  int GetProvinciasCount() const { return provincias_.Count(); }
  TProvincia* GetProvincia(int index) const;

private:
  struct Columnas;  // the column table, in the source

  // A new or cleared country is the default one.
  struct Datos {
    int32_t codigo = kCodigoEspana;
    std::string nombre = "España";
    std::string iso2 = "ES";
    std::string iso3 = "ESP";
  };
  Datos d_;
  TListaPropia<TProvincia> provincias_;
};

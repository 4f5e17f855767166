#pragma once
#include <array>
#include <cstddef>
#include <string>

#include "model/core/ObjetoGestion.h"
#include "model/parties/Pais.h"
#include "model/parties/Provincia.h"

// The three administrative centres that a public-sector customer's electronic
// invoices name for the FACe hub: accounting office (OC_), managing body
// (OG_) and processing unit (UT_), each with code, name, address, town,
// postal code, province and country. One row of
// FACE_CENTROS_ADMINISTRATIVOS holds all three, keyed by the three codes.
//
// The key names three columns, so the base's lookups by key are not used:
// Exists answers false without running anything, and browsing finds the
// record by the three codes itself.
class TCentrosAdministrativos : public TObjetoGestion {
public:
  enum Grupo { kOficinaContable = 0, kOrganoGestor = 1, kUnidadTramitadora = 2 };
  static constexpr size_t kAnchoCodigo = 10;

  TCentrosAdministrativos();
  TCentrosAdministrativos(const TCentrosAdministrativos&) = delete;
  TCentrosAdministrativos& operator=(const TCentrosAdministrativos&) = delete;

  bool Locate() override;
  bool FindFirst() override;
  // False where the browse data set could not move; the codes then stay.
  bool Next() override;
  bool Prior() override;
  bool First() override;
  bool Last() override;

  void Clear() override;
  // Each column only when the row has it: a customer's row carries only the
  // three codes. Province and country set only their codes.
  void SetDatos(db::Command& row) override;
  int Insert(db::Statement& sql) override;
  // The row of the three codes, then each group's province and country by
  // code on the same query; 0 with the object unchanged when there is none.
  int Select(db::Query& query) override;
  int Delete(db::Statement& sql) override;
  // Every column but the three codes, which choose the row.
  int Update(db::Statement& sql) override;

  // The three groups with provinces and countries; not the state flags.
  void Assign(const TCentrosAdministrativos& other);

  const std::string& GetCodigo(Grupo g) const { return d_.g[g].codigo; }
  void SetCodigo(Grupo g, std::string value) { d_.g[g].codigo = std::move(value); }
  const std::string& GetNombre(Grupo g) const { return d_.g[g].nombre; }
  void SetNombre(Grupo g, std::string value) { d_.g[g].nombre = std::move(value); }
  const std::string& GetDireccion(Grupo g) const { return d_.g[g].direccion; }
  void SetDireccion(Grupo g, std::string value) { d_.g[g].direccion = std::move(value); }
  const std::string& GetPoblacion(Grupo g) const { return d_.g[g].poblacion; }
  void SetPoblacion(Grupo g, std::string value) { d_.g[g].poblacion = std::move(value); }
  const std::string& GetCodPostal(Grupo g) const { return d_.g[g].codPostal; }
  void SetCodPostal(Grupo g, std::string value) { d_.g[g].codPostal = std::move(value); }
  TProvincia& GetProvincia(Grupo g) { return provincias_[g]; }
  const TProvincia& GetProvincia(Grupo g) const { return provincias_[g]; }
  TPais& GetPais(Grupo g) { return paises_[g]; }
  const TPais& GetPais(Grupo g) const { return paises_[g]; }

  // The base's code operations stay as they are (the key is three columns).
  using TObjetoGestion::GetCodigo;
  using TObjetoGestion::GetNombre;
  using TObjetoGestion::SetCodigo;

private:
  struct Columnas;  // the column table, in the source

  struct Centro {
    std::string codigo;
    std::string nombre;
    std::string direccion;
    std::string poblacion;
    std::string codPostal;
  };
  struct Datos {
    std::array<Centro, 3> g;
  };
  bool TomarCodigos();
  bool CodigosCaben() const;

  Datos d_;
  std::array<TProvincia, 3> provincias_;
  std::array<TPais, 3> paises_;
};

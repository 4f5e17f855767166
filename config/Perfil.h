#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "config/ConjuntoPermisos.h"
#include "model/core/ObjetoGestion.h"

// A profile of rights (table PERFIL) and the values of its rights (PERF_PERM).
// The logged user holds one and asks it for the stored value of a right; the
// profile "ADM" is the administrator's, which the user answers itself.
//
// Every statement runs on the caller's query or statement, in the caller's
// transaction on the company database. Database errors reach the caller.
class TPerfil : public TObjetoGestion {
public:
  // Width of PERFIL_ (in PERFIL, PERF_PERM and VENDEDOR).
  static constexpr size_t kAnchoPerfil = 8;

  TPerfil();
  ~TPerfil() override;
  TPerfil(const TPerfil&) = delete;
  TPerfil& operator=(const TPerfil&) = delete;

  // Empties code, name and the list of rights.
  void Clear() override;
  void SetDatos(db::Command& row) override;
  // Inserts the profile, then its rights (SavePermisos).
  int Insert(db::Statement& sql) override;
  // Loads code and name; the list of rights is not loaded.
  int Select(db::Query& query) override;
  // The profile's row only; its PERF_PERM rows stay.
  int Delete(db::Statement& sql) override;
  // Writes the name, then the rights (also when no PERFIL row matched).
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override;
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override;

  // The stored value of the right in this profile; 0 when it has none.
  int GetValorPermiso(db::Query& query, std::string_view permiso);
  // Writes the value of every right of the list to PERF_PERM (inserting or
  // updating). A right missing from the catalogue is added to PERMISO, with
  // its name as display name, and the value written again. Returns the
  // number of rights in the list.
  int SavePermisos(db::Statement& sql);

  void SetPerfil(std::string codigo) { d_.codigo = std::move(codigo); }
  const std::string& GetCodigoPerfil() const { return d_.codigo; }
  void SetNombre(std::string nombre) { d_.nombre = std::move(nombre); }
  TConjuntoPermisos& GetPermisos() { return *permisos_; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    std::string codigo;
    std::string nombre;
  };

  Datos d_;
  std::unique_ptr<TConjuntoPermisos> permisos_;
};

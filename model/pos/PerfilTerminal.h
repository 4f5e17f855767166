#pragma once
#include <string>

#include "model/core/ObjetoGestion.h"

// A terminal profile (table PERFIL_TERM): a named set of settings that
// point-of-sale terminals refer to by its code. In this program only the
// terminal configuration holds one, for its profile code; the writing
// operations serve the ERP's other programs that share the table.
class TPerfilTerminal : public TObjetoGestion {
public:
  TPerfilTerminal();

  void Clear() override;
  void SetDatos(db::Command& row) override;
  int Insert(db::Statement& sql) override;
  // 1 when the profile exists (and is loaded), 0 otherwise (the object keeps
  // what it held). Database errors reach the caller.
  int Select(db::Query& query) override;
  int Delete(db::Statement& sql) override;
  // Never renames: the row of the current code is written with that code.
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override;
  // Kept whole: only the terminal configuration cuts its code to the column.
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override;  // the description

  const std::string& GetPerfil() const { return d_.perfil; }
  void SetPerfil(std::string perfil) { d_.perfil = std::move(perfil); }
  const std::string& GetDescPerfil() const { return d_.descPerfil; }
  void SetDescPerfil(std::string descripcion) { d_.descPerfil = std::move(descripcion); }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    std::string perfil;
    std::string descPerfil;
  };

  Datos d_;
};

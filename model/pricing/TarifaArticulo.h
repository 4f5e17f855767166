#pragma once
#include <string>

#include "model/core/ObjetoGestion.h"

// The header of an article price tariff (table TARIFARTICULO): a code of up
// to eight characters and a description. Its prices per article and variant
// (TARIFARTLIN) are written by the tariff import itself; this class neither
// reads nor deletes them.
//
// The insert stores the code upper-cased; every other statement compares the
// code as the object holds it, so an object that keeps a lower-case code
// after its insert reaches no row with it. A code longer than the column
// names no stored tariff: Select, Update and Delete then run no statement
// and answer 0, and Insert refuses it naming the column.
class TTarifaArticulo : public TObjetoGestion {
public:
  static constexpr size_t kLongitudCodigo = 8;

  // The base's flags (new); the constructor does not call Clear.
  TTarifaArticulo();

  // Code and description empty; new.
  void Clear() override;
  // TARIFART_ and DESCTARIFART are required; loaded.
  void SetDatos(db::Command& row) override;
  // The row of the code; 0 leaves the object as it was.
  int Select(db::Query& query) override;
  // Neither new, modified nor loaded; the object keeps its code as given.
  int Insert(db::Statement& sql) override;
  // The description of the code's row; loaded.
  int Update(db::Statement& sql) override;
  // The code's row only; neither new, modified nor loaded.
  int Delete(db::Statement& sql) override;
  Variant GetCodigo() const override { return Variant(d_.codigo); }
  void SetCodigo(const Variant& codigo) override { d_.codigo = codigo.AsString(); }
  std::string GetNombre() const override { return d_.descripcion; }

  void SetTarifArt(std::string codigo) { d_.codigo = std::move(codigo); }
  void SetDescripcion(std::string descripcion) { d_.descripcion = std::move(descripcion); }
  const std::string& GetTarifArt() const { return d_.codigo; }
  const std::string& GetDescripcion() const { return d_.descripcion; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    std::string codigo;
    std::string descripcion;
  };
  Datos d_;
};

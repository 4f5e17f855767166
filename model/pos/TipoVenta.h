#pragma once
#include <string>

#include "model/core/ObjetoGestion.h"

// A sale type (table TIPOVENTA): a short code with a description that a sales
// delivery note or a sales invoice carries to classify the sale. Those
// documents own one each, copy it with operator= and compare it with
// operator==, and keep its code and description in their own rows
// (TIPOVENTA_, DESCTIPOVENTA), from which SetDatos fills it.
class TTipoVenta : public TObjetoGestion {
public:
  static constexpr size_t kLongitudCodigo = 8;

  // Leaves the state flags as the base sets them (new): the constructor does
  // not call Clear.
  TTipoVenta();
  // A whole copy, flags included (the documents' own copies).
  TTipoVenta(const TTipoVenta&) = default;

  // Copies code and description only; the state flags stay.
  TTipoVenta& operator=(const TTipoVenta& other);
  // Same code (as it is) and the same description once outer blanks and
  // control characters are removed; case counts.
  bool operator==(const TTipoVenta& other) const { return !(*this != other); }
  bool operator!=(const TTipoVenta& other) const;

  // Code and description empty; new.
  void Clear() override;
  // TIPOVENTA_ and DESCTIPOVENTA are required; loaded.
  void SetDatos(db::Command& row) override;
  // The row of the code; with none the object is left as it was.
  int Select(db::Query& query) override;
  // The row stores the code upper-cased, and the object then holds it so, so
  // that its later update, delete and select reach that row.
  int Insert(db::Statement& sql) override;
  // The description of the code's row; the code itself never changes.
  int Update(db::Statement& sql) override;
  int Delete(db::Statement& sql) override;
  Variant GetCodigo() const override { return Variant(d_.codigo); }
  void SetCodigo(const Variant& codigo) override { d_.codigo = codigo.AsString(); }
  std::string GetNombre() const override { return d_.descripcion; }

  void SetTipoVenta(std::string value) { d_.codigo = std::move(value); }
  const std::string& GetTipoVenta() const { return d_.codigo; }
  void SetDescripcion(std::string value) { d_.descripcion = std::move(value); }
  const std::string& GetDescripcion() const { return d_.descripcion; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    std::string codigo;
    std::string descripcion;
  };

  Datos d_;
};

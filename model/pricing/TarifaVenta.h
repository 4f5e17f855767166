#pragma once
#include <cstdint>
#include <string>

#include "model/articles/LineaTarifaVenta.h"
#include "model/core/ListaPropia.h"
#include "model/core/ObjetoGestion.h"

// A sales tariff: its header in TARIFAVENTA (an integer code and a
// description) and its lines in TARIFASVENTA, numbered 0, 1, 2... by their
// position once saved. A customer holds one as its discount table and keeps
// its code in TABLA_DTOS.
//
// Lines are stored as a whole: a save deletes every stored line of the code
// and inserts the list again. Deleting the header leaves the lines, which
// DeleteLineas removes.
class TTarifaVenta : public TObjetoGestion, public TTarifaDeLineas {
public:
  static constexpr size_t kAnchoDescripcion = 60;

  TTarifaVenta();
  ~TTarifaVenta() override;
  TTarifaVenta(const TTarifaVenta&) = delete;
  TTarifaVenta& operator=(const TTarifaVenta&) = delete;

  // Code 0, no description, no lines; new.
  void Clear() override;
  // The header from the current row, then the lines from the first row on,
  // while NUMLIN_ is not NULL (only when the rows carry NUMLIN_). Loaded.
  void SetDatos(db::Command& row) override;
  // Whether TARIFAVENTA has the code. Shows nothing and changes nothing;
  // database errors reach the caller.
  bool Exists(db::Query& query) override;
  // The header, then the lines (SaveLineas); the header's rows affected.
  // Clears the three flags.
  int Insert(db::Statement& sql) override;
  // The header with its lines (a header without lines is one row). The rows
  // read; 0 leaves the object as it was.
  int Select(db::Query& query) override;
  // The header only; the stored lines and those in memory stay.
  int Delete(db::Statement& sql) override;
  // The header, then the lines, even when no header row was there to
  // update; the header's rows affected. Loaded.
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override { return Variant(static_cast<int>(codigo_)); }
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override { return descripcion_; }

  // Deletes every stored line of the code; the lines in memory stay. Rows
  // affected; clears the three flags.
  virtual int DeleteLineas(db::Statement& sql);
  // Frees the lines in memory; how many.
  virtual int ClearLineas();

  // Code, description and a copy of each line, which then belongs to this
  // tariff. The flags stay.
  TTarifaVenta& Assign(const TTarifaVenta& other);
  // Numbers the lines by position, deletes the stored ones and inserts each
  // in list order; the number of lines.
  int SaveLineas(db::Statement& sql);
  // A new line of this tariff, appended to the list.
  TLineaTarifaVenta* NewLinea();
  // Raises the list-index error outside the list.
  TLineaTarifaVenta* GetLinea(int index) const { return lineas_.Get(index); }
  int GetLineasCount() const { return lineas_.Count(); }
  void RenumberLineas();

  void SetTarifa(int32_t codigo) { codigo_ = codigo; }
  int32_t GetTarifa() const override { return codigo_; }
  void SetDescTarifa(std::string descripcion) { descripcion_ = std::move(descripcion); }
  const std::string& GetDescTarifa() const { return descripcion_; }

private:
  int32_t codigo_ = 0;
  std::string descripcion_;
  TListaPropia<TLineaTarifaVenta> lineas_;
};

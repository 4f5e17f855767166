#pragma once
#include <cstdint>
#include <string>

#include "model/core/ListaPropia.h"
#include "model/core/ObjetoGestion.h"
#include "model/pricing/LineaTablaComision.h"

// A salesperson's commission table (table COMISIONVENDEDOR): a 16-bit table
// code and its lines, one row each, numbered 0, 1, 2... There is no header
// row: a table without lines is stored as one placeholder row with NUM_LIN
// -1, which is never loaded as a line.
//
// Exists and Delete are the base's generic lookups on TABLACOMISION_ (Delete
// removes every row of the code).
class TTablaComision : public TObjetoGestion, public TTablaDeLineasComision {
public:
  // Codes are 16-bit: the ERP's programs keep them in a SMALLINT.
  static constexpr int32_t kUltimoCodigo = 32767;

  TTablaComision();
  ~TTablaComision() override;
  TTablaComision(const TTablaComision&) = delete;
  TTablaComision& operator=(const TTablaComision&) = delete;

  // Code 0, no lines; new.
  void Clear() override;
  // The first table code from 1 that no row uses; raises when every code up
  // to 32767 is taken.
  Variant GetSiguienteCodigo(db::Query& query) override;
  // The code from the current row, then, when the rows carry ARTICULO_, one
  // line per row from there to the end, skipping the placeholder. Loaded.
  // GetCount tells how many lines it loaded.
  void SetDatos(db::Command& row) override;
  // The table's rows with the names of their article, subfamily and family.
  // The rows read (the placeholder counts), 0 when none; then not new.
  int Select(db::Query& query) override;
  // One row per line in list order, or the placeholder row for a table
  // without lines (1). The flags stay.
  int Insert(db::Statement& sql) override;
  // Deletes the stored rows of the code, then Insert; loaded. An error of the
  // delete reaches the caller before anything is inserted.
  int Update(db::Statement& sql) override;
  Variant GetCodigo() const override { return Variant(static_cast<int>(codigo_)); }
  // Kept in 16 bits, as the column keeps it.
  void SetCodigo(const Variant& codigo) override;
  std::string GetNombre() const override { return {}; }
  std::string GetNombreSecundario() const override { return {}; }

  // Code and a copy of each line, appended to this table. The flags stay.
  TTablaComision& Assign(const TTablaComision& other);

  void ClearLineas() { lineas_.Clear(); }
  // Takes the line over: it belongs to this table and is numbered by its
  // position. Null does nothing.
  void AddLinea(std::unique_ptr<TLineaTablaComision> linea);
  // Raises outside the list.
  TLineaTablaComision* GetLinea(int index) const { return lineas_.Get(index); }
  int GetCount() const { return lineas_.Count(); }

  void SetTablaComision(int16_t codigo) { codigo_ = codigo; }
  int16_t GetTablaComision() const override { return codigo_; }

private:
  int16_t codigo_ = 0;
  TListaPropia<TLineaTablaComision> lineas_;
};

#pragma once
#include <cstdint>
#include <memory>

#include "model/articles/ArticuloConCompanias.h"

class TArticulo;
class TFamilia;
class TSubFamilia;

namespace db {
class Command;
class Statement;
}  // namespace db

// The commission table a line belongs to, as the line sees it: the code it
// is written under. The table (TTablaComision) is one; it owns its lines and
// includes their header, and the line never includes the table's.
class TTablaDeLineasComision {
public:
  virtual int16_t GetTablaComision() const = 0;

protected:
  ~TTablaDeLineasComision() = default;
};

// One line of a salesperson's commission table (a row of COMISIONVENDEDOR):
// a commission for an article, a subfamily or a family. The line stores the
// three codes as they are, each NULL when empty; which one is set is the
// line's scope.
//
// A line belongs to the table that appended it (TTablaComision::AddLinea),
// which numbers it by its position and whose code it is written under.
class TLineaTablaComision {
public:
  TLineaTablaComision();
  ~TLineaTablaComision();
  TLineaTablaComision(const TLineaTablaComision&) = delete;
  TLineaTablaComision& operator=(const TLineaTablaComision&) = delete;

  // ARTICULO_, NOMART, SUBFAMILIA_, NOMSUBF, FAMILIA_, NOMFAM and COMISION,
  // each only when the row has it. NUM_LIN is not read: the table numbers
  // the line when it appends it.
  void SetDatos(db::Command& row);
  // The line's row under its table's code; the rows affected. Raises when the
  // line belongs to no table. Database errors reach the caller.
  int Insert(db::Statement& sql);
  // Article, family, subfamily and commission; the line number and the table
  // stay this line's.
  TLineaTablaComision& Assign(const TLineaTablaComision& other);

  void SetNumLin(int32_t numero) { d_.numLin = numero; }
  void SetComision(double comision) { d_.comision = comision; }
  int32_t GetNumLin() const { return d_.numLin; }
  double GetComision() const { return d_.comision; }

  TArticulo& GetArticulo() const { return *articulo_; }
  TFamilia& GetFamilia() const { return *familia_; }
  TSubFamilia& GetSubFamilia() const { return *subFamilia_; }

  // The table the line belongs to; not owned (the table owns the line).
  void SetTabla(TTablaDeLineasComision* tabla) { tabla_ = tabla; }
  TTablaDeLineasComision* GetTabla() const { return tabla_; }

private:
  struct Columnas;  // the column table, in the source

  struct Datos {
    int32_t numLin = -1;  // -1 until a table appends the line
    double comision = 0;
  };
  Datos d_;
  TArticuloConCompanias articulo_;
  std::unique_ptr<TFamilia> familia_;
  // Without a family of its own: a commission line names the subfamily only.
  std::unique_ptr<TSubFamilia> subFamilia_;
  TTablaDeLineasComision* tabla_ = nullptr;
};
